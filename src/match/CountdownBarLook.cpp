/*
 * Picks the countdown bar's colour and label from which nail is higher, in LateUpdate while the
 * referee is counting. Outside a count, or with a nail missing, the bar keeps its last look. The
 * referee and the two-player mode are looked up once in Start, and a scene without that mode is
 * treated as single player.
 */
#include "src/match/CountdownBarLook.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Register.h"
#include "src/core/CommonGameplayFacade.h"
#include "src/match/EnemyFightSystem.h"
#include "src/match/TwoPlayerMode.h"

void CountdownBarLook::Start() {
    referee_ = Zub::Core::CommonGameplayFacade::_enemyFightSystem();
    players_ = GetScene().FindFirst<TwoPlayerMode>();
}

void CountdownBarLook::LateUpdate() {
    EnemyFightSystem* referee = referee_.Get();
    if (!referee || !referee->counting || !referee->heroNail || !referee->enemyNail) return;
    // Positive when the hero's nail is higher. With a minYDistance of 0.1, a rise of 0.05 changes
    // nothing, 0.2 puts the hero on top and -0.2 the opponent.
    const float rise =
        referee->heroNail->GetTransform().Position().y - referee->enemyNail->GetTransform().Position().y;
    // Level nails keep the look of the pin that is still being counted.
    if (rise <= referee->minYDistance && -rise <= referee->minYDistance) return;
    const bool heroOnTop = rise > 0;
    const TwoPlayerMode* players = players_.Get();
    const bool two = players && players->IsTwoPlayers();
    if (Engine::Image* image = fill.Get())
        image->color = two ? (heroOnTop ? leftColor : rightColor) : (heroOnTop ? pinColor : pinnedColor);
    if (Engine::Text* text = label.Get()) {
        // A single player gets an empty text, which clears the label. Comparing first means
        // SetText runs only when the words change.
        const std::string& shown = two ? (heroOnTop ? leftText : rightText) : std::string();
        if (text->text != shown) text->SetText(shown);
    }
}

ENGINE_REGISTER_COMPONENT(CountdownBarLook, Engine::Behaviour)
    .Field("fill", &CountdownBarLook::fill)
    .Field("label", &CountdownBarLook::label)
    .Field("pinColor", &CountdownBarLook::pinColor)
    .Field("pinnedColor", &CountdownBarLook::pinnedColor)
    .Field("leftColor", &CountdownBarLook::leftColor)
    .Field("rightColor", &CountdownBarLook::rightColor)
    .Field("leftText", &CountdownBarLook::leftText)
    .Field("rightText", &CountdownBarLook::rightText);
