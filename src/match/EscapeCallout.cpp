/*
 * Calls out an escape when the pin countdown stops without a round being won. LateUpdate notes in
 * under_ who is underneath while the referee counts; when CountdownFinished fires,
 * CountdownBrokeOff turns that note into a text and a time to hide it. LateUpdate then takes the
 * text down.
 */
#include "src/match/EscapeCallout.h"

#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Register.h"
#include "src/core/CommonGameplayFacade.h"
#include "src/match/EnemyFightSystem.h"
#include "src/match/MatchSystem.h"
#include "src/utilities/AppOf.h"

void EscapeCallout::Start() {
    referee_ = Zub::Core::CommonGameplayFacade::_enemyFightSystem();
    // A plain capture is safe: the token drops the handler in OnDestroy at the latest.
    if (EnemyFightSystem* referee = referee_.Get())
        finished_ = referee->CountdownFinished.Connect([this] { CountdownBrokeOff(); });
    if (Engine::Text* text = label.Get()) text->GameObject().SetActive(false);
}

void EscapeCallout::OnDestroy() { finished_.Reset(); }

// A decided pin also finishes the countdown, but the match has taken the round by then.
void EscapeCallout::CountdownBrokeOff() {
    const MatchSystem* m = match.Get();
    Engine::Text* text = label.Get();
    if (!m || !m->RoundInPlay() || !text || under_ == 0) return;
    text->SetText(under_ > 0 ? heroEscapes : enemyEscapes);
    text->GameObject().SetActive(true);
    hideAt_ = Zub::Utilities::AppOf(*this).Time() + seconds;
    // Spent once used, so the next call needs a fresh count.
    under_ = 0;
}

void EscapeCallout::LateUpdate() {
    EnemyFightSystem* referee = referee_.Get();
    if (!referee) return;
    if (referee->counting && referee->heroNail && referee->enemyNail) {
        const float rise =
            referee->heroNail->GetTransform().Position().y - referee->enemyNail->GetTransform().Position().y;
        // With the default 0.2, a player's nail 0.3 higher gives -1, and a later break reads as
        // the opponent's escape. Level nails match neither line and keep the last note.
        if (rise > referee->minYDistance) under_ = -1;
        if (-rise > referee->minYDistance) under_ = 1;
    }
    Engine::Text* text = label.Get();
    if (!text || !text->GameObject().ActiveSelf()) return;
    const MatchSystem* m = match.Get();
    // A new contact or the end of the round clears the text before its time is up.
    if (referee->interacting || !m || !m->RoundInPlay() || Zub::Utilities::AppOf(*this).Time() >= hideAt_)
        text->GameObject().SetActive(false);
}

ENGINE_REGISTER_COMPONENT(EscapeCallout, Engine::Behaviour)
    .Field("label", &EscapeCallout::label)
    .Field("match", &EscapeCallout::match)
    .Field("heroEscapes", &EscapeCallout::heroEscapes)
    .Field("enemyEscapes", &EscapeCallout::enemyEscapes)
    .Field("seconds", &EscapeCallout::seconds);
