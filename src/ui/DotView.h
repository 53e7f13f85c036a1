#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/SceneObject.h"
#include "src/progression/TrackableValue.h"

namespace Zub::UI {

// One dot of a row: a filled and an empty look.
class Dot : public Engine::Behaviour {
public:
    Engine::Ref<Engine::SceneObject> _onBody;
    Engine::Ref<Engine::SceneObject> _offBody;
    float _timeSinceStart = 0;

    void Start() override;
    // Shows one look and punches it, on every set once the dot has been up for a moment.
    void SetIsFilled(bool filled);
};

// A small count shown as a row of dots; a count beyond the row fills every dot.
class DotView : public Engine::Behaviour {
public:
    std::vector<Engine::Ref<Dot>> _dots;

    virtual Databases::TrackableValue<int>* Trackable() = 0;

    void OnEnable() override;
    void OnDisable() override;
    void Redraw(int count);

private:
    Databases::TrackableValue<int>* _trackable = nullptr;
    Engine::Event<int>::Id _subscription = 0;
};

}  // namespace Zub::UI
