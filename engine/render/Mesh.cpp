/*
 * Builds the triangle geometry of the built-in shapes and hands it out as shared, read-only
 * meshes. Primitive() builds the whole set on its first call, and Build() picks the generator for
 * a kind and then measures its bounds. The generators append to a MeshData, so indices are offset
 * by the vertices already in it. Triangles run counter-clockwise seen from the side the normal
 * points to.
 */
#include "engine/render/Mesh.h"

#include <cmath>

namespace Engine {

// Starts from the first vertex rather than from zero, so a mesh lying between y = 2 and y = 3 does
// not get a box stretched to the origin. An empty mesh keeps the bounds it had.
void MeshData::ComputeBounds() {
    if (vertices.empty()) return;
    boundsMin = boundsMax = vertices[0].position;
    for (auto& v : vertices) {
        boundsMin = Vector3::Min(boundsMin, v.position);
        boundsMax = Vector3::Max(boundsMax, v.position);
    }
}

namespace {

constexpr float kPi = 3.14159265358979f;

// The half-edges u and v span the quad around its centre c, so its full size is 2u by 2v. The
// cross product u x v must point along n, or the triangles would face away from their own normal.
void AddQuad(MeshData& m, Vector3 c, Vector3 u, Vector3 v, Vector3 n) {
    uint32_t base = static_cast<uint32_t>(m.vertices.size());
    m.vertices.push_back({c - u - v, n, {0, 0}});
    m.vertices.push_back({c + u - v, n, {1, 0}});
    m.vertices.push_back({c + u + v, n, {1, 1}});
    m.vertices.push_back({c - u + v, n, {0, 1}});
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(base + i);
}

MeshData Box() {
    MeshData m;
    const float h = 0.5f;
    AddQuad(m, {h, 0, 0}, {0, 0, -h}, {0, h, 0}, {1, 0, 0});
    AddQuad(m, {-h, 0, 0}, {0, 0, h}, {0, h, 0}, {-1, 0, 0});
    AddQuad(m, {0, h, 0}, {h, 0, 0}, {0, 0, -h}, {0, 1, 0});
    AddQuad(m, {0, -h, 0}, {h, 0, 0}, {0, 0, h}, {0, -1, 0});
    AddQuad(m, {0, 0, h}, {h, 0, 0}, {0, h, 0}, {0, 0, 1});
    AddQuad(m, {0, 0, -h}, {-h, 0, 0}, {0, h, 0}, {0, 0, -1});
    return m;
}

// A sphere of radius r whose upper and lower halves are pulled apart by `stretch`.
MeshData Capsuloid(float r, float stretch, int rings = 16, int sectors = 24) {
    MeshData m;
    // Both ends are included, giving rings + 1 rows from pole to pole.
    for (int i = 0; i <= rings; ++i) {
        float phi = kPi * i / rings;  // 0 at the top
        float y = std::cos(phi) * r;
        float s = std::sin(phi) * r;
        // With 16 rings, ring 8 (the equator) moves up and ring 9 moves down, so the band between
        // them becomes the capsule's side. With r and stretch both 0.5 the poles land at y = 1 and
        // y = -1.
        float offset = (i <= rings / 2 ? stretch : -stretch);
        // The last column repeats the first one's position with u = 1 instead of 0, so the texture
        // does not run backwards across the seam.
        for (int j = 0; j <= sectors; ++j) {
            float theta = 2 * kPi * j / sectors;
            Vector3 n{std::sin(theta) * std::sin(phi), std::cos(phi), std::cos(theta) * std::sin(phi)};
            m.vertices.push_back({{std::sin(theta) * s, y + offset, std::cos(theta) * s},
                                  n,
                                  {float(j) / sectors, 1 - float(i) / rings}});
        }
    }
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < sectors; ++j) {
            // A row holds sectors + 1 vertices, so b is the vertex straight below a: with 24
            // sectors, i = 1 and j = 2 give a = 27 and b = 52.
            uint32_t a = i * (sectors + 1) + j, b = a + sectors + 1;
            for (uint32_t k : {a, b, a + 1, a + 1, b, b + 1}) m.indices.push_back(k);
        }
    return m;
}

MeshData Cylinder(int sectors = 24) {
    MeshData m;
    for (int j = 0; j <= sectors; ++j) {
        float t = 2 * kPi * j / sectors;
        Vector3 n{std::sin(t), 0, std::cos(t)};
        m.vertices.push_back({{n.x * 0.5f, 1, n.z * 0.5f}, n, {float(j) / sectors, 1}});
        m.vertices.push_back({{n.x * 0.5f, -1, n.z * 0.5f}, n, {float(j) / sectors, 0}});
    }
    for (int j = 0; j < sectors; ++j) {
        // Side vertices come in pairs, top at even and bottom at odd indices, so a + 2 is the next
        // column's top.
        uint32_t a = 2 * j;
        for (uint32_t k : {a, a + 1, a + 2, a + 2, a + 1, a + 3}) m.indices.push_back(k);
    }
    // The caps get vertices of their own because their normals point along y; sharing the side's
    // vertices would smooth the rim.
    for (float y : {1.0f, -1.0f}) {
        uint32_t centre = static_cast<uint32_t>(m.vertices.size());
        Vector3 n{0, y, 0};
        m.vertices.push_back({{0, y, 0}, n, {0.5f, 0.5f}});
        for (int j = 0; j <= sectors; ++j) {
            float t = 2 * kPi * j / sectors;
            m.vertices.push_back({{std::sin(t) * 0.5f, y, std::cos(t) * 0.5f},
                                  n,
                                  {0.5f + std::sin(t) * 0.5f, 0.5f + std::cos(t) * 0.5f}});
        }
        for (int j = 0; j < sectors; ++j) {
            uint32_t a = centre + 1 + j;
            // The bottom cap reverses the order so that it faces down.
            if (y > 0) {
                for (uint32_t k : {centre, a, a + 1}) m.indices.push_back(k);
            } else {
                for (uint32_t k : {centre, a + 1, a}) m.indices.push_back(k);
            }
        }
    }
    return m;
}

MeshData Build(PrimitiveType t) {
    MeshData m;
    switch (t) {
        case PrimitiveType::Box:
            m = Box();
            break;
        case PrimitiveType::Sphere:
            m = Capsuloid(0.5f, 0);
            break;
        case PrimitiveType::Capsule:
            m = Capsuloid(0.5f, 0.5f);
            break;
        case PrimitiveType::Cylinder:
            m = Cylinder();
            break;
        case PrimitiveType::Plane:
            AddQuad(m, {0, 0, 0}, {5, 0, 0}, {0, 0, -5}, {0, 1, 0});
            break;
        case PrimitiveType::Quad:
            AddQuad(m, {0, 0, 0}, {-0.5f, 0, 0}, {0, 0.5f, 0}, {0, 0, -1});
            break;
    }
    m.ComputeBounds();
    return m;
}

}  // namespace

const MeshData& Primitive(PrimitiveType type) {
    // Entries must stand in the order of PrimitiveType, whose value is the index. The array lives
    // until the program ends, so callers may keep the reference.
    static const MeshData meshes[] = {Build(PrimitiveType::Box),     Build(PrimitiveType::Sphere),
                                      Build(PrimitiveType::Capsule), Build(PrimitiveType::Cylinder),
                                      Build(PrimitiveType::Plane),   Build(PrimitiveType::Quad)};
    return meshes[static_cast<int>(type)];
}

}  // namespace Engine
