/*
 * Runs the interface's buttons through simulated pointer input and checks the events they raise,
 * how they look and when they can be pressed. The interface fixture builds the button objects,
 * turns presses and releases into frames, and collects watched events as lines of text. The first
 * tests cover the plain button, its listener and the button with a moving face; the later ones add
 * a progression database and follow a button whose availability depends on the player's money.
 * Objects whose components need references are built inactive, filled in and then activated.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/data/Register.h"
#include "src/progression/GameProgressionDatabase.h"
#include "src/ui/DButtonListener.h"
#include "src/ui/PurchaseButton.h"
#include "src/ui/SpriteButton.h"
#include "tests/src/ui/InterfaceTest.h"

namespace Zub::Testing {

// Counts the clicks of the button it sits with.
class ClickCounter : public UI::DButtonListener {
public:
    int clicks = 0;
    void OnClick() override { ++clicks; }
};

namespace {

using Lines = std::vector<std::string>;
using UI::DButton;

class ButtonsTest : public InterfaceTest {};

TEST_F(ButtonsTest, ATapRaisesItsEventsInOrder) {
    struct Case {
        const char* name;
        bool clickIsPointerDown;
        Lines pressed, released;
    };
    // In the second mode the click moves from after PointerUp to after PointerDown, and the
    // release must not raise it again.
    for (const Case& c : {Case{"click on release",
                               false,
                               {"MouseEnter", "PointerDown"},
                               {"PointerUp", "Clicked", "MouseExit"}},
                          Case{"click on press",
                               true,
                               {"MouseEnter", "PointerDown", "Clicked"},
                               {"PointerUp", "MouseExit"}}}) {
        SCOPED_TRACE(c.name);
        events.clear();
        auto* button = MakeButtonObject()->AddComponent<DButton>();
        if (c.clickIsPointerDown) button->SetPointerDownAsClick();
        Watch(*button);
        Press();
        EXPECT_EQ(events, c.pressed);
        events.clear();
        Release();
        EXPECT_EQ(events, c.released);
        // Removes this case's button before the next one is made, so that a press does not meet
        // two buttons in the same place.
        Engine::DestroyImmediate(&button->GameObject());
    }
}

TEST_F(ButtonsTest, ANonInteractiveButtonRaisesNothing) {
    auto* button = MakeButtonObject()->AddComponent<DButton>();
    button->SetIsInteractive(false);
    Watch(*button);
    for (bool clickOnPress : {false, true}) {
        button->_clickIsPointerDown = clickOnPress;
        Tap();
        // A pointer that goes down off the button, moves onto it and is released there takes a
        // different route from a tap, and must be just as silent.
        app->GetInput().PointerDown(kOffButton);
        Frame();
        app->GetInput().PointerMove(kOnButton);
        Frame();
        app->GetInput().PointerUp(kOnButton);
        Frame();
    }
    EXPECT_TRUE(events.empty());
    button->SetIsInteractive(true);
    Tap();
    // MouseEnter, PointerDown, Clicked, PointerUp and MouseExit make five. They show that the
    // watch was working all along and that the flag alone caused the silence.
    EXPECT_EQ(events.size(), 5u);
}

TEST_F(ButtonsTest, InteractivityFadesEveryGraphicOnceAndRestoresFullAlpha) {
    Engine::SceneObject* o = MakeButtonObject();
    auto* label = MakeRect("Label", o, {0, 0})->GameObject().AddComponent<Engine::Text>();
    auto* hidden = MakeRect("Hidden", o, {0, 0})->GameObject().AddComponent<Engine::Image>();
    hidden->GameObject().SetActive(false);
    // Starts from an unusual alpha to show that fading sets 0.7 outright, without multiplying, and
    // that restoring gives 1 and not the earlier 0.5.
    label->SetAlpha(0.5f);
    auto* button = o->AddComponent<DButton>();
    auto* image = o->GetComponent<Engine::Image>();

    button->SetIsInteractive(false);
    EXPECT_FLOAT_EQ(image->Alpha(), 0.7f);
    EXPECT_FLOAT_EQ(label->Alpha(), 0.7f);
    EXPECT_FLOAT_EQ(hidden->Alpha(), 1);  // inactive parts are left alone
    // A value the button would not set itself, so a repeated fade would show up as 0.7.
    image->SetAlpha(0.2f);
    button->SetIsInteractive(false);  // no change: no second fade
    EXPECT_FLOAT_EQ(image->Alpha(), 0.2f);
    button->SetIsInteractive(true);
    EXPECT_FLOAT_EQ(image->Alpha(), 1);
    EXPECT_FLOAT_EQ(label->Alpha(), 1);
}

TEST_F(ButtonsTest, AListenerHearsClicksOnlyWhileEnabled) {
    Engine::SceneObject* o = MakeButtonObject();
    o->AddComponent<DButton>();
    auto* listener = o->AddComponent<ClickCounter>();
    Tap();
    EXPECT_EQ(listener->clicks, 1);
    listener->SetEnabled(false);
    Tap();
    EXPECT_EQ(listener->clicks, 1);
    listener->SetEnabled(true);
    Tap();
    EXPECT_EQ(listener->clicks, 2);  // subscribed once, not twice
}

TEST_F(ButtonsTest, ASpriteButtonMovesItsFaceOntoTheBackgroundWhilePressed) {
    Engine::SceneObject* o = MakeButtonObject("Button", false);
    Engine::RectTransform* back = MakeRect("Back", o, {0, -8});
    Engine::RectTransform* face = MakeRect("Face", o, {0, 6});
    auto* caption = MakeRect("Caption", o, {0, 6})->GameObject().AddComponent<Engine::Text>();
    auto* button = o->AddComponent<UI::SpriteButton>();
    button->foreground = face;
    button->background = back;
    button->text = caption;
    // Activated only once the references are set, because this is when the button derives the
    // caption's rectangle from its text.
    o->SetActive(true);
    EXPECT_EQ(button->textRect.Get(), caption->GetRectTransform());

    Press();
    // The face drops from 6 to the background's -8 and the caption goes with it. The button has to
    // remember both starting positions, as the release puts them back at 6.
    EXPECT_EQ(face->AnchoredPosition(), (Engine::Vector2{0, -8}));
    EXPECT_EQ(caption->GetRectTransform()->AnchoredPosition(), (Engine::Vector2{0, -8}));
    EXPECT_FALSE(back->GameObject().ActiveSelf());
    Release();
    EXPECT_EQ(face->AnchoredPosition(), (Engine::Vector2{0, 6}));
    EXPECT_EQ(caption->GetRectTransform()->AnchoredPosition(), (Engine::Vector2{0, 6}));
    EXPECT_TRUE(back->GameObject().ActiveSelf());
}

class PurchaseButtonTest : public InterfaceTest {
protected:
    void SetUp() override {
        InterfaceTest::SetUp();
        // The database is made before any button, so it is there when a purchase button wakes and
        // looks at the money.
        db = Make("Database")->AddComponent<Databases::GameProgressionDatabase>();
    }
    // Builds the button inactive, so that its labels and cost are in place before activation. The
    // second label is kept in a member for the tests to inspect.
    UI::PurchaseButton* MakePurchase(float cost) {
        Engine::SceneObject* o = MakeButtonObject("Buy", false);
        auto* button = o->AddComponent<UI::PurchaseButton>();
        button->priceLabel = MakeRect("Price", o, {0, 0})->GameObject().AddComponent<Engine::Text>();
        // Has no parent, so it is not among the button's own graphics and can fade only through
        // the list of associated labels.
        extra = MakeRect("Extra", nullptr, {0, 200})->GameObject().AddComponent<Engine::Text>();
        // The null entry checks that an empty slot in the list is skipped.
        button->otherActivityAssociatedLabels = {extra, nullptr};
        button->SetCost(cost);
        o->SetActive(true);
        return button;
    }
    Databases::GameProgressionDatabase* db = nullptr;
    Engine::Text* extra = nullptr;
};

TEST_F(PurchaseButtonTest, ThePriceReadsRoundedHalvesToEven) {
    struct Case {
        float cost;
        const char* label;
    };
    auto* button = MakePurchase(0);
    // 2.5 and 3.5 both lie half way and go to the even neighbours 2 and 4. Only the label is
    // rounded; the cost itself keeps its fraction.
    for (const Case& c : {Case{2.5f, "2$"}, Case{3.5f, "4$"}, Case{100, "100$"}, Case{0.4f, "0$"}}) {
        button->SetCost(c.cost);
        EXPECT_EQ(button->priceLabel->text, c.label);
        EXPECT_FLOAT_EQ(button->Cost(), c.cost);
    }
}

TEST_F(PurchaseButtonTest, TheButtonFollowsTheMoneyAtOnce) {
    db->Money.SetValue(40);
    auto* button = MakePurchase(50);
    EXPECT_FALSE(button->IsInteractive());
    EXPECT_FLOAT_EQ(extra->Alpha(), 0.7f);
    db->Money.SetValue(50);  // exactly the price
    EXPECT_TRUE(button->IsInteractive());
    EXPECT_FLOAT_EQ(extra->Alpha(), 1);
    // The comparison uses the exact amounts: rounded like the label, 49.5 would become 50 and be
    // enough.
    db->Money.SetValue(49.5f);
    EXPECT_FALSE(button->IsInteractive());
    button->GameObject().SetActive(false);
    db->Money.SetValue(500);
    EXPECT_FALSE(button->IsInteractive());  // a hidden button holds no handler
    // No money event follows the activation, so the button must compare afresh when it is enabled
    // to notice the 500.
    button->GameObject().SetActive(true);
    EXPECT_TRUE(button->IsInteractive());
}

}  // namespace
}  // namespace Zub::Testing

ENGINE_REGISTER_COMPONENT(Zub::Testing::ClickCounter, Zub::UI::DButtonListener);
