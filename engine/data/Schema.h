#pragma once
#include <nlohmann/json.hpp>
#include <vector>

namespace Engine {

// The keys of an object in a scene or template file, with the JSON Schema of their values.
struct ObjectKey {
    const char* name;
    const char* type;
    nlohmann::json schema;
};
const std::vector<ObjectKey>& ObjectKeys();

// A JSON Schema of the scene, template, asset and build-list files, made from the type registry:
// every registered component, asset and record with its fields' types, defaults, ranges and units.
nlohmann::json FileSchema();

}  // namespace Engine
