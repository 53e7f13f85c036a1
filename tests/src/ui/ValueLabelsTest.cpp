/*
 * Drives value-bound labels and dot rows through a running app and compares what they show with
 * expected texts and running tweens. Typically a test calls Begin, builds an object while it is
 * inactive, fills in the component's fields, and then activates it. A later SetValue on the
 * tracked value redraws the label at once or starts a count that needs further frames. The small
 * label classes hold their own value, while the money and level tests change the game's shared
 * state, so there the order of changes matters.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/tween/Tweens.h"
#include "engine/ui/WorldText.h"
#include "src/ui/DotView.h"
#include "src/ui/LabelBase.h"
#include "src/ui/ValueLabels.h"
#include "tests/src/ui/RewardLoopTest.h"

namespace Zub::Testing {

// A text bound to a value of any type; only doubles, floats and ints can count.
template <class T>
class TypedLabel : public UI::TrackableValueUI<T> {
public:
    explicit TypedLabel(T first = T()) : value(first) {}
    Databases::TrackableValue<T> value;
    // The value lives inside the label itself, so a test changes it directly and needs no
    // database.
    Databases::TrackableValue<T>* FindTrackable() override { return &value; }
};
class WordLabel : public TypedLabel<std::string> {
public:
    WordLabel() : TypedLabel("one") {}
};

class CountDots : public UI::DotView {
public:
    Databases::TrackableValue<int> count{0};
    Databases::TrackableValue<int>* Trackable() override { return &count; }
};

// Counts its redraws.
class CountingLabel : public UI::LabelBase {
public:
    float rate = -1;
    float start = 0;
    int draws = 0;
    float UpdateRate() const override { return rate; }
    float StartRate() const override { return start; }
    // Each call returns a new number, so draws is exactly how often the label asked for its text.
    std::string GetText() override { return std::to_string(++draws); }
};

namespace {

class ValueLabelsTest : public RewardLoopTest {
protected:
    // Must run before a test uses Db() or builds labels; stored settings a test wants loaded have
    // to be written before it.
    void Begin() {
        Load();
        Frame();
    }
    // An inactive label object with a text and an icon beside it, for the caller to finish.
    template <class L>
    L* MakeLabel(Engine::SceneObject*& holder) {
        holder = Make("Label");
        // Kept inactive so the caller can set duration, mode or prefix before the label first
        // shows its value.
        holder->SetActive(false);
        auto* text = Make("Text", holder)->AddComponent<Engine::Text>();
        Engine::SceneObject* icon = Make("Icon", holder);
        auto* label = holder->AddComponent<L>();
        label->_label = text;
        label->_icon = icon;
        return label;
    }
    // Takes the float base class, so the money, reward and multiplier labels all fit.
    std::string Text(UI::TrackableValueUI<float>* l) { return l->_label->text; }
    // Shows `first`, then counts to `next` over a second: the text at the end, or the refusal.
    template <class T>
    std::string CountTo(T first, T next) {
        Engine::SceneObject* o = Make("Value");
        o->SetActive(false);
        auto* label = o->AddComponent<TypedLabel<T>>();
        label->value.SetValue(first);
        label->_label = o->AddComponent<Engine::Text>();
        o->SetActive(true);
        // Set only after activation, so the first value appears without counting and only the
        // change to next takes the counting path.
        label->_numericAnimationDuration = 1;
        // The refusal is thrown out of SetValue itself, so no frame has to run to see it.
        try {
            label->value.SetValue(next);
        } catch (const std::invalid_argument& e) {
            return e.what();
        }
        // 70 frames of 1/60 s are about 1.17 s, a little more than the one-second count.
        Frames(70);
        return label->_label->text;
    }
    bool Punching(Engine::SceneObject* o) {
        // Looks for a running tween on the object's transform and takes that as the punch.
        return Engine::Tweens::IsTweening(static_cast<const Engine::Object*>(&o->GetTransform()));
    }
};

TEST_F(ValueLabelsTest, MoneyReadsAsARoundedWholeNumberWithItsPostfix) {
    Begin();
    Engine::SceneObject* o;
    auto* money = MakeLabel<UI::MoneyLabel>(o);
    o->SetActive(true);
    struct Case {
        float value;
        bool dollar;
        const char* text;
    };
    // Ties go to the even number: 12.5 gives 12, but 13.5 gives 14.
    for (const Case& c : std::vector<Case>{
             {12.4f, true, "12$"}, {12.5f, true, "12$"}, {13.5f, true, "14$"}, {7, false, "7"}}) {
        // The postfix choice must be in place before SetValue, because that call redraws the text.
        money->_useDollarPostfix = c.dollar;
        Db()->Money.SetValue(c.value);
        EXPECT_EQ(Text(money), c.text) << c.value;
    }
    // The last row left Money at 7, so setting 7 again is no change; a redraw would overwrite this
    // marker text.
    money->_label->text = "kept";
    Db()->Money.SetValue(7);  // no change, no redraw
    EXPECT_EQ(Text(money), "kept");
}

TEST_F(ValueLabelsTest, ACountingMoneyLabelCountsUpFromZeroAtTheStartAndPunchesItsIconWhenDone) {
    app->Settings().SetInt("Money", 250);
    Begin();
    Engine::SceneObject* o;
    auto* money = MakeLabel<UI::MoneyLabel>(o);
    // Set before activation, unlike in CountTo, so that the very first showing counts up too.
    money->_numericAnimationDuration = 1;
    o->SetActive(true);
    Engine::SceneObject* icon = money->_icon.Get();
    std::vector<std::string> shown;
    // 110 steps of 0.01 s make 1.1 s: the count has ended, but the punch that follows it is still
    // running.
    for (int i = 0; i < 110; ++i) {
        Frame(0.01f);
        if (shown.empty() || shown.back() != Text(money)) shown.push_back(Text(money));
    }
    // A label that jumped straight to 250 would give only a few different texts.
    ASSERT_GT(shown.size(), 10u);
    EXPECT_EQ(shown.back(), "250");  // counting writes plain numbers
    for (size_t i = 1; i < shown.size(); ++i) EXPECT_GE(std::stoi(shown[i]), std::stoi(shown[i - 1]));
    EXPECT_TRUE(Punching(icon));  // although the change came right after enabling

    Db()->Money.SetValue(100);  // and down from the last number shown
    // Halfway through the one-second count, so the number must lie strictly between both ends.
    Frame(0.5f);
    const int middle = std::stoi(Text(money));
    EXPECT_LT(middle, 250);
    EXPECT_GT(middle, 100);
    Wait(0.6f);
    EXPECT_EQ(Text(money), "100");
    EXPECT_FLOAT_EQ(money->LastDesired(), 100);
}

TEST_F(ValueLabelsTest, OnlyChangesAfterTheFirstMomentPunchAndTheModeSaysWhat) {
    Begin();
    struct Case {
        PunchMode mode;
        bool icon, label;
    };
    // The Both row expects the label alone to punch, not the icon.
    for (const Case& c : std::vector<Case>{{PunchMode::Icon, true, false},
                                           {PunchMode::Label, false, true},
                                           {PunchMode::Both, false, true},
                                           {PunchMode::None, false, false}}) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        Engine::SceneObject* o;
        auto* money = MakeLabel<UI::MoneyLabel>(o);
        money->_punchMode = c.mode;
        // A scale other than 1 shows that the punch returns to the scale it found, not to a
        // default.
        money->_icon->GetTransform().SetLocalScale({2, 2, 2});
        o->SetActive(true);
        // Adding 1 guarantees a real change, as an equal value would not redraw. This one falls in
        // the first moment, so nothing may punch.
        Db()->Money.SetValue(Db()->Money.Value() + 1);
        EXPECT_FALSE(Punching(money->_icon.Get()) || Punching(&money->_label->GameObject()));
        Wait(0.15f);
        Db()->Money.SetValue(Db()->Money.Value() + 1);
        EXPECT_EQ(Punching(money->_icon.Get()), c.icon);
        EXPECT_EQ(Punching(&money->_label->GameObject()), c.label);
        Wait(0.5f);
        EXPECT_EQ(money->_icon->GetTransform().LocalScale(),
                  (Engine::Vector3{2, 2, 2}));  // back where it was
        // Money is shared between rows, so the old label must be gone before the next row changes
        // it.
        Engine::DestroyImmediate(o);
    }
}

TEST_F(ValueLabelsTest, TheLevelsRewardAndMultiplierReadAsThePlayerExpects) {
    Begin();
    Push<Core::WinState>();
    auto* level = Core::CommonGameplayFacade::_level();
    Engine::SceneObject* o;
    auto* reward = MakeLabel<UI::LevelRewardLabel>(o);
    reward->_preText = "+";
    Engine::SceneObject* m;
    auto* multiplier = MakeLabel<LevelMultiplierLabel>(m);
    // Set before activation, so the reward label first looks at 1.5 and reads +150; scaling along
    // with the later 2 would make it +200.
    level->RewardMultiplier.SetValue(1.5f);
    o->SetActive(true);
    m->SetActive(true);
    EXPECT_EQ(Text(reward), "+150");
    EXPECT_EQ(Text(multiplier), "x1.5");
    level->RewardMultiplier.SetValue(2);
    EXPECT_EQ(Text(multiplier), "x2");
    EXPECT_EQ(Text(reward), "+150");  // fixed when it first looked
}

TEST_F(ValueLabelsTest, CountingAValueThatIsNoNumberFailsAndKeepsTheOldText) {
    Begin();
    Engine::SceneObject* o = Make("Word");
    o->SetActive(false);
    auto* label = o->AddComponent<WordLabel>();
    label->_label = o->AddComponent<Engine::Text>();
    o->SetActive(true);
    EXPECT_EQ(label->_label->text, "one");
    // The word was already shown without counting; from here a change asks for a count, which text
    // cannot do.
    label->_numericAnimationDuration = 1;
    try {
        label->value.SetValue("two");
        FAIL() << "no error";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "If you want numeric animation, label also should be float or int!");
    }
    // The refusal comes before anything is written, so the old word stays.
    EXPECT_EQ(label->_label->text, "one");
}

TEST_F(ValueLabelsTest, OnlyDoublesFloatsAndIntsCount) {
    Begin();
    const std::string refused = "If you want numeric animation, label also should be float or int!";
    // The exact type decides, not whether it holds whole numbers: long, unsigned, short and
    // int64_t are all refused.
    EXPECT_EQ(CountTo(1L, 2L), refused);
    EXPECT_EQ(CountTo(1u, 2u), refused);
    EXPECT_EQ(CountTo<short>(1, 2), refused);
    EXPECT_EQ(CountTo<int64_t>(1, 2), refused);
    EXPECT_EQ(CountTo(1, 2), "2");
    EXPECT_EQ(CountTo(1.0f, 2.0f), "2");
    EXPECT_EQ(CountTo(1.0, 2.0), "2");
}

TEST_F(ValueLabelsTest, PolledLabelsRedrawEveryFrameOnceOrPeriodically) {
    Begin();
    struct Case {
        float rate, start;
        int drawsIn1s;  // 100 frames of 10 ms
    };
    // A rate of -1 draws in each frame and 0 draws once. A rate of 0.25 fits draws at 0, 0.25,
    // 0.5, 0.75 and 1 s, which makes 5.
    for (const Case& c : std::vector<Case>{{-1, 0, 101}, {0, 0, 1}, {0.25f, 0, 5}, {999, 0.1f, 2}}) {
        SCOPED_TRACE(c.rate);
        Engine::SceneObject* o = Make("Polled");
        o->SetActive(false);
        auto* label = o->AddComponent<CountingLabel>();
        label->_label = o->AddComponent<Engine::Text>();
        label->rate = c.rate;
        label->start = c.start;
        o->SetActive(true);
        for (int i = 0; i < 100; ++i) Frame(0.01f);
        // The tolerance of 1 allows for a draw at the edge of the second landing on either side of
        // it.
        EXPECT_NEAR(label->draws, c.drawsIn1s, 1);
        Engine::DestroyImmediate(o);
    }
}

TEST_F(ValueLabelsTest, TheLevelLabelShowsTheLevelThePlayerIsOn) {
    struct Case {
        int passed;
        const char* text;
    };
    // At the top of the counter the label stays there rather than wrap to a negative number.
    for (const Case& c : {Case{2, "LEVEL 3"}, Case{0, "LEVEL 1"}, Case{INT_MAX, "LEVEL 2147483647"}}) {
        SCOPED_TRACE(c.passed);
        Begin();
        // The label shows one more than the levels passed: 2 passed reads as LEVEL 3.
        Db()->PassedLevels.SetValue(c.passed);
        Engine::SceneObject* o = Make("Level Label");
        auto* label = o->AddComponent<UI::LevelLabel>();
        label->_label = o->AddComponent<Engine::Text>();
        label->_preText = "LEVEL ";
        // The object is active from its making, so the text and prefix have to be set before this
        // frame.
        Frame();
        EXPECT_EQ(label->_label->text, c.text);
    }
}

TEST_F(ValueLabelsTest, ARandomPhraseGoesToEachTextOfItsObjectAndNoTextIsAnError) {
    Begin();
    Engine::SceneObject* o = Make("Phrase");
    o->SetActive(false);
    auto* text = o->AddComponent<Engine::Text>();
    auto* world = o->AddComponent<Engine::WorldText>();
    o->AddComponent<UI::RandomPhraseLabel>()->_phrases = {"NICE!", "GREAT!"};
    o->SetActive(true);
    Frame();
    // Either phrase is accepted for each text, and the two need not match.
    EXPECT_TRUE(text->text == "NICE!" || text->text == "GREAT!");
    EXPECT_TRUE(world->text == "NICE!" || world->text == "GREAT!");

    auto* bare = Make("Bare")->AddComponent<UI::RandomPhraseLabel>();
    bare->_phrases = {"x"};
    // Start is called directly so that its exception reaches the macro instead of passing through
    // a frame.
    EXPECT_THROW(bare->Start(), std::runtime_error);
}

TEST_F(ValueLabelsTest, DotsShowTheCountAndEveryDotPunchesOnEveryChange) {
    Begin();
    Engine::SceneObject* row = Make("Row");
    // The row stays inactive until its dots have both bodies and the view has its count.
    row->SetActive(false);
    std::vector<UI::Dot*> dots;
    for (int i = 0; i < 3; ++i) {
        Engine::SceneObject* d = Make("Dot", row);
        auto* dot = d->AddComponent<UI::Dot>();
        dot->_onBody = Make("On", d);
        dot->_offBody = Make("Off", d);
        dots.push_back(dot);
    }
    auto* view = row->AddComponent<CountDots>();
    view->count.SetValue(1);
    row->SetActive(true);
    Frame();
    auto filled = [&] {
        std::string s;
        // A dot counts as filled only with its on body active and its off body inactive; any other
        // mix reads as '.'.
        for (UI::Dot* d : dots) s += d->_onBody->ActiveSelf() && !d->_offBody->ActiveSelf() ? 'o' : '.';
        return s;
    };
    EXPECT_EQ(filled(), "o..");
    // Lets the first moment after activation pass, as changes within it may not punch.
    Wait(0.2f);
    view->count.SetValue(2);
    EXPECT_EQ(filled(), "oo.");
    // The visible body of each dot must punch, including the third, whose state did not change.
    for (UI::Dot* d : dots)
        EXPECT_TRUE(Punching(d->_onBody->ActiveSelf() ? d->_onBody.Get() : d->_offBody.Get()));
    view->count.SetValue(5);  // more than the row can show
    EXPECT_EQ(filled(), "ooo");
}

}  // namespace
}  // namespace Zub::Testing
