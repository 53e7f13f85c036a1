/*
 * Registers the shared duration asset type and its value field.
 */
#include "src/animation/DurationData.h"

#include "engine/data/Register.h"

ENGINE_REGISTER_ASSET(Zub::Animations::DurationData, Engine::Asset)
    .Field("value", &Zub::Animations::DurationData::value);
