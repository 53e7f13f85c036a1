#pragma once
#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

namespace Zub {

// Shows its label while the save file cannot be written: the progress is then only in memory,
// and the player should know before closing the game.
class SaveWarning : public Engine::Behaviour {
public:
    // The object to show (usually a child holding the text); inactive while everything is saved.
    Engine::Ref<Engine::SceneObject> label;

    void Start() override { Refresh(); }
    void LateUpdate() override { Refresh(); }

private:
    void Refresh();
};

}  // namespace Zub
