/*
 * Fetches the application's DebugConsole at the moment of the click and opens it, so the button
 * needs no reference of its own.
 */
#include "src/tools/ShowDebugConsoleOnClick.h"

#include "engine/core/Application.h"
#include "engine/data/Register.h"
#include "engine/platform/DebugConsole.h"
#include "src/utilities/AppOf.h"

namespace Zub {

void ShowDebugConsoleOnClick::OnClick() { Zub::Utilities::AppOf(*this).Get<Engine::DebugConsole>().Open(); }

}  // namespace Zub

ENGINE_REGISTER_COMPONENT(Zub::ShowDebugConsoleOnClick, Zub::UI::DButtonListener);
