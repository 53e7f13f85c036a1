/*
 * Writes the assets and the scene of the reward loop as JSON and gives tests short moves to play
 * it: win, tap, wait, then read money, reports and components. SetUp writes a default set of
 * files, and Win loads the scene, so a test that wants another bunch or other claim fields has to
 * call WriteBunch or WriteScene before Win. Reports are gathered from the end of Win onwards. The
 * component lookups search the current scene at each call, which keeps them usable across a
 * reload.
 */
#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/persist/StoredSettings.h"
#include "engine/platform/Vibration.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "src/animation/PunchAnimation.h"
#include "src/ui/ClaimRewardOnClick.h"
#include "src/ui/FlyingUIIcon.h"
#include "src/ui/FlyingUISpawner.h"
#include "tests/src/progression/LevelSceneTest.h"

namespace Zub::Testing {

// A level scene with the whole reward loop: a canvas with the money bar's coin icon (punched by
// a PunchAnimation), a coin spawner, a pool hub with the coin kind, and a claim button in the
// middle of the screen. The bunch and stream values are the test's to choose.
class RewardLoopTest : public LevelSceneTest {
protected:
    // The centre of the 540 x 960 canvas, where the claim button sits because its rectangle has no
    // offset.
    static constexpr Engine::Vector2 kClaimButton{270, 480};
    // The icon's place in screen coordinates: the centre (270, 480) plus its anchored position
    // (170, 420).
    static constexpr Engine::Vector2 kIcon{440, 900};

    void SetUp() override {
        LevelSceneTest::SetUp();
        WriteAsset("Resources/TweenSettings.json", R"({"type": "TweenSettings",
            "UIPunch": {"duration": 0.3, "amplitude": 0.2, "ease": "InOutSine", "vibrato": 8, "elasticity": 1}})");
        WriteAsset("UI/Coin.json", R"({"type": "Prefab", "objects": [{"name": "Coin", "components": [
            {"type": "RectTransform", "sizeDelta": [40, 40]}, {"type": "Image"}, {"type": "FlyingUIPoolMember"}]}]})");
        // The assets form a chain by name: the pool makes objects from UI/Coin, the coin stream
        // names this pool as its prefab, and the hub in the scene lists the same pool. Renaming
        // one file means changing each place that refers to it.
        WriteAsset(
            "Pools/Coin.json",
            R"({"type": "PoolType", "poolName": "Coins", "prefab": {"asset": "UI/Coin"}, "size": 4, "sizeUp": 4, "lifetime": 3})");
        WriteAsset("UI/CoinStream.json",
                   R"({"type": "FlyingUISpawnSettings", "prefab": {"asset": "Pools/Coin"}})");
        WriteBunch();
        WriteCore(R"("defaultBunchData": {"asset": "UI/Bunch"},
            "flyingUISettings": {"updateMoneyDbDelay": 0.6, "startScale": 1, "endScale": 0.5, "animationsDuration": 0.5,
                                 "animationEase": "InOutSine", "rainAmplitude": [50, 50]})");
        WriteScene();
    }
    // The arguments are pasted in as JSON text, each a range of two numbers. Equal ends fix the
    // value, so "[10, 10]" is always ten coins. The upper ends of the two durations bound a
    // flight: 0.6 + 0.8 = 1.4 s.
    void WriteBunch(const std::string& count = "[10, 10]", const std::string& sizeUp = "[0.3, 0.6]",
                    const std::string& afterMove = "[0.4, 0.8]") {
        WriteAsset("UI/Bunch.json",
                   R"({"type": "BunchFlyingUIData", "count": )" + count +
                       R"(, "sizeUpAmplitude": [60, 100], "sizeUpDuration": )" + sizeUp +
                       R"(, "sizeUpScale": [1.2, 1.2], "afterMoveDuration": )" + afterMove +
                       R"(, "afterMoveScale": [0.7, 0.7], "hapticAmplitude": 90, "hapticDuration": 25})");
    }
    // `claim` holds the claim component's fields.
    void WriteScene(const std::string& claim = R"("_isButton": true, "_isBunchEffect": true)") {
        // The claim text lands between a comma and the closing "}]}", so it must hold at least one
        // field and have no comma at its end. It may also close the component and add further
        // objects, as long as the last one is left open in the same way.
        WriteLevelScene(R"(
            {"name": "Level", "components": [{"type": "Level", "_sceneNumber": 1}]},
            {"id": "canvas", "name": "Canvas", "components": [
                {"type": "RectTransform", "sizeDelta": [540, 960]}, {"type": "Canvas"}]},
            {"id": "icon", "name": "Coin Icon", "parent": "canvas", "components": [
                {"type": "RectTransform", "anchoredPosition": [170, 420], "sizeDelta": [50, 50]}, {"type": "Image"},
                {"type": "FlyingUIIcon"}, {"type": "PunchAnimation", "_isPunchUI": true, "_playMode": "PlayByScript"}]},
            {"id": "hub", "name": "Pools", "parent": "canvas", "components": [
                {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                {"type": "PoolHub", "_poolTypes": [{"asset": "Pools/Coin"}]}]},
            {"name": "Coins", "components": [{"type": "FlyingUISpawner", "_defaultSpawnSettings": {"asset": "UI/CoinStream"}}]},
            {"id": "claim", "name": "Claim", "parent": "canvas", "components": [
                {"type": "RectTransform", "sizeDelta": [200, 100]}, {"type": "Image"}, {"type": "DButton"},
                {"type": "ClaimRewardOnClick", "_body": {"ref": "claim"}, )" +
                        claim + "}]}");
    }

    // Loads the level and wins it, as the match would.
    void Win() {
        Load();
        Frame();
        Push<Core::WinState>();
        Frame();
        // Clearing and subscribing come after the win and its frame, so what loading and winning
        // reported is left out and the first entry is the first thing reported afterwards.
        reports.clear();
        app->Reported.Subscribe([this](const std::string& kind, const nlohmann::json& f) {
            reports.push_back({kind, f});
        });
    }
    // Down and up get a frame each, so that the button sees a press and then a release; the click
    // is raised in the second frame.
    void Tap(Engine::Vector2 at = kClaimButton) {
        app->GetInput().PointerDown(at);
        Frame();
        app->GetInput().PointerUp(at);
        Frame();
    }
    void Wait(float seconds) { app->RunFor(seconds, 0.01f); }

    // Looked up anew at each call, since a reload replaces the components and a kept pointer would
    // outlive its object. The result can be null between scenes.
    ClaimRewardOnClick* Claim() { return scene().FindFirst<ClaimRewardOnClick>(); }
    FlyingUISpawner* Spawner() { return scene().FindFirst<FlyingUISpawner>(); }
    PunchAnimation* IconPunch() { return scene().FindFirst<PunchAnimation>(); }
    float Money() { return Db()->Money.Value(); }
    // The saved amount, as opposed to the live one in Money(). -1 means that nothing has been
    // stored, which keeps it apart from a stored 0.
    int StoredMoney() { return app->Settings().GetInt("Money", -1); }
    const std::vector<Engine::VibrationRecord>& Felt() {
        return app->Get<Engine::Vibration>().Recorder()->Records();
    }
    int Count(const std::string& kind) const {
        int n = 0;
        for (const auto& r : reports) n += r.first == kind;
        return n;
    }

    // Kind and fields of each report, in the order of arrival.
    std::vector<std::pair<std::string, nlohmann::json>> reports;
};

}  // namespace Zub::Testing
