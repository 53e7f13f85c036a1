/*
 * Closes both result windows when enabled, then opens the one that matches the result after the
 * delay from the UI settings.
 */
#include "src/progression/GameFinishWindowsSwitcher.h"

#include "engine/data/Register.h"
#include "src/core/UISettings.h"
#include "src/utilities/GameplaySugar.h"

namespace Zub {

namespace {
const Core::UISettings& Settings() {
    // Used when no settings instance exists; static, so the returned reference stays valid.
    static const Core::UISettings defaults;
    const Core::UISettings* s = Core::UISettings::Instance();
    return s ? *s : defaults;
}
}  // namespace

void GameFinishWindowsSwitcher::OnEnable() {
    using Utilities::GameplaySugar;
    GameplaySugar::Off(_winWindow.Get());
    GameplaySugar::Off(_loseWindow.Get());
    // The delay is read when the state is entered, not when the handler is set up.
    On<Core::WinState>([this] { GameplaySugar::On(_winWindow.Get(), Settings().winWindowOpenDelay); });
    On<Core::LoseState>([this] { GameplaySugar::On(_loseWindow.Get(), Settings().loseWindowOpenDelay); });
}

}  // namespace Zub

ENGINE_REGISTER_COMPONENT(Zub::GameFinishWindowsSwitcher, Zub::Core::GameStateMachineUser)
    .Field("_winWindow", &Zub::GameFinishWindowsSwitcher::_winWindow)
    .Field("_loseWindow", &Zub::GameFinishWindowsSwitcher::_loseWindow);
