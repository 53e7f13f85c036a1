#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/render/LineRenderer.h"

// Draws a line through a set of objects, following them as they move.
class LineRendererFromGos : public Engine::Behaviour {
public:
    std::vector<Engine::Ref<Engine::SceneObject>> pointGos;
    Engine::Ref<Engine::LineRenderer> lineRenderer;

    void UpdateTheLineRendPoints();

    void Start() override;
    void Update() override { UpdateTheLineRendPoints(); }
};
