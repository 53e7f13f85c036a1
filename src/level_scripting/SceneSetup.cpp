/*
 * Gathers small independent scene pieces: a countdown label, a camera's depth texture switch, a
 * bullet that flies and expires, and three tween descriptions. The components act through Start,
 * Update or registered operations. Play on a description changes nothing in it: it builds a new
 * tween on the given transform and returns the handle, so one description can serve several
 * targets.
 */
#include "src/level_scripting/SceneSetup.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Register.h"
#include "engine/data/SceneLoader.h"
#include "engine/tween/Tweens.h"
#include "src/utilities/AppOf.h"

// The label stays hidden until EnableCountdownText is called.
void UiManageMain::Start() { DisableCountdownText(); }

void UiManageMain::EnableCountdownText() {
    // Switches the label's whole scene object, not just the text, so other components on it go
    // along.
    if (Engine::Text* t = countdownText.Get()) t->GameObject().SetActive(true);
}

void UiManageMain::DisableCountdownText() {
    if (Engine::Text* t = countdownText.Get()) t->GameObject().SetActive(false);
}

void UiManageMain::SetCoundownTextTo(float f) {
    // A very large float prints longer than this; snprintf then cuts the text to 31 characters and
    // still terminates it.
    char buffer[32];
    // Halves round away from zero (2.25 shows as "2.3"), as players read a countdown.
    std::snprintf(buffer, sizeof buffer, "%.1f", std::round(static_cast<double>(f) * 10) / 10);
    if (Engine::Text* t = countdownText.Get()) t->SetText(buffer);
}

void DepthTexture::Start() {
    // Replaces any camera set in the field with the one on this object; without one, nothing is
    // switched.
    cam = GetComponent<Engine::Camera>();
    if (Engine::Camera* c = cam.Get()) c->depthTexture = true;
}

// The lifetime is fixed at 2 seconds, so speed decides the reach: speed 1 covers about 40 units.
void BulletMover::Start() { Engine::Destroy(&GameObject(), 2.0f); }

void BulletMover::Update() {
    Engine::Transform& t = GetTransform();
    // The fixed 20 scales the authored speed, so speed 3 moves 60 units a second. Frame time keeps
    // that the same at any frame rate.
    const float step = speed * Zub::Utilities::AppOf(*this).DeltaTime() * 20;
    // The rotation is read each frame, so turning the bullet in flight bends its path.
    t.SetPosition(t.Position() + (t.Rotation() * Engine::Vector3::Forward()) * step);
}

namespace Utilities {

Engine::TweenHandle Move::Play(Engine::Transform& target) const {
    // With isRelative set, `to` is an offset from the start: (0, 2, 0) from (1, 0, 0) ends at (1,
    // 2, 0).
    return Engine::Tweens::Move(target, to, duration).SetRelative(isRelative).SetEase(ease);
}

Engine::TweenHandle Scale::Play(Engine::Transform& target) const {
    return Engine::Tweens::Scale(target, to, duration).SetRelative(isRelative).SetEase(ease);
}

Engine::TweenHandle Rotation::Play(Engine::Transform& target) const {
    // isLocal chooses between turning against the parent and turning in world space; the relative
    // and ease settings apply to both.
    auto tween = isLocal ? Engine::Tweens::LocalRotate(target, to, duration)
                         : Engine::Tweens::Rotate(target, to, duration);
    return tween.SetRelative(isRelative).SetEase(ease);
}

}  // namespace Utilities

ENGINE_REGISTER_COMPONENT(UiManageMain, Engine::Behaviour)
    .Field("countdownText", &UiManageMain::countdownText)
    .Operation("EnableCountdownText", &UiManageMain::EnableCountdownText)
    .Operation("DisableCountdownText", &UiManageMain::DisableCountdownText)
    .Operation("SetCoundownTextTo", &UiManageMain::SetCoundownTextTo);
ENGINE_REGISTER_COMPONENT(DepthTexture, Engine::Behaviour).Field("cam", &DepthTexture::cam);
ENGINE_REGISTER_COMPONENT(BulletMover, Engine::Behaviour).Field("speed", &BulletMover::speed);
ENGINE_REGISTER_RECORD(Utilities::Move)
    .Field("to", &Utilities::Move::to)
    .Field("duration", &Utilities::Move::duration)
    .Field("ease", &Utilities::Move::ease)
    .Field("isRelative", &Utilities::Move::isRelative);
ENGINE_REGISTER_RECORD(Utilities::Scale)
    .Field("to", &Utilities::Scale::to)
    .Field("duration", &Utilities::Scale::duration)
    .Field("ease", &Utilities::Scale::ease)
    .Field("isRelative", &Utilities::Scale::isRelative);
ENGINE_REGISTER_RECORD(Utilities::Rotation)
    .Field("to", &Utilities::Rotation::to)
    .Field("duration", &Utilities::Rotation::duration)
    .Field("ease", &Utilities::Rotation::ease)
    .Field("isRelative", &Utilities::Rotation::isRelative)
    .Field("isLocal", &Utilities::Rotation::isLocal);
