/*
 * Turns a tap into a single request to reload the scene. The button's click and the pointer
 * release polled in Update meet in OnClick, which drops a second call in the same frame, calls
 * after a load was requested, and the one tap that belongs to the reward claim. Subclasses differ
 * in how LoadScene finds the loader.
 */
#include "src/ui/FinishScreenSceneLoader.h"

#include "engine/core/Application.h"
#include "engine/core/Scene.h"
#include "engine/data/Register.h"
#include "engine/input/Input.h"
#include "src/core/CommonGameplayFacade.h"
#include "src/core/SceneLoader.h"
#include "src/ui/IRewardClaim.h"
#include "src/utilities/AppOf.h"
#include "src/utilities/LazySugar.h"

namespace Zub {

void FinishScreenSceneLoader::Update() {
    if (!_isButton && Utilities::AppOf(*this).GetInput().GetMouseButtonUp(0)) OnClick();
}

void FinishScreenSceneLoader::OnClick() {
    const int frame = Utilities::AppOf(*this).FrameCount();
    if (frame == _lastTapFrame) return;
    // Stored before the checks below, so when a claim tap is absorbed, its second call in that
    // frame is dropped too instead of continuing.
    _lastTapFrame = frame;
    if (Was) return;
    Was = true;
    IRewardClaim* claim = GetScene().FindFirst<IRewardClaim>();
    if (claim && claim->IsClaimed() && !_isClaimClickMissed) {
        // `Was` is taken back so the next tap can load, while the other flag stays set so this
        // branch is not entered again.
        Was = false;
        _isClaimClickMissed = true;
        return;
    }
    LoadScene();
}

void GoNextLevelOnClick::LoadScene() {
    if (Core::SceneLoader* loader = Core::CommonGameplayFacade::_sceneLoader()) loader->ReloadCurrentScene();
}

void ReloadCurrentLevelOnClick::LoadScene() {
    if (auto* loader = Utilities::LazySugar::FindLazy<Core::SceneLoader>()) loader->ReloadCurrentScene();
}

}  // namespace Zub

using Zub::FinishScreenSceneLoader;

ENGINE_REGISTER_TYPE(Zub::FinishScreenSceneLoader, Zub::UI::DButtonListener)
    .Field("_isButton", &FinishScreenSceneLoader::_isButton)
    .Field("_isClaimClickMissed", &FinishScreenSceneLoader::_isClaimClickMissed)
    .Operation("OnClick", &FinishScreenSceneLoader::OnClick)
    .Operation("LoadScene", &FinishScreenSceneLoader::LoadScene);
ENGINE_REGISTER_COMPONENT(Zub::GoNextLevelOnClick, Zub::FinishScreenSceneLoader);
ENGINE_REGISTER_COMPONENT(Zub::ReloadCurrentLevelOnClick, Zub::FinishScreenSceneLoader);
