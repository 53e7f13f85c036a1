#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/data/AssetDatabase.h"
#include "src/core/GameStateMachineUser.h"
#include "src/progression/DataContainer.h"
#include "src/utilities/ApplicationEvent.h"

namespace Zub::Gameplay {

// Builds the level template of this scene load: after a win the next one by the number of passed
// levels (looping over the list once all are passed), otherwise the same one as last time.
class LevelsSwitcher : public Core::GameStateMachineUser {
public:
    // 1-based number of the first level replayed once all levels have been passed.
    int minRepeatLevel = 1;
    bool _isRandomOnLoop = true;
    // Picking at random skips the levels this close to the last one.
    int _randomMinDistance = 0;
    // Just be sure that all passed level switchers have different names
    std::string _uniqueContainerName = "Levels";
    // -1 for random
    int _debugCurrentLevel = -1;
    int _debugPassedLevels = 0;
    std::unique_ptr<Databases::DataContainer<int>> _lastLoadedLevelIndex;
    std::unique_ptr<Databases::DataContainer<bool>> _isLastLevelWin;

    // The level must exist before the rest of the scene starts.
    int ExecutionOrder() const override { return -99; }

    void OnEnable() override;
    void OnGameWin() override;
    // Authoring action: sets the passed levels and forgets the last loaded level.
    void UpdatePassedLevels();

    // What this load built: the template's index and the copy; -1 and none before a build.
    int BuiltIndex() const { return _builtIndex; }
    Engine::SceneObject* BuiltLevel() const { return _builtLevel.Get(); }

    // Every build of a level template, in every scene of one run: its index in the list and its
    // name.
    static inline const Utilities::ApplicationEvent<LevelsSwitcher, int, std::string> LevelBuilt;

    std::string LastLoadedIndexKey() const { return "LastShuffledIndex" + _uniqueContainerName; }
    std::string IsLastLevelWinKey() const { return "IsLastLevelWin" + _uniqueContainerName; }

private:
    using Levels = std::vector<Engine::Ref<Engine::Prefab>>;
    void BuildNormalChoice(const Levels& levels);
    int ChooseIndex(int levelCount);
    // Builds the template at `index`; when that fails, another one, so a scene never stays empty.
    // A failure is reported once, with the template used instead; throws LoadError when no
    // template at all can be built.
    void Build(const Levels& levels, int index);
    bool TryBuild(const Levels& levels, int index, std::string& error);
    void ReportFailure(const std::string& error);
    int RandomLoopIndex(int levelCount, int first, int last);

    int _builtIndex = -1;
    Engine::Ref<Engine::SceneObject> _builtLevel;
};

}  // namespace Zub::Gameplay
