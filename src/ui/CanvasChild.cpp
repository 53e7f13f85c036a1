/*
 * On start, moves the object under the first canvas found in its scene; without a canvas the
 * parent stays as it was.
 */
#include "src/ui/CanvasChild.h"

#include "engine/core/Scene.h"
#include "engine/data/Register.h"
#include "engine/ui/Canvas.h"

namespace Zub::UI {

void CanvasChild::Start() {
    if (Engine::Canvas* canvas = GetScene().FindFirst<Engine::Canvas>())
        GetTransform().SetParent(&canvas->GetTransform(), true);
}

}  // namespace Zub::UI

ENGINE_REGISTER_COMPONENT(Zub::UI::CanvasChild, Engine::Behaviour);
