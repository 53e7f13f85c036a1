/*
 * Keeps an object's points and carries out its death. Awake fills the points and collects the
 * renderers that the blink and the grey fade later tint. A hit lowers the points, tells the
 * listeners, and then either shows the damage or raises Died and runs one of three deaths. The
 * immediate death destroys the object at once, the grey one reaches the same step after a delay
 * and a shrink, and the ragdoll one hands over to RagdollOperations.
 */
#include "src/gameplay/Health.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/core/Application.h"
#include "engine/data/Register.h"
#include "engine/data/SceneLoader.h"
#include "engine/tween/Tweens.h"
#include "src/core/GameplaySettings.h"
#include "src/gameplay/RagdollOperations.h"
#include "src/utilities/AppOf.h"
#include "src/utilities/GameplaySugar.h"

namespace Zub::Gameplay {

void Health::Awake() {
    SetCurrent(_maxPoints);
    PointsChanged.Invoke();
    _renderer = ChildrenGet<Engine::MeshRenderer>();
    _renderers.clear();
    for (Engine::MeshRenderer* r : ChildrenGets<Engine::MeshRenderer>()) _renderers.emplace_back(r);
}

// Raises no event itself: each caller invokes PointsChanged afterwards, and a new caller must do
// the same or listeners keep showing the old value.
void Health::SetCurrent(float points) {
    _currentPoints = points;
    _debugCurrentPoints = points;
}

void Health::ApplyDamage(Engine::SceneObject* attacker, float damagePoints) {
    // Checked before the dead test, so a blow of zero or less throws even on a dead object.
    if (damagePoints <= 0) throw std::invalid_argument(kDamageNotPositive);
    if (_currentPoints <= 0) return;
    // Not clamped at zero: 30 points minus a blow of 100 leaves -70, which is also what the report
    // carries.
    SetCurrent(_currentPoints - damagePoints);
    PointsChanged.Invoke();
    // Set after PointsChanged but before Died and Damaged, so only listeners of the latter two can
    // read this hit's attacker from LastAttacker.
    _lastAttacker = attacker;
    if (_currentPoints <= 0) {
        Report(true);
        Died.Invoke();
        if (_isRagdollDeath)
            DieRagdoll();
        else if (_isGrayOnDie)
            DieGray();
        else
            DieImmediately();
        // A lethal hit stops here: no hit effect, no blink and no Damaged event.
        return;
    }
    Report(false);
    SpawnEffect(_hitEffect);
    if (_isBlinkOnDamage) Blink();
    Damaged.Invoke();
}

void Health::Heal(float healPoints) {
    if (healPoints <= 0) throw std::invalid_argument(kHealNotPositive);
    // The larger on purpose: a heal tops the object up to at least its maximum.
    const float healed = _currentPoints + healPoints;
    // With a maximum of 100, healing 20 at 30 points gives 100, and healing 20 at 90 gives 110.
    SetCurrent(healed > _maxPoints ? healed : _maxPoints);
    PointsChanged.Invoke();
}

void Health::SetMaxPoints(float newMaxPoints, bool needRefill) {
    if (newMaxPoints <= 0) throw std::invalid_argument(kMaxNotPositive);
    _maxPoints = newMaxPoints;
    // Without a refill the current points stay as they are, even above a lowered maximum, and no
    // event is raised.
    if (!needRefill) return;
    SetCurrent(newMaxPoints);
    PointsChanged.Invoke();
}

void Health::SpawnEffect(const Engine::Ref<Engine::Prefab>& effect) {
    if (!effect) return;
    Engine::Instantiate(*effect, GetTransform().Position(), GetTransform().Rotation());
}

void Health::Blink() {
    for (auto& ref : _renderers) {
        Engine::MeshRenderer* r = ref.Get();
        if (!r) continue;
        Engine::Tweens::Color([r] { return r->color; }, [r](Engine::Color c) { r->color = c; },
                              Engine::Color::White(), kBlinkDuration)
            .SetLoops(2, Engine::LoopType::Yoyo)
            .SetTarget(static_cast<const Engine::Object*>(r));
    }
}

void Health::DieImmediately() {
    SpawnEffect(_deathEffect);
    Engine::Destroy(&GameObject());
}

void Health::DieGray() {
    const Core::GameplaySettings* settings = Core::GameplaySettings::Instance();
    const Engine::Color gray = settings ? settings->grayDeathColor : Engine::Color::Grey();
    const float fade = settings ? settings->grayDeathDuration : 0;
    // Counted from the same moment as the fade, not after it: with a fade of 1 and a lifetime of
    // 3, the shrink begins at about 3 and the object goes 0.3 later, when its death effect
    // appears.
    const float lifetime = settings ? settings->grayCorpseLifetime : 0;
    for (auto& ref : _renderers) {
        Engine::MeshRenderer* r = ref.Get();
        if (!r) continue;
        Engine::Tweens::Color([r] { return r->color; }, [r](Engine::Color c) { r->color = c; }, gray, fade)
            .SetTarget(static_cast<const Engine::Object*>(r));
    }
    // The object may be destroyed during the wait or the shrink, so both callbacks hold a Ref and
    // test it instead of using this.
    Engine::Ref<Health> self = this;
    Utilities::GameplaySugar::AfterCall(lifetime, [self] {
        if (!self) return;
        Engine::Tweens::Scale(self->GetTransform(), 0.0f, 0.3f).OnComplete([self] {
            if (self) self->DieImmediately();
        });
    });
}

// Needs both a ragdoll below the object and a living attacker to push away from. Nothing here
// spawns the death effect or destroys the object.
void Health::DieRagdoll() {
    auto* ragdoll = ChildrenGet<RagdollOperations>();
    if (!ragdoll)
        throw std::logic_error("Ragdoll death of " + GameObject().Name() + " without a RagdollOperations");
    Engine::SceneObject* attacker = _lastAttacker.Get();
    if (!attacker) throw std::logic_error("Ragdoll death of " + GameObject().Name() + " without an attacker");
    ragdoll->PushAway(&attacker->GetTransform());
}

void Health::Report(bool died) const {
    Engine::Application* app = Engine::Application::TryOf(GetScene());
    if (!app) return;
    app->Report("health", {{"object", GameObject().Name()}, {"points", _currentPoints}, {"died", died}});
}

ENGINE_REGISTER_COMPONENT(Health, Core::SmartScript)
    .Field("_maxPoints", &Health::_maxPoints)
    .Field("_isBlinkOnDamage", &Health::_isBlinkOnDamage)
    .Field("_isGrayOnDie", &Health::_isGrayOnDie)
    .Field("_isRagdollDeath", &Health::_isRagdollDeath)
    .Field("_hitEffect", &Health::_hitEffect)
    .Field("_deathEffect", &Health::_deathEffect);

}  // namespace Zub::Gameplay

namespace Zub {
ENGINE_REGISTER_ASSET(HealthData, Engine::Asset).Field("maxPoints", &HealthData::maxPoints);
}  // namespace Zub
