#include "src/tools/ShowDebugConsoleOnClick.h"

#include "engine/core/Application.h"
#include "engine/data/Register.h"
#include "engine/platform/DebugConsole.h"

namespace Zub {

void ShowDebugConsoleOnClick::OnClick() { Engine::Application::Current().Get<Engine::DebugConsole>().Open(); }

}  // namespace Zub

ENGINE_REGISTER_COMPONENT(Zub::ShowDebugConsoleOnClick, Zub::UI::DButtonListener);
