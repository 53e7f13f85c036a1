/*
 * Mirrors a Health's points on the Slider of its own object. OnEnable resolves the slider and
 * subscribes Refresh to PointsChanged, Start draws a full bar, and from then on each change
 * redraws value and tint until OnDisable unsubscribes.
 */
#include "src/gameplay/HealthBar.h"

#include <stdexcept>

#include "engine/core/SceneObject.h"
#include "engine/data/Register.h"

namespace Zub::Gameplay {

void HealthBar::OnEnable() {
    // Replaces whatever slider was assigned in the field.
    slider = GetComponent<Engine::Slider>();
    if (!slider)
        throw std::logic_error("HealthBar on " + GameObject().Name() + " has no Slider on its object");
    if (!targetHealth) throw std::logic_error("HealthBar on " + GameObject().Name() + " has no targetHealth");
    // Remembered apart from targetHealth, so reassigning that field while enabled still
    // unsubscribes from the right Health.
    subscribed_ = targetHealth;
    subscription_ = targetHealth->PointsChanged.Subscribe([this] { Refresh(); }, this);
}

void HealthBar::OnDisable() {
    if (Health* h = subscribed_.Get()) h->PointsChanged.Unsubscribe(subscription_);
    subscribed_ = nullptr;
    subscription_ = 0;
}

void HealthBar::Start() {
    if (!targetHealth || !slider) return;
    slider->SetMaxValue(targetHealth->MaxPoints());
    slider->SetValue(targetHealth->MaxPoints());
    if (Engine::Image* f = fill.Get()) f->color = gradient.Evaluate(1);
}

void HealthBar::Refresh() {
    if (!targetHealth || !slider) return;
    // A maximum changed without a refill raises no event, so it reaches the bar only with the next
    // change of points.
    slider->SetMaxValue(targetHealth->MaxPoints());
    slider->SetValue(targetHealth->CurrentPoints());
    if (Engine::Image* f = fill.Get()) f->color = gradient.Evaluate(slider->NormalizedValue());
}

ENGINE_REGISTER_COMPONENT(HealthBar, Engine::Behaviour)
    .Field("targetHealth", &HealthBar::targetHealth)
    .Field("gradient", &HealthBar::gradient)
    .Field("fill", &HealthBar::fill)
    .Field("slider", &HealthBar::slider);

}  // namespace Zub::Gameplay
