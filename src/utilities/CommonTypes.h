#pragma once

namespace Zub::Common {

// An axis of an object's own frame, as movers and rotators name it.
enum class Axis { X = 0, Y = 1, Z = 2 };

// The engine phase in which a per-frame component acts.
enum class UpdateType { Update = 0, FixedUpdate = 1, LateUpdate = 2 };

}  // namespace Zub::Common
