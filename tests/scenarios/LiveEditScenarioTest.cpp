#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Application.h"
#include "engine/persist/SaveStore.h"
#include "engine/platform/DebugConsole.h"
#include "engine/platform/LiveEditor.h"
#include "engine/ui/Text.h"
#include "src/core/SingletonData.h"
#include "src/match/LevelDuelSettings.h"
#include "src/progression/Level.h"
#include "tests/support/EngineTest.h"

namespace {

using Engine::Testing::TempDir;

std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteText(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// The duel played headless from a copy of the shipped assets with the file watch on.
class LiveEdit : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::copy(Engine::ProjectAssetsDir(), dir_.Path() / "assets",
                              std::filesystem::copy_options::recursive);
        Engine::ApplicationOptions o;
        o.assetsDir = Assets();
        o.dataDir = dir_.Path() / "data";
        app_ = std::make_unique<Engine::Application>(o);
        Zub::Core::LoadSettingsAssets(*app_);
        app_->Reported.Subscribe([this](const std::string& kind, const nlohmann::json& fields) {
            if (kind == "reload" || kind == "reloadError")
                reports_.push_back({{"event", kind}, {"fields", fields}});
        });
        Editor().StartWatching();
        app_->LoadSceneNow("Duel");
        app_->StepFrames(10, kDt);
    }
    std::filesystem::path Assets() const { return dir_.Path() / "assets"; }
    Engine::LiveEditor& Editor() { return app_->Get<Engine::DebugConsole>().Editor(); }
    LevelDuelSettings* Duel() { return app_->ActiveScene().FindFirst<LevelDuelSettings>(true); }
    // Steps frames until `done` holds, for one second of frames at most; the frames it took.
    template <class F>
    int FramesUntil(F done) {
        for (int frame = 1; frame <= 60; ++frame) {
            app_->Step(kDt);
            if (done()) return frame;
        }
        return -1;
    }

    static constexpr float kDt = 1.0f / 60.0f;
    TempDir dir_;
    std::unique_ptr<Engine::Application> app_;
    std::vector<nlohmann::json> reports_;
};

TEST_F(LiveEdit, ASavedTemplateRebuildsTheSameLevelWithinASecondWhileSettingsAndSoundsChangeInPlace) {
    ASSERT_NE(Duel(), nullptr);
    EXPECT_EQ(Duel()->roundTime, 55);
    const int shuffled = app_->Save().LoadInt("LastShuffledIndexLevels", -5);
    const int passed = app_->Save().LoadInt("PassedLevels", -5);
    const Engine::Scene* before = &app_->ActiveScene();

    const auto level = Assets() / "Levels/Level1.json";
    WriteText(level, Replaced(ReadText(level), "\"roundTime\": 55", "\"roundTime\": 17"));
    const int frames = FramesUntil([&] { return Duel() && Duel()->roundTime == 17; });
    EXPECT_GT(frames, 0) << "the edit did not take effect within a second";
    EXPECT_NE(&app_->ActiveScene(), before) << "the scene was rebuilt";
    auto* built = app_->ActiveScene().FindFirst<Zub::Gameplay::Level>(true);
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(built->GameObject().Name(), "Level1");
    EXPECT_EQ(app_->Save().LoadInt("LastShuffledIndexLevels", -5), shuffled);
    EXPECT_EQ(app_->Save().LoadInt("PassedLevels", -5), passed);
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_EQ(reports_[0]["event"], "reload");
    EXPECT_EQ(reports_[0]["fields"]["files"], nlohmann::json::array({"Levels/Level1.json"}));

    // A settings asset changes in place: the same object, no new scene.
    const Engine::Scene* rebuilt = &app_->ActiveScene();
    auto* haptics = app_->Assets().Find("Resources/HapticSettings");
    const auto settings = Assets() / "Resources/HapticSettings.json";
    WriteText(settings, Replaced(ReadText(settings), "\"lightDuration\": 20", "\"lightDuration\": 25"));
    EXPECT_GT(FramesUntil([&] { return reports_.size() == 2; }), 0);
    EXPECT_EQ(app_->Assets().Find("Resources/HapticSettings"), haptics);
    EXPECT_EQ(Editor().Select("Resources/HapticSettings"),
              "selected Resources/HapticSettings: HapticSettings");
    EXPECT_EQ(Editor().Get("lightDuration"), "HapticSettings.lightDuration = 25 ms");
    EXPECT_EQ(&app_->ActiveScene(), rebuilt);

    // Another level's template is checked, and the level being played stays as it is.
    const auto other = Assets() / "Levels/Level2.json";
    WriteText(other, Replaced(ReadText(other), "\"roundTime\": ", "\"roundTime\": 1"));
    EXPECT_GT(FramesUntil([&] { return reports_.size() == 3; }), 0);
    EXPECT_EQ(reports_[2]["fields"]["files"], nlohmann::json::array({"Levels/Level2.json"}));
    EXPECT_EQ(&app_->ActiveScene(), rebuilt);

    // A sound is rendered again into the same clip.
    auto* hit = dynamic_cast<Engine::AudioClip*>(app_->Assets().Find("Sounds/Hit1"));
    ASSERT_NE(hit, nullptr);
    const int64_t samples = hit->SampleCount();
    const auto sound = Assets() / "Sounds/Hit1.json";
    WriteText(sound, Replaced(ReadText(sound), "\"duration\": 0.05", "\"duration\": 0.1"));
    EXPECT_GT(FramesUntil([&] { return reports_.size() == 4; }), 0);
    EXPECT_EQ(app_->Assets().Find("Sounds/Hit1"), hit);
    EXPECT_GT(hit->SampleCount(), samples * 3 / 2);
    EXPECT_EQ(&app_->ActiveScene(), rebuilt);
}

