/*
 * Registers the lookup base as a type derived from Behaviour.
 */
#include "src/core/SmartScript.h"

#include "engine/data/Register.h"

ENGINE_REGISTER_TYPE(Zub::Core::SmartScript, Engine::Behaviour);
