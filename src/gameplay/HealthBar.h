#pragma once
#include "engine/core/Event.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "src/gameplay/Gradient.h"
#include "src/gameplay/Health.h"

namespace Zub::Gameplay {

// A slider that shows a health's points, its fill tinted along a gradient by how full it is.
class HealthBar : public Engine::Behaviour {
public:
    Engine::Ref<Health> targetHealth;
    Gradient gradient;
    Engine::Ref<Engine::Image> fill;
    Engine::Ref<Engine::Slider> slider;

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Refresh();

private:
    Engine::Ref<Health> subscribed_;
    Engine::Event<>::Id subscription_ = 0;
};

}  // namespace Zub::Gameplay
