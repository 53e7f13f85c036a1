#include "src/progression/GameProgressionDatabase.h"

#include <climits>

#include "engine/core/Application.h"
#include "engine/data/Register.h"
#include "engine/persist/SaveStore.h"
#include "engine/persist/StoredSettings.h"
#include "src/core/CommonGameplayFacade.h"
#include "src/progression/Level.h"
#include "src/utilities/AppOf.h"
#include "src/utilities/DMath.h"

namespace Zub::Core {

Databases::GameProgressionDatabase* CommonGameplayFacade::_db() {
    return SceneSingleton<Databases::GameProgressionDatabase>();
}

}  // namespace Zub::Core

namespace Zub::Databases {

namespace {
// The per-session counter starts again with every launch, once the first scene is there.
[[maybe_unused]] const bool launchHookRegistered =
    (Engine::Application::AddLaunchHook([](Engine::Application& app) {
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
    LastSceneNumber.SetValidRange(-1, INT_MAX);
}

int GameProgressionDatabase::StoredCoins() const {
    return Utilities::AppOf(*this).Settings().GetInt(kMoneyKey, 0);
}

void GameProgressionDatabase::SaveCoins(float value) {
    Utilities::AppOf(*this).Settings().SetInt(kMoneyKey, Utilities::DMath::Round(value));
}

double GameProgressionDatabase::TimeElapsedFromSceneLoad() const {
    return Utilities::AppOf(*this).Time() - TimeOfSceneLoad;
}

void GameProgressionDatabase::OnEnable() {
    GameStateMachineUser::OnEnable();
    if (!_coinSaver)
        _coinSaver = Money.Changed.Connect([this](float value) {
            SaveCoins(value);
            AnyMoneyChanged.In(Utilities::AppOf(*this)).Invoke(value);
        });
    TimeOfSceneLoad = Utilities::AppOf(*this).Time();
}

void GameProgressionDatabase::Start() {
    if (Gameplay::Level* level = Core::CommonGameplayFacade::_level())
        LastSceneNumber.SetValue(level->SceneNumber());
}

void GameProgressionDatabase::OnDisable() {
    GameStateMachineUser::OnDisable();
    _coinSaver.Reset();
}

void GameProgressionDatabase::OnApplicationQuit() { SaveCoins(Money.Value()); }

void GameProgressionDatabase::OnGameWin() {
    CompletedLevelsPerSession.SetValue(CompletedLevelsPerSession.Value() + 1);
    PassedLevels.SetValue(PassedLevels.Value() + 1);
}

void GameProgressionDatabase::Clear() {
    Engine::Application& app = Engine::Application::Current();
    app.Settings().DeleteAll();
    Engine::SaveStore& save = app.Save();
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
