#pragma once
#include "src/ui/DButtonListener.h"

namespace Zub {

// Leaves the finish screen on a tap. The first release after a reward claim has started is the
// claiming tap itself and is absorbed once; the next tap continues.
class FinishScreenSceneLoader : public UI::DButtonListener {
public:
    // When false, any release of the primary pointer anywhere continues, not only the button.
    bool _isButton = false;
    // A load has been requested.
    bool Was = false;
    bool _isClaimClickMissed = false;

    void Update() override;
    void OnClick() override;
    virtual void LoadScene() = 0;

private:
    // One tap can reach OnClick twice in its frame (the button's click and the release seen
    // anywhere); it is one tap.
    int _lastTapFrame = -1;
};

// Continues after a win: the scene is reloaded and the next level is built.
class GoNextLevelOnClick : public FinishScreenSceneLoader {
public:
    void LoadScene() override;
};

// Continues after a loss or a draw: the scene is reloaded and the same level is built.
class ReloadCurrentLevelOnClick : public FinishScreenSceneLoader {
public:
    void LoadScene() override;
};

}  // namespace Zub
