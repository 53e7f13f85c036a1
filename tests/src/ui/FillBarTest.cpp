/*
 * Checks how a bar's image fill follows a fraction supplied by a subclass. The test bar returns a
 * number the tests set, and each frame the base class reads it as the target and moves the fill
 * towards it, either at once or by a share of the remaining gap.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/Image.h"
#include "src/ui/FillBarBase.h"
#include "tests/support/EngineTest.h"

namespace Zub::Testing {
namespace {

class FixedBar : public UI::FillBarBase {
public:
    float fraction = 1;
    float Calculate() override { return fraction; }
};

class FillBarTest : public Engine::Testing::EngineTest {};

TEST_F(FillBarTest, TheFillFollowsTheFractionAtOnceOrByAShareOfTheGapPerFrame) {
    struct Case {
        float lerp;
        std::vector<float> fills;  // after each frame, from an empty bar towards 1
    };
    // With 0.1 the fill covers a tenth of the gap each frame: 0.1, then 0.1 + 0.9 * 0.1 = 0.19,
    // then 0.19 + 0.81 * 0.1 = 0.271. The shares -1 and 3 jump straight to the target, and 0 never
    // moves.
    const std::vector<Case> cases = {
        {-1, {1, 1}}, {0.1f, {0.1f, 0.19f, 0.271f}}, {0.5f, {0.5f, 0.75f}}, {3, {1, 1}}, {0, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lerp);
        Restart(false);
        Engine::SceneObject* o = Make("Bar");
        auto* image = o->AddComponent<Engine::Image>();
        image->SetFillAmount(0);
        auto* bar = o->AddComponent<FixedBar>();
        bar->_image = image;
        bar->_lerp = c.lerp;
        for (float expected : c.fills) {
            Frame(0.5f);  // the share does not depend on the frame's length
            EXPECT_NEAR(image->FillAmount(), expected, 1e-5f);
        }
        // The target is held apart from the fill, so it is 1 even where a share of 0 leaves the
        // bar empty.
        EXPECT_FLOAT_EQ(bar->_desired, 1);
    }
}

TEST_F(FillBarTest, TheBarFollowsAFractionThatMovesBothWays) {
    Engine::SceneObject* o = Make("Bar");
    auto* image = o->AddComponent<Engine::Image>();
    auto* bar = o->AddComponent<FixedBar>();
    bar->_image = image;
    bar->fraction = 0.8f;
    Frame();
    EXPECT_FLOAT_EQ(image->FillAmount(), 0.8f);
    bar->fraction = 0.2f;
    bar->_lerp = 0.5f;
    Frame();
    // Half of the gap from 0.8 down to 0.2 is 0.3, which leaves 0.5.
    EXPECT_FLOAT_EQ(image->FillAmount(), 0.5f);
}

}  // namespace
}  // namespace Zub::Testing
