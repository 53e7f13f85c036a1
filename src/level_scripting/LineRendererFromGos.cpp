/*
 * Copies the positions of a list of objects into a line renderer, once per frame or on request.
 */
#include "src/level_scripting/LineRendererFromGos.h"

#include <algorithm>

#include "engine/data/Register.h"

void LineRendererFromGos::Start() {
    if (Engine::LineRenderer* line = lineRenderer.Get())
        line->SetPositionCount(static_cast<int>(pointGos.size()));
}

void LineRendererFromGos::UpdateTheLineRendPoints() {
    Engine::LineRenderer* line = lineRenderer.Get();
    if (!line) return;
    // The count was set in Start, and the list may have changed since: with 3 positions and 5
    // objects the first 3 are written, with 3 and 2 the last position keeps its value.
    const int n = std::min(line->PositionCount(), static_cast<int>(pointGos.size()));
    // A point whose object is gone stays where it was last seen.
    for (int i = 0; i < n; ++i)
        if (Engine::SceneObject* o = pointGos[i].Get()) line->SetPosition(i, o->GetTransform().Position());
}

ENGINE_REGISTER_COMPONENT(LineRendererFromGos, Engine::Behaviour)
    .Field("pointGos", &LineRendererFromGos::pointGos)
    .Field("lineRenderer", &LineRendererFromGos::lineRenderer)
    .Operation("UpdateTheLineRendPoints", &LineRendererFromGos::UpdateTheLineRendPoints);
