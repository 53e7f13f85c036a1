#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"

class Gatherer;

// Shows the load of the gatherer it sits on (or under).
class GatheredText : public Engine::Behaviour {
public:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    Engine::Ref<Engine::Behaviour> _text;
    Engine::Ref<Gatherer> _gatherer;
    Engine::Event<int>::Id _subscription = 0;
};
