#pragma once
#include <cstdint>
#include <vector>

#include "engine/math/Vector.h"

namespace Engine {

enum class PrimitiveType { Box, Sphere, Capsule, Cylinder, Plane, Quad };

struct Vertex {
    Vector3 position;
    Vector3 normal;
    Vector2 uv;
};

// Triangle geometry on the CPU; the renderer uploads it once per primitive kind.
struct MeshData {
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;
    Vector3 boundsMin, boundsMax;
    void ComputeBounds();
};

// Unit-sized primitives centred on the origin: box, sphere and cylinder 1 across, capsule 1
// across and 2 tall along y, plane 10 x 10 facing +y, quad 1 x 1 facing -z (towards a camera
// that looks along +z).
const MeshData& Primitive(PrimitiveType type);

}  // namespace Engine
