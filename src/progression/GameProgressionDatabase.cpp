#include "src/progression/GameProgressionDatabase.h"

#include <climits>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/Application.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/Register.h"
#include "engine/persist/SaveStore.h"
#include "engine/persist/StoredSettings.h"
#include "src/core/CommonGameplayFacade.h"
#include "src/progression/Level.h"
#include "src/utilities/AppOf.h"
#include "src/utilities/DMath.h"

namespace Zub::Core {

Databases::GameProgressionDatabase* CommonGameplayFacade::_db() {
    return Singleton<Databases::GameProgressionDatabase>();
}

}  // namespace Zub::Core

namespace Zub::Databases {

namespace {
// The per-session counter starts again with every launch, once the first scene is there.
[[maybe_unused]] const bool launchHookRegistered =
    (Engine::Application::AddLaunchHook([](Engine::Application& app) {
         // A launch without a scene, or without a database in it, leaves the stored counter as it
         // was.
         if (!app.HasActiveScene()) return;
         if (auto* db = app.ActiveScene().FindFirst<GameProgressionDatabase>())
             db->CompletedLevelsPerSession.SetValue(0);
     }),
     true);
}  // namespace

GameProgressionDatabase::GameProgressionDatabase() {
    // Counters never go below where a fresh game starts; -1 is a level without a number.
    Reloads.SetValidRange(0, INT_MAX);
    CompletedLevelsPerSession.SetValidRange(0, INT_MAX);
    PassedLevels.SetValidRange(0, INT_MAX);
    // A stored -5 is set aside and reads as the default 1, while -1 is accepted.
    LastSceneNumber.SetValidRange(-1, INT_MAX);
}

int GameProgressionDatabase::StoredCoins() const {
    return Utilities::AppOf(*this).Settings().GetIntExact(kMoneyKey, 0);
}

void GameProgressionDatabase::SaveCoins(float value) {
    Utilities::AppOf(*this).Settings().SetInt(kMoneyKey, Utilities::DMath::Round(value));
}

double GameProgressionDatabase::TimeElapsedFromSceneLoad() const {
    return Utilities::AppOf(*this).Time() - TimeOfSceneLoad;
}

int GameProgressionDatabase::LastLevelScene() {
    const int number = LastSceneNumber.Value();
    Engine::Application& app = Utilities::AppOf(*this);
    if (number < 1 || number >= app.SceneCount()) return number;  // the loader's own rule applies
    const std::string path = app.Assets().BuildList().at(static_cast<size_t>(number));
    if (path.rfind("scenes/samples/", 0) != 0) return number;
    app.Save().SetAside(LastSceneNumber.Key(), "is " + std::to_string(number) + ", the sample scene " + path +
                                                   ", where no level is played");
    return 1;
}

void GameProgressionDatabase::OnEnable() {
    GameStateMachineUser::OnEnable();
    if (!_coinSaver)
        _coinSaver = Money.Changed.Connect([this](float value) {
            SaveCoins(value);
            AnyMoneyChanged.In(Utilities::AppOf(*this)).Invoke(value);
        });
    TimeOfSceneLoad = Utilities::AppOf(*this).Time();
    // A debt left by an earlier scene (killed on the win screen, left without its claim) is paid
    // before this scene's own win can owe anything.
    if (!_paidLeftovers) {
        _paidLeftovers = true;
        if (const float paid = PayOwedReward(); paid != 0)
            Utilities::AppOf(*this).Report("reward", {{"amount", paid}, {"owed", true}});
    }
}

namespace {
float OwedOn(Engine::SaveStore& save) {
    const auto owed = save.LoadExact<float>(GameProgressionDatabase::kOwedRewardKey, 0.0f);
    if (std::isfinite(owed) && owed >= 0) return owed;
    save.SetAside(GameProgressionDatabase::kOwedRewardKey, "is " + std::to_string(owed) + ", not a reward");
    return 0;
}
}  // namespace

void GameProgressionDatabase::OweReward(float amount) {
    Engine::SaveStore& save = Utilities::AppOf(*this).Save();
    save.Save(kOwedRewardKey, OwedOn(save) + amount);
}

float GameProgressionDatabase::PayOwedReward() {
    Engine::SaveStore& save = Utilities::AppOf(*this).Save();
    if (!save.HasKey(kOwedRewardKey)) return 0;
    const float owed = OwedOn(save);
    Engine::StoreBatch together(save.Database());
    Money.SetValue(Money.Value() + owed);
    SaveCoins(Money.Value());  // also while the saver is off
    save.Delete(kOwedRewardKey);
    together.Commit();
    return owed;
}

void GameProgressionDatabase::Start() {
    // A scene without a level, such as a menu, leaves the last number alone, so the player can
    // still return to that level.
    if (Gameplay::Level* level = Core::CommonGameplayFacade::_level())
        LastSceneNumber.SetValue(level->SceneNumber());
}

void GameProgressionDatabase::OnDisable() {
    GameStateMachineUser::OnDisable();
    _coinSaver.Reset();
}

void GameProgressionDatabase::OnApplicationQuit() { SaveCoins(Money.Value()); }

namespace {
// A counter at its top stays there rather than wrap to a negative number that reads as no progress.
int Incremented(int value) { return value < INT_MAX ? value + 1 : value; }
}  // namespace

int GameProgressionDatabase::LevelNumber(GameProgressionDatabase* db) {
    return db ? Incremented(db->PassedLevels.Value()) : 1;
}

void GameProgressionDatabase::OnGameWin() {
    CompletedLevelsPerSession.SetValue(Incremented(CompletedLevelsPerSession.Value()));
    PassedLevels.SetValue(Incremented(PassedLevels.Value()));
}

void GameProgressionDatabase::Clear() {
    Engine::Application& app = Engine::Application::Current();
    app.Settings().DeleteAll();
    Engine::SaveStore& save = app.Save();
    // Clear is static and may run with no database alive, so it writes the keys directly. Keys and
    // starting values must match the containers in the header. A live database sees these resets
    // at its next read, because its containers load from the store each time.
    save.Save("ReloadsCount", 0);
    save.Save("CompletedLevelsPerSession", 0);
    save.Save("PassedLevels", 0);
    save.Save("LastSceneNumber", 1);
    app.Settings().SetInt(kMoneyKey, 0);
    // A live database still holds the old coins in memory and would write them back on its next
    // change or at quit.
    if (GameProgressionDatabase* db = Core::CommonGameplayFacade::_db()) db->Money.SetValue(0);
}

}  // namespace Zub::Databases

ENGINE_REGISTER_COMPONENT(Zub::Databases::GameProgressionDatabase, Zub::Core::GameStateMachineUser)
    .Operation("Clear", Engine::Argument::Kind::None,
               [](Zub::Databases::GameProgressionDatabase&, const Engine::Argument&) {
                   Zub::Databases::GameProgressionDatabase::Clear();
               });
