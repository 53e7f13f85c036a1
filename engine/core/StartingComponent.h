#pragma once

namespace Engine {

// The instance id of the component whose Start is running on this thread, 0 when none: what it
// makes in its Start is made on its behalf (the template cycle check follows such chains). An id,
// not the component, because a Start may destroy its own component.
int StartingComponentId();

}  // namespace Engine
