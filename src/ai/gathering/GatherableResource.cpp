/*
 * Counts a pile down and shows the rest by its scale; Take lowers the count before Resize reads
 * it.
 */
#include "src/ai/gathering/GatherableResource.h"

#include "engine/core/SceneObject.h"
#include "engine/data/Register.h"
#include "engine/nav/NavMesh.h"

bool GatherableResource::Take() {
    if (_available <= 0) return false;
    --_available;
    Resize();
    return true;
}

void GatherableResource::Resize() {
    // 15 of 20 gives a scale of 0.75. A total of 0 counts as empty, which avoids a division by
    // zero.
    const float ratio =
        _totalAvailable != 0 ? static_cast<float>(_available) / static_cast<float>(_totalAvailable) : 0;
    if (ratio <= 0) {
        GameObject().SetActive(false);
    } else if (ratio < 1) {
        // A ratio of 1 or more, possible after SetAvailable, leaves the scale alone.
        GetTransform().SetLocalScale(Engine::Vector3::One() * ratio);
    }
}

bool GatherableResource::SnapToNavMesh() {
    Engine::NavMeshHit hit;
    // On failure the pile stays where it is.
    if (!Engine::NavMesh::SamplePosition(GetTransform().Position(), hit, 5)) return false;
    GetTransform().SetPosition(hit.position);
    return true;
}

ENGINE_REGISTER_COMPONENT(GatherableResource, Engine::Behaviour)
    .Field("_totalAvailable", &GatherableResource::_totalAvailable)
    .Operation("SnapToNavMesh", &GatherableResource::SnapToNavMesh);
