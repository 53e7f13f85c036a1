/*
 * Ties a drawable to its rect node and canvas and tests rays against it. Raycast meets the ray
 * with the node's plane, checks the rect, then lets IsRaycastLocationValid refine the answer.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/SceneObject.h"
#include "engine/data/Register.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

RectTransform* Graphic::GetRectTransform() const {
    Transform& t = GetTransform();
    return t.IsRectNode() ? static_cast<RectTransform*>(&t) : nullptr;
}

Canvas* Graphic::GetCanvas() const { return GameObject().GetComponentInParent<Canvas>(true); }

bool Graphic::IsRaycastLocationValid(Vector2) const { return true; }

bool Graphic::Raycast(Vector3 origin, Vector3 direction, bool bothWays, Vector3& hit, float& distance) const {
    const RectTransform* rt = GetRectTransform();
    if (!rt) return false;
    Vector2 local;
    if (!rt->LocalPointOnPlane(origin, direction, bothWays, local, distance)) return false;
    // By now distance is already written, so it means something to the caller only when the result
    // is true. An override of IsRaycastLocationValid sees only points inside the rect.
    if (!RectContains(rt->GetRect(), local) || !IsRaycastLocationValid(local)) return false;
    hit = origin + direction * distance;
    return true;
}

ENGINE_REGISTER_TYPE(Graphic, Behaviour)
    .Field("color", &Graphic::color)
    .Field("raycastTarget", &Graphic::raycastTarget)
    .Operation("SetAlpha", &Graphic::SetAlpha);

}  // namespace Engine
