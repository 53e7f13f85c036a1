/*
 * Launches pooled coins across the screen toward the money bar in two independent ways. A bunch
 * runs as routines: one parent starts a flight per coin, waits out the longest possible flight and
 * then calls back, while each flight bursts outward and then homes in on the icon. A single spawn
 * has no routine here: it starts two tweens and hands them to the coin's FlyingUIPoolMember. The
 * counted spawn repeats that and schedules one money change. Both ways take the coin prefab from
 * the default spawn settings and look for missing scene parts before launching.
 */
#include "src/ui/FlyingUISpawner.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/Application.h"
#include "engine/core/Scene.h"
#include "engine/data/Register.h"
#include "engine/tween/Tweens.h"
#include "src/animation/PunchAnimation.h"
#include "src/core/BunchFlyingUIData.h"
#include "src/core/CommonGameplayFacade.h"
#include "src/effects/DHaptic.h"
#include "src/gameplay/PoolHub.h"
#include "src/progression/GameProgressionDatabase.h"
#include "src/ui/FlyingUIPoolMember.h"
#include "src/utilities/DMath.h"

namespace Zub::Core {

FlyingUISpawner* CommonGameplayFacade::_flyingSpawner() { return Singleton<FlyingUISpawner>(); }

}  // namespace Zub::Core

