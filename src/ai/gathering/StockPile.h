#pragma once
#include "engine/anim/Animator.h"
#include "engine/core/Component.h"

// Where gatherers bring their loads: counts the units, shows "count/max" on a label kept over
// the pile on screen, and drives the animator's fill parameter.
class StockPile : public Engine::Behaviour {
public:
    static const int Pct;

    Engine::Ref<Engine::Behaviour> _stockpileText;
    int _maxHeld = 2000;

    void Add();
    int Count() const { return _gathered; }

    void Awake() override;
    void OnEnable() override;
    void LateUpdate() override;

private:
    Engine::Ref<Engine::Animator> _animator;
    int _gathered = 0;
};
