#pragma once
#include "engine/core/Component.h"

// Writes "LEVEL n" for the level template this scene load built.
class LevelNumberLabel : public Engine::Behaviour {
public:
    // Any component on the label's object.
    Engine::Ref<Engine::Component> label;

    void Start() override;
};