namespace Zub {

using Utilities::DMath;

namespace {
// Looked up afresh by the bunch and by each of its flights; an unset asset throws here instead of
// being dereferenced.
UI::BunchFlyingUIData& BunchData() {
    UI::BunchFlyingUIData* data = Core::CoreSettings::Current().defaultBunchData.Get();
    if (!data) throw std::runtime_error("CoreSettings: defaultBunchData is not set");
    return *data;
}
PoolHub& Hub() {
    PoolHub* hub = Core::CommonGameplayFacade::_poolHub();
    if (!hub) throw std::runtime_error("FlyingUISpawner: the scene has no PoolHub for the coins");
    return *hub;
}
Engine::Vector3 Uniform(float s) { return {s, s, s}; }
}  // namespace

void FlyingUISpawner::Awake() { FindParts(); }

void FlyingUISpawner::FindParts() {
    Engine::Scene& scene = GetScene();
    // Authored references win, since the scene is searched just for those still empty. The icon
    // has to be resolved before its punch, which is read from the icon's object.
    if (!_camera) _camera = scene.FindFirst<Engine::Camera>();
    if (!_coinIcon) _coinIcon = scene.FindFirst<FlyingUIIcon>();
    if (!_coinIconPunch && _coinIcon) _coinIconPunch = _coinIcon->GameObject().GetComponent<PunchAnimation>();
}

void FlyingUISpawner::SpawnBunch(Engine::Vector3 screenPoint, std::function<void()> onComplete) {
    FindParts();
    Engine::StartRoutine(*this, BunchRoutine(screenPoint, std::move(onComplete)),
                         Engine::RoutineStop::OnDestroy);
}

// Both parameters are taken by value: the coroutine resumes after SpawnBunch has returned, when
// references to the caller's arguments could dangle.
Engine::Routine FlyingUISpawner::BunchRoutine(Engine::Vector3 screenPoint, std::function<void()> onComplete) {
    UI::BunchFlyingUIData& data = BunchData();
    const int count = DMath::RandomInt(data.count);
    DHaptic::Haptic(data.hapticDuration, data.hapticAmplitude);
    // Whole radians rather than degrees: the coins scatter all round the circle.
    const int step = count > 0 ? 180 / count : 0;
    for (int i = 0; i < count; ++i) {
        const float angle = static_cast<float>(i * step);
        BunchCoinStarted.Invoke(angle);
        // Every coin gets its own routine, so the flights overlap and each draws its own distance,
        // scales and durations.
        Engine::StartRoutine(*this, CoinFlight(screenPoint, angle), Engine::RoutineStop::OnDestroy);
    }
    // Waits for the upper bound, not for the coins themselves: with ranges 0.2 to 0.4 and 0.5 to
    // 0.8 the callback comes after 1.2 seconds, even if every coin drew less. Taking the larger
    // component also covers a range authored back to front.
    co_await Engine::Seconds(std::max(data.sizeUpDuration.x, data.sizeUpDuration.y) +
                             std::max(data.afterMoveDuration.x, data.afterMoveDuration.y));
    if (onComplete) onComplete();
}

Engine::Routine FlyingUISpawner::CoinFlight(Engine::Vector3 screenPoint, float angle) {
    UI::BunchFlyingUIData& data = BunchData();
    Gameplay::FlyingUISpawnSettings* settings = _defaultSpawnSettings.Get();
    if (!settings || !settings->prefab)
        throw std::runtime_error("FlyingUISpawner: no coin kind in the default spawn settings");
    Engine::Ref<Engine::SceneObject> coin = Hub().Spawn(settings->prefab.Get(), screenPoint);

    const float distance = DMath::RandomFloat(data.sizeUpAmplitude);
    const float burst = DMath::RandomFloat(data.sizeUpDuration);
    Engine::Transform& t = coin->GetTransform();
    Engine::Tweens::Scale(t, Uniform(DMath::RandomFloat(data.sizeUpScale)), burst)
        .SetEase(Engine::Ease::InOutSine);
    // The offset is relative to the spawn point. With 7 coins the step is 25, so the second coin
    // has angle 25 radians and, at distance 100, moves by about (99.1, -13.2).
    Engine::Tweens::Move(t, {std::cos(angle) * distance, std::sin(angle) * distance, 0}, burst)
        .SetRelative()
        .SetEase(Engine::Ease::InOutSine);
    // The second pair of tweens drives the same scale and position, so it starts after the burst's
    // time has passed.
    co_await Engine::Seconds(burst);

    // The coin may have gone during the wait; its flight then ends without a punch or a haptic.
    if (!coin) co_return;
    const float flight = DMath::RandomFloat(data.afterMoveDuration);
    Engine::Transform& moving = coin->GetTransform();
    // Starting from the current position keeps the coin's own z, and without an icon the coin
    // stays where the burst left it and just rescales.
    Engine::Vector3 to = moving.Position();
    if (FlyingUIIcon* icon = _coinIcon.Get()) {
        to.x = icon->GetTransform().Position().x;
        to.y = icon->GetTransform().Position().y;
    }
    Engine::Tweens::Scale(moving, Uniform(DMath::RandomFloat(data.afterMoveScale)), flight)
        .SetEase(Engine::Ease::InOutSine);
    Engine::Tweens::Move(moving, to, flight).SetEase(Engine::Ease::InOutSine);
    co_await Engine::Seconds(flight);

    if (PunchAnimation* punch = _coinIconPunch.Get()) punch->Restart();
    DHaptic::Haptic(data.hapticDuration, data.hapticAmplitude);
}

void FlyingUISpawner::Spawn(Engine::Vector3 from, bool isPositionUI,
                            Gameplay::FlyingUISpawnSettings* settings) {
    Gameplay::FlyingUISpawnSettings* kind = _defaultSpawnSettings.Get();
    if (!kind || !kind->prefab)
        throw std::runtime_error("FlyingUISpawner: no coin kind in the default spawn settings");
    // Null settings fall back to the default ones. Given settings change placement, motion and
    // what is passed to the coin, but not the prefab.
    if (!settings) settings = kind;
    FindParts();
    const Utils::FlyingUISettings& look = Core::CoreSettings::Current().flyingUISettings;

    Engine::SceneObject* coin = Hub().Spawn(kind->prefab.Get(), Engine::Vector3{});
    // The tweens work in screen space, so a world point is projected first; an interface point is
    // used as it is.
    if (!isPositionUI && _camera) from = _camera->WorldToScreenPoint(from);
    // Both axes draw from the same range, and the sign is drawn separately: with a range of 10 to
    // 30, a draw of 20 and a sign of -1 put the coin 20 to the left. No coin lands closer than 10
    // on either axis.
    const float a = DMath::RandomFloat(settings->amplitude);
    const float b = DMath::RandomFloat(settings->amplitude);
    Engine::Transform& t = coin->GetTransform();
    t.SetPosition({from.x + settings->swift.x + a * static_cast<float>(DMath::RandomSign()),
                   from.y + settings->swift.y + b * static_cast<float>(DMath::RandomSign()),
                   from.z + settings->swift.z});
    // A pooled coin may still carry the scale of an earlier flight, so it is reset before the
    // scale tween starts.
    t.SetLocalScale(Uniform(look.startScale));
    Engine::TweenHandle scale =
        Engine::Tweens::Scale(t, look.endScale, look.animationsDuration).SetEase(look.animationEase);
    Engine::TweenHandle move;
    if (settings->isRainAnimation) {
        // A relative move with zero x and z: the coin travels vertically from its scattered start.
        move =
            Engine::Tweens::Move(t, {0, DMath::RandomFloat(look.rainAmplitude), 0}, look.animationsDuration)
                .SetRelative();
    } else {
        FlyingUIIcon* icon = _coinIcon.Get();
        // The icon's position is read once, at launch. Without an icon the target is the coin's
        // own position, so it just scales in place.
        move = Engine::Tweens::Move(t, icon ? icon->GetTransform().Position() : t.Position(),
                                    look.animationsDuration);
    }
    move.SetEase(look.animationEase);
    if (auto* member = coin->GetComponent<FlyingUIPoolMember>())
        member->OnStartMove(scale, move, look.animationsDuration, _coinIcon.Get(), settings);
}

void FlyingUISpawner::Spawn(Engine::Vector3 from, int count, bool isPositionUI,
                            Gameplay::FlyingUISpawnSettings* settings) {
    for (int i = 0; i < count; ++i) Spawn(from, isPositionUI, settings);
    // Real time: a stream that pays while the game is paused still pays.
    Engine::Tweens::DelayedCall(
        Core::CoreSettings::Current().flyingUISettings.updateMoneyDbDelay,
        [count] {
            // The whole amount goes in as one write: 5 coins turn 20 into 25. The database is
            // looked up when the delay ends, and the callback captures just the count, so it does
            // not depend on the spawner still existing.
            if (auto* db = Core::CommonGameplayFacade::_db())
                db->Money.SetValue(db->Money.Value() + static_cast<float>(count));
        },
        true);
}

}  // namespace Zub

