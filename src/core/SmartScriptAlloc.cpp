/*
 * Registers the caching lookup base as a type derived from Behaviour.
 */
#include "src/core/SmartScriptAlloc.h"

#include "engine/data/Register.h"

ENGINE_REGISTER_TYPE(Zub::Core::SmartScriptAlloc, Engine::Behaviour);
