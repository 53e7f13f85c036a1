/*
 * Works out every frame whether a label may show, from the match, the state machine and, if asked,
 * the referee, and switches its object to fit.
 */
#include "src/match/RoundTextVisibility.h"

#include "engine/core/SceneObject.h"
#include "engine/data/Register.h"
#include "src/core/CommonGameplayFacade.h"
#include "src/match/EnemyFightSystem.h"
#include "src/match/MatchSystem.h"

void RoundTextVisibility::LateUpdate() {
    Engine::Component* shown = label.Get();
    if (!shown) return;
    const MatchSystem* m = match.Get();
    const Zub::Core::GameStateMachine* machine = Zub::Core::CommonGameplayFacade::ExistingStateMachine();
    // A missing match hides the label, whereas a missing state machine merely counts as a game not
    // yet finished.
    bool inPlay = m && m->RoundInPlay() && !(machine && machine->IsGameFinished());
    if (onlyWhileTouching) {
        const EnemyFightSystem* referee = Zub::Core::CommonGameplayFacade::_enemyFightSystem();
        inPlay = inPlay && referee && referee->interacting;
    }
    // Compared first, so SetActive is called only on a change.
    if (shown->GameObject().ActiveSelf() != inPlay) shown->GameObject().SetActive(inPlay);
}

ENGINE_REGISTER_COMPONENT(RoundTextVisibility, Engine::Behaviour)
    .Field("label", &RoundTextVisibility::label)
    .Field("match", &RoundTextVisibility::match)
    .Field("onlyWhileTouching", &RoundTextVisibility::onlyWhileTouching);
