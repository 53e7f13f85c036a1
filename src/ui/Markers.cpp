/*
 * Registers three components that add no behaviour to their bases; one of them adds a field.
 */
#include "src/ui/Markers.h"

#include "engine/data/Register.h"

ENGINE_REGISTER_COMPONENT(Zub::UI::DefaultFontInjection, Engine::Behaviour)
    .Field("_isOn", &Zub::UI::DefaultFontInjection::_isOn);
ENGINE_REGISTER_COMPONENT(Zub::MainCanvasMark, Engine::Behaviour);
ENGINE_REGISTER_COMPONENT(Zub::MoneyBarMark, Zub::Core::SmartScript);