ENGINE_REGISTER_ASSET(Zub::Gameplay::FlyingUISpawnSettings, Engine::Asset)
    .Field("prefab", &Zub::Gameplay::FlyingUISpawnSettings::prefab)
    .Field("amplitude", &Zub::Gameplay::FlyingUISpawnSettings::amplitude)
    .Field("swift", &Zub::Gameplay::FlyingUISpawnSettings::swift)
    .Field("moneyAddPerEach", &Zub::Gameplay::FlyingUISpawnSettings::moneyAddPerEach)
    .Field("needMoneyChange", &Zub::Gameplay::FlyingUISpawnSettings::needMoneyChange)
    .Field("isRainAnimation", &Zub::Gameplay::FlyingUISpawnSettings::isRainAnimation);

// FindParts can fill the last three when they are left empty; _defaultSpawnSettings has no such
// search, and spawning a coin without it throws.
ENGINE_REGISTER_COMPONENT(Zub::FlyingUISpawner, Zub::Core::SmartScript)
    .Field("_defaultSpawnSettings", &Zub::FlyingUISpawner::_defaultSpawnSettings)
    .Field("_camera", &Zub::FlyingUISpawner::_camera)
    .Field("_coinIcon", &Zub::FlyingUISpawner::_coinIcon)
    .Field("_coinIconPunch", &Zub::FlyingUISpawner::_coinIconPunch);
