#pragma once
#include <nlohmann/json.hpp>

namespace Engine {

// A JSON Schema of the scene, template, asset and build-list files, made from the type registry:
// every registered component, asset and record with its fields' types, defaults, ranges and units.
nlohmann::json FileSchema();

}  // namespace Engine
