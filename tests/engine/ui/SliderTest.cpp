/*
 * Checks the slider's value rules, its change announcements, the anchors it gives to the fill and
 * handle, and its response to the pointer. SetUp builds a track with both parts under a stretched
 * area and collects announced values in a list, which the tests compare with what they expect
 * after a run of setter calls.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Slider.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace {

using namespace UiTest;

class SliderTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        // A 200 x 20 track at the middle of the screen (x 170..370) with a fill and a handle.
        RectTransform* track = MakeRect("Slider", &MakeCanvas("Canvas")->GameObject(), {0, 0}, {200, 20});
        track->GameObject().AddComponent<Image>();
        // The area has the same rect as the track, so anchors of the fill and handle are fractions
        // of the track's length.
        RectTransform* area = MakeRect("Area", &track->GameObject(), {0, 0}, {0, 0}, {0, 0}, {1, 1});
        fill = MakeRect("Fill", &area->GameObject(), {0, 0}, {0, 0}, {0, 0}, {1, 1});
        handle = MakeRect("Handle", &area->GameObject(), {0, 0}, {10, 0});
        slider = track->GameObject().AddComponent<Slider>();
        slider->fillRect = fill;
        slider->handleRect = handle;
        slider->onValueChanged += [this](float v) { changes.push_back(v); };
    }
    Slider* slider = nullptr;
    RectTransform* fill = nullptr;
    RectTransform* handle = nullptr;
    std::vector<float> changes;
};

struct ValueCase {
    std::string name;
    float min, max;
    bool whole;
    float set;
    float value, normalized;
};

// The normalized value is measured from min towards max even when the range is reversed: 7.5 in
// 10..0 is (7.5 - 10) / (0 - 10) = 0.25. An empty range gives 0.
TEST_F(SliderTest, ValuesAreKeptInRange) {
    const std::vector<ValueCase> cases = {
        {"inside", 0, 1, false, 0.5f, 0.5f, 0.5f},
        {"above", 0, 1, false, 2, 1, 1},
        {"below", 0, 1, false, -1, 0, 0},
        {"whole numbers round", 0, 10, true, 3.4f, 3, 0.3f},
        {"whole numbers round halves to even", 0, 10, true, 2.5f, 2, 0.2f},
        {"reversed range", 10, 0, false, 12, 10, 0},
        {"reversed range inside", 10, 0, false, 7.5f, 7.5f, 0.25f},
        {"empty range", 5, 5, false, 7, 5, 0},
        {"negative range", -4, -2, false, 0, -2, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A wide range and an odd value come first so that the limits of the previous row cannot
        // affect this one. Narrowing the range then pulls -77 inside it, so the list is cleared
        // and the starting value read only afterwards. In the first reversed row that value is
        // already 10, and setting 12 announces nothing.
        slider->SetWholeNumbers(false);
        slider->SetMinValue(-100);
        slider->SetMaxValue(100);
        slider->SetValueWithoutNotify(-77);
        slider->SetMinValue(c.min);
        slider->SetMaxValue(c.max);
        slider->SetWholeNumbers(c.whole);
        changes.clear();
        float before = slider->Value();
        slider->SetValue(c.set);
        EXPECT_FLOAT_EQ(slider->Value(), c.value);
        EXPECT_NEAR(slider->NormalizedValue(), c.normalized, 1e-6f);
        slider->SetValue(c.set);
        // Announced once, and only when the value moved.
        EXPECT_EQ(changes, c.value != before ? std::vector<float>{c.value} : std::vector<float>{});
    }
}

TEST_F(SliderTest, ChangesAreAnnouncedOnceWithTheNewValue) {
    slider->SetValue(0.8f);
    slider->SetValue(0.8f);
    slider->SetMaxValue(0.5f);  // the value is pulled into the new range
    slider->SetValueWithoutNotify(0.1f);
    // Half of the range 0..0.5 is 0.25. The silent 0.1 before it is missing from the list.
    slider->SetNormalizedValue(0.5f);
    EXPECT_EQ(changes, (std::vector<float>{0.8f, 0.5f, 0.25f}));
    EXPECT_FLOAT_EQ(slider->Value(), 0.25f);
}

TEST_F(SliderTest, FillAndHandleFollowTheValueInEveryDirection) {
    struct Case {
        SliderDirection direction;
        Vector2 fillMin, fillMax, handleMin, handleMax;
    };
    const std::vector<Case> cases = {
        {SliderDirection::LeftToRight, {0, 0}, {0.25f, 1}, {0.25f, 0}, {0.25f, 1}},
        {SliderDirection::RightToLeft, {0.75f, 0}, {1, 1}, {0.75f, 0}, {0.75f, 1}},
        {SliderDirection::BottomToTop, {0, 0}, {1, 0.25f}, {0, 0.25f}, {1, 0.25f}},
        {SliderDirection::TopToBottom, {0, 0.75f}, {1, 1}, {0, 0.75f}, {1, 0.75f}},
    };
    for (const auto& c : cases) {
        slider->direction = c.direction;
        // From the second row on the value is already 0.25, so it is moved away first to make the
        // next call a real change under the new direction.
        slider->SetValue(0.9f);
        slider->SetValue(0.25f);
        EXPECT_TRUE(Near(fill->AnchorMin(), c.fillMin));
        EXPECT_TRUE(Near(fill->AnchorMax(), c.fillMax));
        EXPECT_TRUE(Near(handle->AnchorMin(), c.handleMin));
        EXPECT_TRUE(Near(handle->AnchorMax(), c.handleMax));
    }
    // The fill's rect is the filled part of the track on the screen.
    slider->direction = SliderDirection::LeftToRight;
    slider->SetValue(0.5f);
    // Half of the 200-pixel track, starting at its left end at x 170.
    EXPECT_TRUE(Near(fill->WorldRect(), {170, 470, 100, 20}));
}

TEST_F(SliderTest, PressingAndDraggingSetTheValue) {
    // The track starts at x 170, so this is 50 of its 200 pixels.
    In().PointerDown({220, 480});  // a quarter along the track
    Frame();
    EXPECT_NEAR(slider->Value(), 0.25f, 1e-4f);
    // The point is also below the track, yet the drag started on it keeps control until the
    // release.
    In().PointerMove({500, 400});  // dragged beyond the end
    Frame();
    EXPECT_FLOAT_EQ(slider->Value(), 1);
    In().PointerUp({500, 400});
    Frame();

    slider->interactable = false;
    // On a slider that reacts, this press would give 10 / 200 = 0.05.
    In().PointerDown({180, 480});
    Frame();
    EXPECT_FLOAT_EQ(slider->Value(), 1);
}

}  // namespace
