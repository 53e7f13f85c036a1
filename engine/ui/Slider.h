#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

// A value within a range, shown by stretching a fill rect and moving a handle rect along its
// parent, and set by pressing or dragging on it when interactable. The value is always kept
// within [min, max] (either may be the larger) and, with whole numbers, rounded.
class Slider : public Behaviour, public IPointerDownHandler, public IDragHandler {
public:
    SliderDirection direction = SliderDirection::LeftToRight;
    // Stretched from the start of its parent's rect to the value.
    Ref<RectTransform> fillRect;
    // Placed at the value along its parent's rect.
    Ref<RectTransform> handleRect;
    bool interactable = true;
    // Raised with the new value whenever it changes, except through SetValueWithoutNotify.
    Event<float> onValueChanged;

    float Value() const { return value_; }
    void SetValue(float value) { Set(value, true); }
    void SetValueWithoutNotify(float value) { Set(value, false); }
    float MinValue() const { return minValue_; }
    void SetMinValue(float min);
    float MaxValue() const { return maxValue_; }
    void SetMaxValue(float max);
    bool WholeNumbers() const { return wholeNumbers_; }
    void SetWholeNumbers(bool whole);
    // Where the value lies in the range, 0 at min and 1 at max (0 for an empty range).
    float NormalizedValue() const;
    void SetNormalizedValue(float normalized);

    void Awake() override;
    void OnEnable() override;
    void OnPointerDown(const PointerEventData& data) override;
    void OnDrag(const PointerEventData& data) override;

private:
    friend struct SliderFields;
    float Constrain(float value) const;
    void Set(float value, bool notify);
    void UpdateVisuals();
    void SetFromPointer(const PointerEventData& data);

    float minValue_ = 0;
    float maxValue_ = 1;
    float value_ = 0;
    bool wholeNumbers_ = false;
};

}  // namespace Engine
