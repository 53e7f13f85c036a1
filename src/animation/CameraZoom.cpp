/*
 * Animates the distance of a virtual camera in two ways. The hub keeps the distance as the local x
 * of a child node: Start creates the node, AddRelativeZoom moves it, and Write copies its x to the
 * camera. The other component tweens the distance itself to an absolute value, once.
 */
#include "src/animation/CameraZoom.h"

#include "engine/core/SceneObject.h"
#include "engine/data/Register.h"
#include "engine/tween/Tweens.h"

namespace Zub {

void AnimatedZoomHub::Start() {
    _transposer = GetComponent<Engine::VirtualCamera>();
    Engine::SceneObject* node = GetScene().CreateObject("VirtualBlendable", &GameObject());
    _virtualBlendable = &node->GetTransform();
    const float distance = _transposer ? _transposer->Framing().cameraDistance : 0.0f;
    // Starting from the camera's present distance keeps the first Write from making the view jump.
    node->GetTransform().SetLocalPosition({distance, 0, 0});
    // Has to come last, because AddRelativeZoom does nothing until the node exists.
    if (_playAtStart) AddRelativeZoom(_to, _duration);
}

// The step is an offset, not a target: from a distance of 10, overlapping steps of 3 and -1 end at
// 12.
void AnimatedZoomHub::AddRelativeZoom(float to, float duration) {
    if (Engine::Transform* node = _virtualBlendable.Get())
        Engine::Tweens::BlendableLocalMoveBy(*node, {to, 0, 0}, duration).SetEase(_ease);
}

void AnimatedZoomHub::Write() {
    Engine::VirtualCamera* vcam = _transposer.Get();
    Engine::Transform* node = _virtualBlendable.Get();
    // Overwrites the distance on each write, so a value set on the camera by other code does not
    // last while the hub runs.
    if (vcam && node) vcam->Framing().cameraDistance = node->LocalPosition().x;
}

void AnimatedZoomHub::Update() {
    // The three callbacks test the same setting, so no more than one of them writes.
    if (_updateType == Common::UpdateType::Update) Write();
}
void AnimatedZoomHub::FixedUpdate() {
    if (_updateType == Common::UpdateType::FixedUpdate) Write();
}
void AnimatedZoomHub::LateUpdate() {
    if (_updateType == Common::UpdateType::LateUpdate) Write();
}

void CameraDistanceAnimation::Start() { Engine::StartRoutine(*this, Run()); }

Engine::Routine CameraDistanceAnimation::Run() {
    _transposer = GetComponent<Engine::VirtualCamera>();
    if (_startDelay < 0) co_return;
    co_await Engine::Seconds(_startDelay);
    // The lambdas capture this Ref and not the component, so the tween does not touch the
    // component's members while it runs. Both check the camera on each call, since it may go away
    // before the tween ends.
    Engine::Ref<Engine::VirtualCamera> cam = _transposer;
    if (!cam) co_return;
    Engine::Tweens::To([cam] { return cam ? cam->framing.cameraDistance : 0.0f; },
                       [cam](float v) {
                           if (cam) cam->framing.cameraDistance = v;
                       },
                       _to, _duration)
        .SetEase(_ease);
}

}  // namespace Zub

ENGINE_REGISTER_COMPONENT(Zub::AnimatedZoomHub, Zub::Core::SmartScript)
    .Field("_ease", &Zub::AnimatedZoomHub::_ease)
    .Field("_updateType", &Zub::AnimatedZoomHub::_updateType)
    .Field("_to", &Zub::AnimatedZoomHub::_to)
    .Field("_duration", &Zub::AnimatedZoomHub::_duration)
    .Field("_playAtStart", &Zub::AnimatedZoomHub::_playAtStart)
    .Operation("AddRelativeZoom", &Zub::AnimatedZoomHub::AddRelativeZoom)
    .Operation("PlayBuiltInZoom", &Zub::AnimatedZoomHub::PlayBuiltInZoom);
ENGINE_REGISTER_COMPONENT(Zub::CameraDistanceAnimation, Zub::Core::SmartScript)
    .Field("_startDelay", &Zub::CameraDistanceAnimation::_startDelay)
    .Field("_to", &Zub::CameraDistanceAnimation::_to)
    .Field("_duration", &Zub::CameraDistanceAnimation::_duration)
    .Field("_ease", &Zub::CameraDistanceAnimation::_ease);
