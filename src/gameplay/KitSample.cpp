/*
 * Drives a small shooting scene with three independent behaviours. The gun waits for its next shot
 * time, turns to a living target and launches a pooled bullet. The director listens to the Died
 * event of its targets, counts, updates the label and triggers slow motion. The flash shrinks and
 * removes itself over the same lifetime.
 */
#include "src/gameplay/KitSample.h"

#include <string>

#include "engine/core/Application.h"
#include "engine/data/Register.h"
#include "engine/data/SceneLoader.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/Tweens.h"
#include "src/gameplay/HealthSugar.h"
#include "src/gameplay/PoolHub.h"
#include "src/utilities/AppOf.h"
#include "src/utilities/DTime.h"
#include "src/utilities/LazySugar.h"

namespace Zub::Gameplay {

void KitGun::Start() { nextShot_ = Zub::Utilities::AppOf(*this).Time() + _firstShot; }

Health* KitGun::NextTarget() const {
    // List order decides, not distance: the gun stays on one target until it dies, and returns to
    // an earlier one that is revived.
    for (const auto& t : _targets)
        if (t && !t->IsDead()) return t.Get();
    return nullptr;
}

void KitGun::Update() {
    Engine::Application& app = Zub::Utilities::AppOf(*this);
    if (app.Time() < nextShot_ || !_bullet) return;
    Health* target = NextTarget();
    if (!target) return;
    // Counted from the current time, so a late frame is not caught up: a shot due at 3.0 but fired
    // at 3.02 puts the next at 4.02 with a delay of 1. With no living target this is not reached,
    // and the gun stays ready to fire.
    nextShot_ = app.Time() + _delayBetweenShots;
    const Engine::Vector3 aim = target->GetTransform().Position() + Engine::Vector3{0, _aimHeight, 0};
    Engine::Transform& self = GetTransform();
    const Engine::Vector3 direction = (aim - self.Position()).Normalized();
    self.SetRotation(Engine::Quaternion::LookRotation(direction));
    PoolHub* pools = Utilities::LazySugar::FindLazy<PoolHub>(GetScene());
    if (!pools) return;
    // Starts half a unit along the aim, ahead of the gun's own position.
    Engine::SceneObject* bullet = pools->Spawn(_bullet.Get(), self.Position() + direction * 0.5f);
    bullet->GetTransform().SetRotation(self.Rotation());
    if (auto* rb = bullet->GetComponent<Engine::Rigidbody>()) rb->SetVelocity(direction * _speed);
    ++shots_;
}

void KitDirector::Start() {
    for (auto& t : _targets) {
        if (!t) continue;
        auto id = t->Died.Subscribe([this] {
            ++kills_;
            Show();
            Utilities::DTime::SlowMo();
        });
        // The handler captures this, so the id is kept with its Health for OnDestroy to
        // unsubscribe before the director goes away.
        subscriptions_.emplace_back(t, id);
    }
    Show();
}

void KitDirector::OnDestroy() {
    for (auto& [health, id] : subscriptions_)
        if (health) health->Died.Unsubscribe(id);
    subscriptions_.clear();
}

void KitDirector::Show() {
    Engine::Text* label = _label.Get();
    if (!label) return;
    const int total = static_cast<int>(_targets.size());
    label->text = kills_ >= total ? "ALL KNOCKED OUT!"
                                  : "KNOCKED OUT " + std::to_string(kills_) + " / " + std::to_string(total);
}

void KitFlash::Start() {
    Engine::Tweens::Scale(GetTransform(), 0.0f, _lifetime);
    // Looks for a Health on this object only; without one, the flash is simply destroyed when the
    // shrink is due to end.
    Utilities::HealthSugar::KillSelf(&GameObject(), _lifetime, false);
}

ENGINE_REGISTER_COMPONENT(KitGun, Engine::Behaviour)
    .Field("_bullet", &KitGun::_bullet)
    .Field("_targets", &KitGun::_targets)
    .Field("_speed", &KitGun::_speed)
    .Field("_firstShot", &KitGun::_firstShot)
    .Field("_delayBetweenShots", &KitGun::_delayBetweenShots)
    .Field("_aimHeight", &KitGun::_aimHeight);
ENGINE_REGISTER_COMPONENT(KitDirector, Engine::Behaviour)
    .Field("_targets", &KitDirector::_targets)
    .Field("_label", &KitDirector::_label);
ENGINE_REGISTER_COMPONENT(KitFlash, Engine::Behaviour).Field("_lifetime", &KitFlash::_lifetime);

}  // namespace Zub::Gameplay
