/*
 * Forwards an event kind to the application's report, together with the name of the object this
 * component sits on.
 */
#include "src/tools/ReportMoment.h"

#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Register.h"
#include "src/utilities/AppOf.h"

void ReportMoment::Report(std::string kind) {
    Zub::Utilities::AppOf(*this).Report(kind, {{"object", GameObject().Name()}});
}

ENGINE_REGISTER_COMPONENT(ReportMoment, Engine::Behaviour).Operation("Report", &ReportMoment::Report);
