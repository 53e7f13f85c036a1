#pragma once

namespace Zub::Common {

// The axis a mover, rotator or animation works along.
enum class Axis { X = 0, Y = 1, Z = 2 };

// Which per-frame moment drives a mover or rotator.
enum class UpdateType { Update = 0, FixedUpdate = 1, LateUpdate = 2 };

}  // namespace Zub::Common