TEST_F(LiveEdit, ASavedSceneFileReloadsTheRunningScene) {
    const auto duel = Assets() / "scenes/Duel.json";
    WriteText(duel, Replaced(ReadText(duel), "\"text\": \"VS\"", "\"text\": \"V\""));
    const auto versus = [&] {
        Engine::SceneObject* o = app_->ActiveScene().FindObject("Versus");
        return o ? o->GetComponent<Engine::Text>()->text : std::string();
    };
    EXPECT_GT(FramesUntil([&] { return versus() == "V"; }), 0);
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_EQ(reports_[0]["fields"]["files"], nlohmann::json::array({"scenes/Duel.json"}));
    EXPECT_NE(app_->ActiveScene().FindFirst<LevelDuelSettings>(true), nullptr) << "the level is built again";
}

TEST_F(LiveEdit, ABrokenSaveKeepsTheSceneRunningAndShowsTheErrorUntilAFixedSaveLoads) {
    const auto level = Assets() / "Levels/Level1.json";
    const std::string good = ReadText(level);
    const Engine::Scene* running = &app_->ActiveScene();
    struct Case {
        const char* from;
        const char* to;
        const char* error;
    };
    const std::vector<Case> cases = {
        {"\"roundTime\": 55", "\"roundTime\": 400",
         "Levels/Level1.json: /objects/0/components/1/roundTime: 400 is out of range (0 to 300 s)"},
        {"\"roundTime\": 55,", "\"roundTime\": 55", "Levels/Level1.json: malformed JSON"},
        {"\"type\": \"LevelLook\"", "\"type\": \"LevelLooks\"",
         "Levels/Level1.json: /objects/0/components/2/type: unknown type 'LevelLooks'"},
        {"\"ref\": \"tellMark\"", "\"ref\": \"tellMarks\"", "no object with id 'tellMarks' in this file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.to);
        reports_.clear();
        WriteText(level, Replaced(good, c.from, c.to));
        EXPECT_GT(FramesUntil([&] { return !Editor().Errors().empty(); }), 0);
        ASSERT_EQ(Editor().Errors().count("Levels/Level1.json"), 1u);
        EXPECT_NE(Editor().Errors().at("Levels/Level1.json").find(c.error), std::string::npos)
            << Editor().Errors().at("Levels/Level1.json");
        ASSERT_EQ(reports_.size(), 1u);
        EXPECT_EQ(reports_[0]["event"], "reloadError");
        EXPECT_EQ(reports_[0]["fields"]["error"], Editor().Errors().at("Levels/Level1.json"));
        // The game plays on in the scene it had, and the template keeps what it was.
        const int frame = app_->FrameCount();
        app_->StepFrames(30, kDt);
        EXPECT_EQ(app_->FrameCount(), frame + 30);
        EXPECT_EQ(&app_->ActiveScene(), running);
        EXPECT_EQ(Duel()->roundTime, 55);
        EXPECT_FALSE(Editor().Errors().empty()) << "the error stays until a save loads";

        WriteText(level, good);
        EXPECT_GT(FramesUntil([&] { return Editor().Errors().empty(); }), 0);
        ASSERT_EQ(reports_.size(), 2u);
        EXPECT_EQ(reports_[1]["event"], "reload");
        running = &app_->ActiveScene();
    }
}

}  // namespace
