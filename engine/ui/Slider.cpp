/*
 * Keeps one number within its range and shows it by moving the anchors of the fill and the handle.
 * Setters and pointer input end in Set, which constrains the value, stores it, redraws and then
 * notifies. A pointer position is first turned into a fraction of the area's length, then into a
 * value. Awake and OnEnable constrain the stored value directly and raise no event.
 */
#include "engine/ui/Slider.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/data/Register.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"

namespace Engine {

namespace {
bool Reversed(SliderDirection d) {
    return d == SliderDirection::RightToLeft || d == SliderDirection::TopToBottom;
}
int Axis(SliderDirection d) {
    return d == SliderDirection::LeftToRight || d == SliderDirection::RightToLeft ? 0 : 1;
}
}  // namespace

float Slider::Constrain(float value) const {
    // The bounds are sorted first because min may be the larger one.
    float v = Mathf::Clamp(value, std::min(minValue_, maxValue_), std::max(minValue_, maxValue_));
    return wholeNumbers_ ? Mathf::Round(v) : v;
}

void Slider::Set(float value, bool notify) {
    float v = Constrain(value);
    // Compared after constraining, so dragging on past an end, or from 3 to 3.2 with whole
    // numbers, raises no event.
    if (v == value_) return;
    value_ = v;
    UpdateVisuals();
    // Raised last, so listeners find the value stored and the anchors already moved.
    if (notify) onValueChanged.Invoke(value_);
}

void Slider::SetMinValue(float min) {
    if (min == minValue_) return;
    minValue_ = min;
    Set(value_, true);
    UpdateVisuals();
}

void Slider::SetMaxValue(float max) {
    if (max == maxValue_) return;
    maxValue_ = max;
    Set(value_, true);
    // Needed even when the value stays the same, as Set then returns early: 5 in a range of 0 to
    // 10 lies at 0.5, but at 0.25 once max is 20.
    UpdateVisuals();
}

void Slider::SetWholeNumbers(bool whole) {
    if (whole == wholeNumbers_) return;
    wholeNumbers_ = whole;
    Set(value_, true);
}

float Slider::NormalizedValue() const {
    // An empty range would otherwise divide by zero. A descending range works too: 2.5 between 10
    // and 0 lies at 0.75.
    return minValue_ == maxValue_ ? 0.0f : Mathf::InverseLerp(minValue_, maxValue_, value_);
}

void Slider::SetNormalizedValue(float normalized) {
    SetValue(Mathf::LerpUnclamped(minValue_, maxValue_, Mathf::Clamp01(normalized)));
}

void Slider::UpdateVisuals() {
    float n = NormalizedValue();
    if (Reversed(direction)) n = 1 - n;
    int axis = Axis(direction);
    auto along = [axis](float v, float across) {
        return axis == 0 ? Vector2{v, across} : Vector2{across, v};
    };
    if (RectTransform* fill = fillRect.Get()) {
        // The fill grows from the slider's start, which is the far end when reversed.
        if (Reversed(direction)) {
            // Reversed at a value of 0.3, n is 0.7 and the fill spans 0.7 to 1.
            fill->SetAnchors(along(n, 0), along(1, 1));
        } else {
            fill->SetAnchors(along(0, 0), along(n, 1));
        }
    }
    // The two anchors meet along the slider's axis, so the handle keeps its own length there, and
    // they span the parent across it.
    if (RectTransform* handle = handleRect.Get()) handle->SetAnchors(along(n, 0), along(n, 1));
}

void Slider::SetFromPointer(const PointerEventData& data) {
    if (!interactable) return;
    // The area the value maps onto: the parent of the handle or of the fill, or the slider.
    const RectTransform* area = nullptr;
    // The handle's parent is preferred over the fill's, so that the pointer is measured along the
    // same rect the handle moves in.
    if (handleRect && handleRect->ParentRect())
        area = handleRect->ParentRect();
    else if (fillRect && fillRect->ParentRect())
        area = fillRect->ParentRect();
    else
        area = dynamic_cast<const RectTransform*>(&GetTransform());
    if (!area) return;
    Vector2 local;
    if (!ScreenPointToLocalPointInRectangle(*area, data.position, data.pressEventCamera.Get(), local)) return;
    Rect r = area->GetRect();
    int axis = Axis(direction);
    float lo = axis == 0 ? r.x : r.y, span = axis == 0 ? r.width : r.height;
    // An area without length gives no fraction to compute, so the value is left alone.
    if (span <= 0) return;
    float n = Mathf::Clamp01(((axis == 0 ? local.x : local.y) - lo) / span);
    // Undoes the flip made in UpdateVisuals: a press a quarter of the way from the left on a
    // RightToLeft slider gives 0.75.
    SetNormalizedValue(Reversed(direction) ? 1 - n : n);
}

void Slider::OnPointerDown(const PointerEventData& data) { SetFromPointer(data); }
void Slider::OnDrag(const PointerEventData& data) { SetFromPointer(data); }

void Slider::Awake() { value_ = Constrain(value_); }

void Slider::OnEnable() {
    value_ = Constrain(value_);
    // Set redraws only on a change, so the anchors are brought in line with the starting value
    // here.
    UpdateVisuals();
}

// Loaded values go straight in (min and max may come after value); Awake brings the value into
// range without an event.
struct SliderFields {
    static bool Register() {
        ENGINE_REGISTER_COMPONENT(Slider, Behaviour)
            .Field("direction", &Slider::direction)
            .Field("fillRect", &Slider::fillRect)
            .Field("handleRect", &Slider::handleRect)
            .Field("interactable", &Slider::interactable)
            .Field("minValue", &Slider::minValue_)
            .Field("maxValue", &Slider::maxValue_)
            .Field("value", &Slider::value_)
            .Field("wholeNumbers", &Slider::wholeNumbers_)
            .Operation("SetValue", &Slider::SetValue)
            .Operation("SetNormalizedValue", &Slider::SetNormalizedValue);
        return true;
    }
};

namespace {
ENGINE_REGISTER_ENUM(SliderDirection, {"LeftToRight", SliderDirection::LeftToRight},
                     {"RightToLeft", SliderDirection::RightToLeft},
                     {"BottomToTop", SliderDirection::BottomToTop},
                     {"TopToBottom", SliderDirection::TopToBottom});
[[maybe_unused]] const bool sliderRegistered = SliderFields::Register();
}  // namespace

}  // namespace Engine
