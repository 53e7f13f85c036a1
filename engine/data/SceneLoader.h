#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/data/AssetDatabase.h"

namespace Engine {

// Objects built from data but not yet part of their scene.
struct StagedObjects {
    std::vector<SceneObject*> roots;
    std::unordered_map<std::string, Object*> ids;
};

// Builds a JSON object list (a scene's or a template's) into detached objects of `scene`.
// All or nothing: on error every staged object is dropped and a LoadError is raised.
StagedObjects BuildObjects(Scene& scene, const nlohmann::json& objects, const std::string& file,
                           AssetDatabase& assets);

// Makes a copy of a template under `parent` (or as a root) and starts it.
SceneObject* InstantiatePrefab(Scene& scene, const Prefab& prefab, Transform* parent = nullptr,
                               bool keepWorldPose = false);
// Deep copy of a live hierarchy: components and field values; references into the copied
// hierarchy point at the copy, others stay as they were.
SceneObject* CloneObject(SceneObject& original, Transform* parent = nullptr, bool keepWorldPose = false);

// A copy of a template asset or of a live object. Under a parent the copy takes its original's
// pose as its local one, unless keepWorldPose keeps where the original stands in the world (an
// asset's root stands where it is authored); without one a live object's copy keeps its world pose.
SceneObject* Instantiate(Object& templ, Transform* parent = nullptr, bool keepWorldPose = false);
SceneObject* Instantiate(Object& templ, Vector3 position, Quaternion rotation, Transform* parent = nullptr);
// Removes an object or component at the end of the frame, or after `delay` seconds of game time.
void Destroy(Object* target, float delay = 0);
void DestroyImmediate(Object* target);

}  // namespace Engine
