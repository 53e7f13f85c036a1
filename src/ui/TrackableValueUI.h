#pragma once
#include <algorithm>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "engine/core/Application.h"
#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Text.h"
#include "src/animation/TweenSugar.h"
#include "src/progression/TrackableValue.h"
#include "src/ui/PunchMode.h"
#include "src/ui/ValueText.h"
#include "src/utilities/AppOf.h"
#include "src/utilities/DMath.h"

namespace Zub::UI {

// A label bound to an observable value: redrawn on every change, at once or by counting from the
// last shown number, then punched (the label or an icon beside it).
template <class T>
class TrackableValueUI : public Engine::Behaviour {
public:
    Engine::Ref<Engine::Text> _label;
    Engine::Ref<Engine::SceneObject> _icon;
    PunchMode _punchMode = PunchMode::Icon;
    // Above 0: changes count up or down over this many seconds.
    float _numericAnimationDuration = -1;
    float _numericAnimationDelay = 0;

    void OnEnable() override {
        _trackable = FindTrackable();
        if (Engine::SceneObject* icon = _icon.Get())
            _iconOriginalLocalScale = icon->GetTransform().LocalScale();
        if (Engine::Text* label = _label.Get()) _labelOriginalLocalScale = label->GetTransform().LocalScale();
        _timeSinceStart = static_cast<float>(Zub::Utilities::AppOf(*this).Time());
        if (!_trackable) return;
        _subscription = _trackable->Changed.Subscribe([this](T value) { Redraw(value); });
        Redraw(_trackable->Value());
    }
    void OnDisable() override {
        if (_trackable && _subscription && (!_ownedElsewhere || _trackableOwner))
            _trackable->Changed.Unsubscribe(_subscription);
        _subscription = 0;
    }

    // Where the value comes from. A value that lives in another component names that component
    // with SetTrackableOwner, so that a label outliving it does not reach into freed memory.
    virtual Databases::TrackableValue<T>* FindTrackable() = 0;
    virtual std::string ValueToText(T value) { return DefaultText(value); }
    virtual std::string FloatToText(float value) { return std::to_string(Utilities::DMath::Round(value)); }

    Databases::TrackableValue<T>* Trackable() const { return _trackable; }
    float LastDesired() const { return _lastDesired; }

protected:
    void SetTrackableOwner(Engine::Object* owner) {
        _ownedElsewhere = true;
        _trackableOwner = owner;
    }

    void Redraw(T value) {
        if (_numericAnimationDuration > 0) {
            Animate(value);
            return;
        }
        if (Engine::Text* label = _label.Get()) label->SetText(ValueToText(value));
        if (CanPunch()) Punch();
    }

private:
    // The first redraw after enabling shows the value without a bounce.
    bool CanPunch() const {
        const double now = Zub::Utilities::AppOf(*this).Time();
        return now - _timeSinceStart > 0.1 && _punchMode != PunchMode::None;
    }

    void Animate(T value) {
        float to = 0;
        // Only these three count: a long or a char is no number to count with here.
        if constexpr (std::is_same_v<T, double> || std::is_same_v<T, float> || std::is_same_v<T, int>) {
            to = static_cast<float>(value);
        } else {
            throw std::invalid_argument("If you want numeric animation, label also should be float or int!");
        }
        const float from = _lastDesired;
        _lastDesired = to;
        Engine::Ref<Engine::Text> label = _label;
        Engine::Ref<Engine::Component> self = this;
        // Older counts still running are left alone: both write until the older one ends.
        Engine::Tweens::Value(from, to, _numericAnimationDuration,
                              [this, label, self](float v) {
                                  if (!self) return;
                                  if (Engine::Text* l = label.Get()) l->SetText(FloatToText(v));
                              })
            .SetDelay(std::max(_numericAnimationDelay, 0.0f))
            .SetTarget(static_cast<const Engine::Object*>(this))
            .OnComplete([this, self] {
                if (self) Punch();
            });
    }

    void Punch() {
        Engine::Transform* target = nullptr;
        if (_punchMode == PunchMode::Icon) {
            if (Engine::SceneObject* icon = _icon.Get()) {
                icon->GetTransform().SetLocalScale(_iconOriginalLocalScale);
                target = &icon->GetTransform();
            }
        } else if (_punchMode == PunchMode::Label) {
            if (Engine::Text* label = _label.Get()) {
                label->GetTransform().SetLocalScale(_labelOriginalLocalScale);
                target = &label->GetTransform();
            }
        } else if (_punchMode == PunchMode::Both) {
            // One handle holds one punch: both scales are restored, the label bounces.
            if (Engine::SceneObject* icon = _icon.Get())
                icon->GetTransform().SetLocalScale(_iconOriginalLocalScale);
            if (Engine::Text* label = _label.Get()) {
                label->GetTransform().SetLocalScale(_labelOriginalLocalScale);
                target = &label->GetTransform();
            }
        }
        if (!target) return;
        _punchTween.Kill();
        _punchTween = Utilities::TweenSugar::PunchUI(target);
    }

    Databases::TrackableValue<T>* _trackable = nullptr;
    Engine::Ref<Engine::Object> _trackableOwner;
    bool _ownedElsewhere = false;
    Engine::Vector3 _iconOriginalLocalScale{};
    Engine::Vector3 _labelOriginalLocalScale{};
    float _timeSinceStart = 0;
    float _lastDesired = 0;
    Engine::TweenHandle _punchTween;
    typename Engine::Event<T>::Id _subscription = 0;
};

}  // namespace Zub::UI
