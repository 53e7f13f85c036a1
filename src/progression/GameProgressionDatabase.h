#pragma once
#include "engine/core/Event.h"
#include "src/core/GameStateMachineUser.h"
#include "src/progression/DataContainer.h"
#include "src/progression/TrackableValue.h"
#include "src/utilities/ApplicationEvent.h"
#include "src/utilities/ILazy.h"

namespace Zub::Databases {

// The player's persistent progress. Coins live in the engine's stored settings as a whole
// number; everything else lives in the save store.
class GameProgressionDatabase : public Core::GameStateMachineUser, public Utilities::ILazy {
public:
    static constexpr const char* kMoneyKey = "Money";
    // Coins of a win shown on screen and not yet added to Money, in the save store.
    static constexpr const char* kOwedRewardKey = "OwedReward";

    DataContainer<int> Reloads{"ReloadsCount", 0};
    DataContainer<int> CompletedLevelsPerSession{"CompletedLevelsPerSession", 0};
    DataContainer<int> PassedLevels{"PassedLevels", 0};
    TrackableValue<float> Money{0.0f, [this] { return static_cast<float>(StoredCoins()); }};
    DataContainer<int> LastSceneNumber{"LastSceneNumber", 1};
    // Game time at which the database was enabled.
    double TimeOfSceneLoad = 0;

    GameProgressionDatabase();

    double TimeElapsedFromSceneLoad() const;

    // LastSceneNumber for opening it: a number that names a sample scene of the build list (no
    // level is ever played there) is set aside and gives the first level scene.
    int LastLevelScene();

    // The 1-based number of the level being played (1 without a database); it stops at the
    // largest int.
    static int LevelNumber(GameProgressionDatabase* db);

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnApplicationQuit() override;
    void OnGameWin() override;

    // A won level's coins, owed from the moment its win is shown: stored at once, so a game killed
    // on the win screen pays them when the next scene starts.
    void OweReward(float amount);
    // Adds what is owed to Money and clears the debt in one write; returns the amount (0 when
    // nothing is owed).
    float PayOwedReward();

    // Development reset: wipes the engine's stored settings and the progress counters.
    static void Clear();

    // Every change of any database's coins, in every scene of one run; lets tools follow the
    // money without finding the database of each new scene.
    static inline const Utilities::ApplicationEvent<GameProgressionDatabase, float> AnyMoneyChanged;

private:
    int StoredCoins() const;
    void SaveCoins(float value);

    Engine::Subscription _coinSaver;
    bool _paidLeftovers = false;
};

}  // namespace Zub::Databases
