#include "src/core/SceneTransitionAnimations.h"

#include "engine/data/Register.h"
#include "src/core/CommonGameplayFacade.h"
#include "src/utilities/GameplaySugar.h"

namespace Zub::Core {

void SceneTransitionAnimations::Start() {
    // No owner: the subscription lasts as long as the machine, whatever happens to this object.
    if (GameStateMachine* machine = CommonGameplayFacade::_stateMachine())
        machine->On<SceneLoading>([this] { FadeOut(); }, nullptr, this);
}

void SceneTransitionAnimations::FadeOut() {
    Utilities::GameplaySugar::On(_fadeOut.Get(), CoreSettings::Current().nextLevelLoadDelay);
}

}  // namespace Zub::Core

ENGINE_REGISTER_COMPONENT(Zub::Core::SceneTransitionAnimations, Zub::Core::SmartScript)
    .Field("_fadeOut", &Zub::Core::SceneTransitionAnimations::_fadeOut)
    .Operation("FadeOut", &Zub::Core::SceneTransitionAnimations::FadeOut);
