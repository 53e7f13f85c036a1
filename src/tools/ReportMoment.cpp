#include "src/tools/ReportMoment.h"

#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Register.h"

void ReportMoment::Report(std::string kind) {
    Engine::Application::Current().Report(kind, {{"object", GameObject().Name()}});
}

ENGINE_REGISTER_COMPONENT(ReportMoment, Engine::Behaviour).Operation("Report", &ReportMoment::Report);
