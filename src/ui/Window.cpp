/*
 * Registers the Window component with the engine, exposing its opening delay.
 */
#include "src/ui/Window.h"

#include "engine/data/Register.h"

ENGINE_REGISTER_COMPONENT(Zub::Window, Engine::Behaviour).Field("_openDelay", &Zub::Window::_openDelay);
