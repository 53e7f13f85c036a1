/*
 * Cycles a countdown length on each toggle, shows it on a label and passes it to the referee.
 * Start only writes the label; the referee first hears of the value on a toggle.
 */
#include "src/match/CountdownDurationChanger.h"

#include <sstream>

#include "engine/data/Register.h"
#include "src/core/CommonGameplayFacade.h"
#include "src/match/EnemyFightSystem.h"
#include "src/match/MatchLabel.h"

void CountdownDurationChanger::Start() { ShowDuration(); }

void CountdownDurationChanger::ToggleDuration() {
    // The else chain allows one step per press: 3, 2, 1, then 3 again. Another value, such as 2.5,
    // stays unchanged but is still shown and sent.
    if (duration == 1)
        duration = 3;
    else if (duration == 2)
        duration = 1;
    else if (duration == 3)
        duration = 2;
    ShowDuration();
    if (EnemyFightSystem* referee = Zub::Core::CommonGameplayFacade::_enemyFightSystem())
        referee->SetCoundownDuration(duration);
}

void CountdownDurationChanger::ShowDuration() {
    std::ostringstream text;
    text << duration << "s";
    MatchLabel::SetText(textDuration.Get(), text.str());
}

ENGINE_REGISTER_COMPONENT(CountdownDurationChanger, Engine::Behaviour)
    .Field("textDuration", &CountdownDurationChanger::textDuration)
    .Field("duration", &CountdownDurationChanger::duration)
    .Operation("ToggleDuration", &CountdownDurationChanger::ToggleDuration);
