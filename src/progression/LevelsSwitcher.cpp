/*
 * Picks one level template from the gameplay settings' list when the component is enabled, and
 * instantiates it. Two stored values, the last loaded index and whether that level was won, decide
 * between a fresh choice and a replay. The win flag is cleared after the build and set again by
 * OnGameWin, so a level that is lost or left comes back. Both paths end in Build, which turns to
 * other templates when the wanted one fails.
 */
#include "src/progression/LevelsSwitcher.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <exception>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "engine/data/Register.h"
#include "engine/data/SceneLoader.h"
#include "src/core/CommonGameplayFacade.h"
#include "src/utilities/AppOf.h"
#include "src/utilities/DMath.h"
#include "src/utilities/EnumerableSugar.h"

namespace Zub::Gameplay {

using Utilities::EnumerableSugar;

void LevelsSwitcher::OnEnable() {
    GameStateMachineUser::OnEnable();
    Core::GameplaySettings* settings = Core::CommonGameplayFacade::_gameData();
    if (!settings || EnumerableSugar::IsNullOrEmpty(settings->levels)) return;
    const Levels& levels = settings->levels;

    // The debug number is 1-based, so 3 builds index 2. Returning before the containers exist
    // leaves the stored index and win flag as they were.
    if (_debugCurrentLevel >= 1) {
        Build(levels, _debugCurrentLevel - 1);
        return;
    }

    _lastLoadedLevelIndex = std::make_unique<Databases::DataContainer<int>>(LastLoadedIndexKey(), -1);
    // Defaults to true so that a game with nothing stored makes a normal choice instead of looking
    // for a level to replay.
    _isLastLevelWin = std::make_unique<Databases::DataContainer<bool>>(IsLastLevelWinKey(), true);
    _lastLoadedLevelIndex->SetValidRange(-1, INT_MAX);

    const int last = _lastLoadedLevelIndex->Value();
    // An index saved before an update shortened the list cannot be replayed; the choice is
    // made afresh, as after a win.
    const bool replayable = last >= 0 && last < static_cast<int>(levels.size());
    if (_isLastLevelWin->Value() || !replayable) {
        BuildNormalChoice(levels);
    } else {
        Build(levels, last);
    }
    // Reached only when Build did not throw; after a failed build the flag keeps its old value.
    _isLastLevelWin->SetValue(false);
}

void LevelsSwitcher::OnGameWin() {
    // Without containers (debug level, no level list) nothing is remembered.
    if (_isLastLevelWin) _isLastLevelWin->SetValue(true);
}

// Uses temporary containers on the same keys, so it works without OnEnable having created the
// members. An index of -1 is not replayable, which forces a normal choice even if the last level
// was not won.
void LevelsSwitcher::UpdatePassedLevels() {
    Databases::DataContainer<int>("PassedLevels", 0).SetValue(_debugPassedLevels);
    Databases::DataContainer<int>(LastLoadedIndexKey(), -1).SetValue(-1);
}

int LevelsSwitcher::ChooseIndex(int levelCount) {
    Databases::DataContainer<int> passedLevels("PassedLevels", 0);
    passedLevels.SetValidRange(0, INT_MAX);
    const int passed = passedLevels.Value();
    // On the first pass the count of passed levels is itself the index: with 5 levels, 0 to 4
    // passed give index 0 to 4, and 5 passed enters the loop below.
    if (passed <= levelCount - 1) return passed;
    // A first replayed level outside the list would leave nothing (or a division by zero) to
    // loop over; it is held inside the list.
    const int first = std::clamp(minRepeatLevel - 1, 0, levelCount - 1);
    if (_isRandomOnLoop) {
        const int last = _lastLoadedLevelIndex ? _lastLoadedLevelIndex->Value() : -1;
        return RandomLoopIndex(levelCount, first, last);
    }
    // With 5 levels and minRepeatLevel 3, first is 2 and three levels repeat; 7 passed gives 2 + 7
    // % 3 = 3.
    return first + passed % (levelCount - first);
}

// Collects the allowed indexes and draws one of them. With 6 levels, first 0, last 3 and distance
// 1, indexes 2 to 4 are skipped and the draw is among 0, 1 and 5.
int LevelsSwitcher::RandomLoopIndex(int levelCount, int first, int last) {
    // Wide enough that no authored distance overflows.
    const long long low = static_cast<long long>(last) - _randomMinDistance;
    const long long high = static_cast<long long>(last) + _randomMinDistance;
    std::vector<int> candidates;
    for (int i = first; i < levelCount; ++i)
        if (i != last && (i < low || i > high)) candidates.push_back(i);
    // Too few levels for the distance: the nearest levels become fair game again, then the last
    // level itself, rather than no level at all.
    if (candidates.empty())
        for (int i = first; i < levelCount; ++i)
            if (i != last) candidates.push_back(i);
    // Still empty only when the last level is the sole one in the repeated range.
    if (candidates.empty())
        for (int i = first; i < levelCount; ++i) candidates.push_back(i);
    return EnumerableSugar::GetRandomElement(candidates);
}

void LevelsSwitcher::BuildNormalChoice(const Levels& levels) {
    const int index = ChooseIndex(static_cast<int>(levels.size()));
    // Stored before building, so it stays the chosen index even when Build falls back to another
    // template; a replay tries the chosen one first.
    _lastLoadedLevelIndex->SetValue(index);
    Build(levels, index);
}

void LevelsSwitcher::Build(const Levels& levels, int index) {
    std::string firstError;
    // Keeps only the first error text, which is normally that of the wanted template. An unset
    // slot fails without a text.
    auto attempt = [&](int i) {
        std::string error;
        if (TryBuild(levels, i, error)) return true;
        if (firstError.empty()) firstError = error;
        return false;
    };
    const int count = static_cast<int>(levels.size());
    // Short-circuiting means the random index is drawn only after the wanted one fails. That draw
    // may hit a broken template too, so the loop then goes through the whole list until something
    // builds.
    bool built = attempt(index) || attempt(Utilities::DMath::Random(0, count - 1));
    for (int i = 0; !built && i < count; ++i) built = attempt(i);
    if (!built)
        throw Engine::LoadError("no level template of the level list can be built; the first failure: " +
                                (firstError.empty() ? std::string("none of them is set") : firstError));
    // Must follow a successful build, because the report names the level held in _builtLevel.
    // Falling back from unset slots alone leaves no text and is not reported.
    if (!firstError.empty()) ReportFailure(firstError);
}

void LevelsSwitcher::ReportFailure(const std::string& error) {
    // Each broken template is told once per launch, not at every level that falls back.
    struct Told {
        std::set<std::string> errors;
    };
    Engine::Application& app = Utilities::AppOf(*this);
    if (!app.Local<Told>().errors.insert(error).second) return;
    const std::string instead = _builtLevel ? _builtLevel->Name() : std::string();
    std::fprintf(stderr, "thumbduel: %s; built the level template %s instead\n", error.c_str(),
                 instead.c_str());
    std::fflush(stderr);
    app.Report("levelError", {{"error", error}, {"instead", instead}});
}

// Fills in error only when instantiating throws; a bad index, an unset slot or a null result just
// returns false.
bool LevelsSwitcher::TryBuild(const Levels& levels, int index, std::string& error) {
    if (index < 0 || index >= static_cast<int>(levels.size())) return false;
    Engine::Prefab* prefab = levels[static_cast<size_t>(index)].Get();
    if (!prefab) return false;
    Engine::SceneObject* built = nullptr;
    try {
        built = Engine::Instantiate(*prefab);
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
    if (!built) return false;
    // Both fields are set before the event is raised, so listeners can already read BuiltIndex and
    // BuiltLevel.
    _builtIndex = index;
    _builtLevel = built;
    LevelBuilt.In(Utilities::AppOf(*this)).Invoke(index, prefab->Name());
    return true;
}

}  // namespace Zub::Gameplay

using Zub::Gameplay::LevelsSwitcher;

ENGINE_REGISTER_COMPONENT(Zub::Gameplay::LevelsSwitcher, Zub::Core::GameStateMachineUser)
    .Field("minRepeatLevel", &LevelsSwitcher::minRepeatLevel)
    .Field("_isRandomOnLoop", &LevelsSwitcher::_isRandomOnLoop)
    .Field("_randomMinDistance", &LevelsSwitcher::_randomMinDistance)
    .Field("_uniqueContainerName", &LevelsSwitcher::_uniqueContainerName)
    .Field("_debugCurrentLevel", &LevelsSwitcher::_debugCurrentLevel)
    .Field("_debugPassedLevels", &LevelsSwitcher::_debugPassedLevels)
    .Operation("UpdatePassedLevels", &LevelsSwitcher::UpdatePassedLevels);
