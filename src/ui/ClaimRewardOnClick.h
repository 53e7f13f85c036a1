#pragma once
#include "engine/routine/Routine.h"
#include "engine/ui/Text.h"
#include "src/ui/DButtonListener.h"
#include "src/ui/IRewardClaim.h"

namespace Zub {

// The win screen's reward: a tap claims it, shows it (coins flying to the money bar, or a popup)
// and then reloads the scene. The coins are owed, in the save file, from its first frame on screen;
// the money rises once, at the presentation's moment or, at the latest, when the scene starts
// loading by any other way (or when the next scene starts, after a kill).
class ClaimRewardOnClick : public UI::DButtonListener, public IRewardClaim {
public:
    // True: the button's click claims; false: any press anywhere while this is active.
    bool _isButton = false;
    bool _isBunchEffect = false;
    bool _showClaimAnimation = false;
    bool _showBillAnimation = false;
    Engine::Ref<Engine::SceneObject> _bunchPopup;
    Engine::Ref<Engine::SceneObject> _body;
    Engine::Ref<Engine::SceneObject> _rewardEffect;
    Engine::Ref<Engine::Text> _popupLabel;
    Engine::Ref<Engine::SceneObject> _popup;
    Engine::Ref<Engine::SceneObject> _rawImage;

    bool IsRewarded() const { return _isRewarded; }
    bool IsClaimed() const override { return _isClaimed; }

    void Start() override;
    void Update() override;
    void OnClick() override;
    void Claim();

private:
    void OweReward();
    void ApplyReward();
    void LoadNextLevel();
    void HideBody(bool killTweens);
    Engine::Routine ClaimRoutine();
    Engine::Routine ReloadAfter(float seconds);

    bool _isRewarded = false;
    bool _isClaimed = false;
    bool _isOwed = false;
};

}  // namespace Zub
