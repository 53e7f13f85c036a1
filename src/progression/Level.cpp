/*
 * Gives the rest of the game its access to the scene's level, works out what winning it pays and
 * reads level numbers out of scene names.
 */
#include "src/progression/Level.h"

#include <charconv>

#include "engine/core/Application.h"
#include "engine/data/Register.h"
#include "src/core/CommonGameplayFacade.h"
#include "src/core/SceneLoader.h"
#include "src/utilities/AppOf.h"

namespace Zub::Core {

Gameplay::Level* CommonGameplayFacade::_level() { return Singleton<Gameplay::Level>(); }

namespace {
// The comma expression assigns the test during static initialisation; the bool exists only to make
// that happen.
[[maybe_unused]] const bool levelScenesKnown = (
    SceneLoader::PlaysLevel =
        [](Engine::Scene& scene) { return scene.Singleton<Gameplay::Level>() != nullptr; },
    true);
}  // namespace

}  // namespace Zub::Core

namespace Zub::Gameplay {

float Level::Reward() {
    // The -1 makes the reward table look up the number of passed levels itself, or use 0 without a
    // database.
    return Core::CoreSettings::Current().winReward.GetRewardForCurrentLevel(-1) * RewardMultiplier.Value();
}

int Level::SceneNumberOf(const std::string& sceneName) {
    const size_t underscore = sceneName.rfind('_');
    std::string_view digits(sceneName);
    if (underscore != std::string::npos) digits.remove_prefix(underscore + 1);
    // std::from_chars accepts no leading plus sign, so one is dropped first.
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    int value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The whole tail must be digits: "Level_2_15" gives 15, while "Level_3b", "Menu" and a number
    // too large for int give -1.
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) return -1;
    return value;
}

int Level::ActiveSceneNumber() {
    const Engine::Scene* scene = Utilities::RunningScene();
    return scene ? SceneNumberOf(scene->Name()) : -1;
}

}  // namespace Zub::Gameplay

ENGINE_REGISTER_COMPONENT(Zub::Gameplay::Level, Zub::Core::GameStateMachineUser)
    // -1 marks a scene that is no level; anything lower would be saved and read back as the default.
    .Field("_sceneNumber", &Zub::Gameplay::Level::_sceneNumber)
    .Min(-1);
