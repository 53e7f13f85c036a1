#pragma once
#include <string>
#include <vector>

#include "engine/render/MeshRenderer.h"

namespace Engine {

class Transform;

// A mesh with numbered shapes (faces of a mask, say) mixed in by weights from 0 to 100. The
// renderer draws the primitive; the weights are kept here for it and for animation clips.
class BlendShapeMesh : public MeshRenderer {
public:
    // One name per shape; the index in this list is the shape's number.
    std::vector<std::string> blendShapes;

    int BlendShapeCount() const { return static_cast<int>(blendShapes.size()); }
    const std::string& GetBlendShapeName(int index) const;
    // -1 when no shape has that name.
    int GetBlendShapeIndex(const std::string& name) const;

    // The weight is clamped to 0..100; an index outside the shapes throws std::out_of_range.
    void SetBlendShapeWeight(int index, float weight);
    float GetBlendShapeWeight(int index) const;
    const std::vector<float>& Weights() const;
    void SetWeights(const std::vector<float>& weights);

    // The first one on the transform's object or its descendants (depth first, self first).
    static BlendShapeMesh* FindInChildren(const Transform& root, bool includeInactive = false);

private:
    void CheckIndex(int index) const;
    // Sized to the shape list on access; shapes added later start at 0.
    mutable std::vector<float> weights_;
};

}  // namespace Engine
