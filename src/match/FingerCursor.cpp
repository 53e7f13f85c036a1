/*
 * Moves a hand picture with the pointer and, on press and release of button 0, runs a fade and a
 * scale tween on it together. Start caches the picture's transform, notes the resting scale and
 * hides the picture. FadeTo serves both that instant hiding and the timed fades.
 */
#include "src/match/FingerCursor.h"

#include "engine/core/Application.h"
#include "engine/data/Register.h"
#include "engine/input/Input.h"
#include "engine/tween/Tweens.h"
#include "src/utilities/AppOf.h"

void FingerCursor::Start() {
    if (Engine::Image* hand = _hand.Get()) _handTransform = &hand->GetTransform();
    _startScale = GetTransform().LocalScale();
    // A duration of zero takes the immediate path in FadeTo, so no tween is started just to hide
    // the picture.
    FadeTo(0, 0);
}

void FingerCursor::Update() {
    Engine::Transform* picture = _handTransform.Get();
    if (!picture) return;
    const Engine::Input& input = Zub::Utilities::AppOf(*this).GetInput();
    const Engine::Vector2 pointer = input.MousePosition();
    // Placed before the buttons are looked at, so a press fades in at the pointer's current
    // position, not last frame's.
    picture->SetPosition(Engine::Vector3{pointer.x, pointer.y, 0} + _followOffset);
    if (input.GetMouseButtonDown(0)) {
        FadeTo(1, _fadeDuration);
        Engine::Tweens::Scale(*picture, _scaleTo, _scaleDuration);
    } else if (input.GetMouseButtonUp(0)) {
        FadeTo(0, _fadeDuration);
        Engine::Tweens::Scale(*picture, _startScale, _scaleDuration);
    }
}

void FingerCursor::FadeTo(float alpha, float duration) {
    Engine::Image* hand = _hand.Get();
    if (!hand) return;
    if (duration <= 0) {
        hand->SetAlpha(alpha);
        return;
    }
    // The tween outlives this call, so its getter and setter hold a reference and test it: with
    // the picture gone, the getter yields a default colour and the setter writes nothing.
    Engine::Ref<Engine::Image> target(hand);
    Engine::Tweens::Fade([target] { return target ? target->color : Engine::Color{}; },
                         [target](Engine::Color c) {
                             if (target) target->color = c;
                         },
                         alpha, duration)
        .SetTarget(static_cast<const Engine::Object*>(hand));
}

ENGINE_REGISTER_COMPONENT(FingerCursor, Engine::Behaviour)
    .Field("_hand", &FingerCursor::_hand)
    .Field("_followOffset", &FingerCursor::_followOffset)
    .Field("_scaleDuration", &FingerCursor::_scaleDuration)
    .Field("_scaleTo", &FingerCursor::_scaleTo)
    .Field("_fadeDuration", &FingerCursor::_fadeDuration)
    .Field("_handTransform", &FingerCursor::_handTransform)
    .Field("_startScale", &FingerCursor::_startScale);
