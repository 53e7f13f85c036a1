#pragma once
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"

// After a delay, sets one parameter of an animation controller: a trigger, a bool or a float.
class ObjAnimTrigger : public Engine::Behaviour {
public:
    enum class TriggerType { Trigger = 0, Bool = 1, Float = 2 };

    Engine::Ref<Engine::Animator> anim;
    TriggerType triggerType = TriggerType::Trigger;
    std::string trigger;
    bool onOff = false;
    float floatVal = 0;

    void AnimTriggerHappen(float delay);
};
