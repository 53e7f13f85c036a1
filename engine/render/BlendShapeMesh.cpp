/*
 * Holds a weight for each named shape and keeps the two lists in step on demand. The public name
 * list can change without notice, so the indexed accessors check against its present size and then
 * reach the weights through Weights(), which resizes them.
 */
#include "engine/render/BlendShapeMesh.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/SceneObject.h"
#include "engine/data/Register.h"

namespace Engine {

void BlendShapeMesh::CheckIndex(int index) const {
    if (index < 0 || index >= BlendShapeCount())
        throw std::out_of_range("blend shape " + std::to_string(index) + " of '" + GameObject().Name() +
                                "' (" + std::to_string(BlendShapeCount()) + " shapes)");
}

const std::string& BlendShapeMesh::GetBlendShapeName(int index) const {
    CheckIndex(index);
    return blendShapes[static_cast<size_t>(index)];
}

int BlendShapeMesh::GetBlendShapeIndex(const std::string& name) const {
    auto it = std::find(blendShapes.begin(), blendShapes.end(), name);
    return it == blendShapes.end() ? -1 : static_cast<int>(it - blendShapes.begin());
}

void BlendShapeMesh::SetBlendShapeWeight(int index, float weight) {
    CheckIndex(index);
    // Called for its resizing: weights_ may still be shorter than the shape list, and the write
    // below would land past its end.
    Weights();
    weights_[static_cast<size_t>(index)] = std::clamp(weight, 0.0f, 100.0f);
}

float BlendShapeMesh::GetBlendShapeWeight(int index) const {
    CheckIndex(index);
    return Weights()[static_cast<size_t>(index)];
}

const std::vector<float>& BlendShapeMesh::Weights() const {
    // Weights go by position, not by name: removing the first shape's name gives its weight to the
    // next shape and drops the last weight.
    weights_.resize(blendShapes.size(), 0.0f);
    return weights_;
}

void BlendShapeMesh::SetWeights(const std::vector<float>& weights) {
    // Not cut to the shape count here: data may give the weights before the shapes.
    weights_.clear();
    // The same limits as SetBlendShapeWeight, so loaded data cannot bypass them: 130 is stored as
    // 100.
    for (float w : weights) weights_.push_back(std::clamp(w, 0.0f, 100.0f));
}

BlendShapeMesh* BlendShapeMesh::FindInChildren(const Transform& root, bool includeInactive) {
    return root.GameObject().GetComponentInChildren<BlendShapeMesh>(includeInactive);
}

ENGINE_REGISTER_COMPONENT(Engine::BlendShapeMesh, Engine::MeshRenderer)
    .Field("blendShapes", &BlendShapeMesh::blendShapes)
    .Property("weights", &BlendShapeMesh::Weights, &BlendShapeMesh::SetWeights);

}  // namespace Engine
