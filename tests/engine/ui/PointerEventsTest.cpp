/*
 * Checks which element receives pointer and touch events, in what order, and what the handlers are
 * told. Recorders attached to the elements write each event to a shared log as "Name.event". The
 * path cases build one fixed layout, feed input, run a frame and compare the log with a table. The
 * remaining tests look at the event data itself and at an element that removes itself while
 * handling a press. Input goes in before Frame, and the log is read after it.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/ui/Text.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace {

using namespace UiTest;

// Where things are on the 540 x 960 screen built by the fixture below.
const Vector2 kButton{200, 580};      // the button, clear of its icon and of the blocker
const Vector2 kIcon{270, 580};        // the button's icon (no handlers of its own)
const Vector2 kOverlap{340, 580};     // button and the later sibling that blocks it
const Vector2 kPanel{270, 400};       // only the panel
const Vector2 kUnderPopup{450, 320};  // panel, and the popup on a higher canvas
const Vector2 kUnderToast{100, 650};  // panel, and the toast on a later canvas of equal order
const Vector2 kHidden{120, 330};      // panel, over an inactive element
const Vector2 kGhost{120, 430};       // panel, over a disabled image
// The panel starts at (70, 280), so this point is clear of everything.
const Vector2 kEmpty{20, 20};

struct Act {
    enum Kind { Press, Move, Release, Begin, TouchMove, End, Cancel } kind;
    Vector2 at;
    // Used by the touch kinds; the pointer kinds leave it at 0.
    int finger = 0;
};
Act Press(Vector2 p) { return {Act::Press, p}; }
Act Move(Vector2 p) { return {Act::Move, p}; }
Act Release(Vector2 p) { return {Act::Release, p}; }
Act Begin(int f, Vector2 p) { return {Act::Begin, p, f}; }
Act TouchMove(int f, Vector2 p) { return {Act::TouchMove, p, f}; }
Act End(int f, Vector2 p) { return {Act::End, p, f}; }
Act Cancel(int f) { return {Act::Cancel, {}, f}; }

// One frame: what is fed before it, the events delivered in it, and whether the primary
// pointer is over the interface afterwards.
struct Step {
    std::vector<Act> acts;
    // Compared in exact order. A suffix such as #1 is the pointer's id, and the primary pointer
    // has none.
    std::vector<std::string> events;
    bool overUI;
};

struct PathCase {
    std::string name;
    std::vector<Step> steps;
};
// GoogleTest finds this by its name and argument type, so it must stay in the namespace of
// PathCase; failures then show the case's name.
void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }

const std::vector<PathCase> kPaths = {
    {"tap on a button",
     {{{Press(kButton)}, {"Panel.enter", "Button.enter", "Button.down"}, true},
      {{Release(kButton)}, {"Button.up", "Button.click", "Button.exit", "Panel.exit"}, true}}},
    {"an element without handlers passes the events to its nearest ancestor with them",
     {{{Press(kIcon)}, {"Panel.enter", "Button.enter", "Button.down"}, true},
      {{Release(kIcon)}, {"Button.up", "Button.click", "Button.exit", "Panel.exit"}, true}}},
    {"released elsewhere: the up still goes to the pressed element, and there is no click",
     {{{Press(kButton)}, {"Panel.enter", "Button.enter", "Button.down"}, true},
      {{Move(kEmpty)}, {"Button.exit", "Panel.exit"}, false},
      {{Release(kEmpty)}, {"Button.up"}, false}}},
    {"leaving and coming back before the release still clicks",
     {{{Press(kButton)}, {"Panel.enter", "Button.enter", "Button.down"}, true},
      {{Move(kPanel)}, {"Button.exit"}, true},
      {{Move(kButton)}, {"Button.enter"}, true},
      {{Release(kButton)}, {"Button.up", "Button.click", "Button.exit", "Panel.exit"}, true}}},
    {"pressed on the parent and released on the child: neither clicks",
     {{{Press(kPanel)}, {"Panel.enter", "Panel.down"}, true},
      {{Move(kButton)}, {"Button.enter"}, true},
      {{Release(kButton)}, {"Panel.up", "Button.exit", "Panel.exit"}, true}}},
    {"a later sibling on top takes the hit",
     {{{Press(kOverlap)}, {"Panel.enter", "Panel.down"}, true},
      {{Release(kOverlap)}, {"Panel.up", "Panel.click", "Panel.exit"}, true}}},
    {"a canvas of higher order is on top, wherever it is in the hierarchy",
     {{{Press(kUnderPopup)}, {"Popup.enter", "Popup.down"}, true},
      {{Release(kUnderPopup)}, {"Popup.up", "Popup.click", "Popup.exit"}, true}}},
    {"of two canvases of equal order the later is on top",
     {{{Press(kUnderToast)}, {"Toast.enter", "Toast.down"}, true},
      {{Release(kUnderToast)}, {"Toast.up", "Toast.click", "Toast.exit"}, true}}},
    {"inactive objects and disabled graphics are not hit",
     {{{Press(kHidden)}, {"Panel.enter", "Panel.down"}, true},
      {{Move(kGhost)}, {}, true},
      {{Release(kGhost)}, {"Panel.up", "Panel.click", "Panel.exit"}, true}}},
    {"a label that is no raycast target lets the button below take the hit",
     {{{Press({180, 600})}, {"Panel.enter", "Button.enter", "Button.down"}, true},
      {{Release({180, 600})}, {"Button.up", "Button.click", "Button.exit", "Panel.exit"}, true}}},
    {"dragging across elements enters and exits them in nesting order",
     {{{Press(kEmpty)}, {}, false},
      {{Move(kButton)}, {"Panel.enter", "Button.enter"}, true},
      {{Move(kUnderPopup)}, {"Button.exit", "Panel.exit", "Popup.enter"}, true},
      {{Release(kUnderPopup)}, {"Popup.exit"}, true}}},
    {"a cancelled touch lets go without a click",
     {{{Begin(7, kButton)}, {"Panel.enter", "Button.enter", "Button.down"}, true},
      {{Cancel(7)}, {"Button.up", "Button.exit", "Panel.exit"}, true}}},
    // The first finger is the primary pointer; the second one's events carry its id.
    {"two fingers are separate pointers",
     {{{Begin(7, kButton), Begin(8, kUnderPopup)},
       {"Panel.enter", "Button.enter", "Button.down", "Popup.enter#1", "Popup.down#1"},
       true},
      {{TouchMove(7, kEmpty)}, {"Button.exit", "Panel.exit"}, false},
      {{End(8, kUnderPopup), End(7, kEmpty)},
       {"Button.up", "Popup.up#1", "Popup.click#1", "Popup.exit#1"},
       false}}},
};

class PointerPaths : public UiFixture, public ::testing::WithParamInterface<PathCase> {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        // Made before the main canvas: a higher order wins over hierarchy order.
        Canvas* top = MakeCanvas("Top", 1);
        // Centred at (470, 300), it overlaps the panel's lower right corner.
        Record(&MakeImage("Popup", &top->GameObject(), {200, -180}, {100, 100})->GameObject());

        Canvas* main = MakeCanvas("Main");
        SceneObject* panel = &MakeImage("Panel", &main->GameObject(), {0, 0}, {400, 400})->GameObject();
        // Order of creation matters below: a later sibling lies on top of an earlier one.
        Record(panel);
        SceneObject* button = &MakeImage("Button", panel, {0, 100}, {200, 100})->GameObject();
        Record(button);
        // Left without a recorder, so that its hits have to travel up to the button.
        MakeImage("Icon", button, {0, 0}, {40, 40});
        // Stretched over the whole button; (180, 600) in the table lies on it but clear of the
        // icon.
        auto* label =
            MakeRect("Label", button, {0, 0}, {0, 0}, {0, 0}, {1, 1})->GameObject().AddComponent<Text>();
        label->raycastTarget = false;
        // Covers x 320..420 and so the button's right end from 320 to 370. It has no recorder
        // either, but its parent is the panel, so hits there skip the button.
        MakeImage("Blocker", panel, {100, 100}, {100, 100});
        SceneObject* hidden = &MakeImage("Hidden", panel, {-150, -150}, {100, 100})->GameObject();
        // It gets a recorder although it must stay silent: a wrong hit would then show up in the
        // log. The ghost below is set up likewise.
        Record(hidden);
        hidden->SetActive(false);
        Image* ghost = MakeImage("Ghost", panel, {-150, -50}, {100, 100});
        Record(&ghost->GameObject());
        ghost->SetEnabled(false);

        // Has the same order as the main canvas, so being made after it is what puts the toast on
        // top.
        Canvas* later = MakeCanvas("Later");
        Record(&MakeImage("Toast", &later->GameObject(), {-170, 170}, {100, 100})->GameObject());
    }

    void Feed(const Act& a) {
        switch (a.kind) {
            case Act::Press:
                In().PointerDown(a.at);
                break;
            case Act::Move:
                In().PointerMove(a.at);
                break;
            case Act::Release:
                In().PointerUp(a.at);
                break;
            case Act::Begin:
                In().TouchBegin(a.finger, a.at);
                break;
            case Act::TouchMove:
                In().TouchMove(a.finger, a.at);
                break;
            case Act::End:
                In().TouchEnd(a.finger, a.at);
                break;
            case Act::Cancel:
                In().TouchCancel(a.finger);
                break;
        }
    }
};

TEST_P(PointerPaths, EventsGoToTheTopMostElement) {
    const auto& steps = GetParam().steps;
    for (size_t i = 0; i < steps.size(); ++i) {
        // The log starts empty for each step, but pointer state carries over, so the steps depend
        // on those before them.
        log.clear();
        for (const Act& a : steps[i].acts) Feed(a);
        // Delivery goes by pointer rather than by feeding order: in the two-finger case finger 8
        // is lifted first, yet Button.up from finger 7 comes first.
        Frame();
        EXPECT_EQ(log, steps[i].events) << "frame " << i;
        EXPECT_EQ(Events().IsPointerOverUI(), steps[i].overUI) << "frame " << i;
    }
}

// Test names may hold just letters, digits and underscores, so "tap on a button" becomes
// tap_on_a_button. Case names must still differ after this. The cast is needed because isalnum is
// undefined for negative values.
INSTANTIATE_TEST_SUITE_P(Ui, PointerPaths, ::testing::ValuesIn(kPaths), [](const auto& info) {
    std::string s;
    for (char c : info.param.name) s += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return s;
});

class PointerData : public UiFixture {};

TEST_F(PointerData, HandlersSeeThePressAndTheCurrentPointer) {
    Canvas* canvas = MakeCanvas("Canvas");
    Image* button = MakeImage("Button", &canvas->GameObject(), {0, 0}, {200, 100});
    Recorder* rec = Record(&button->GameObject());
    SceneObject* icon = &MakeImage("Icon", &button->GameObject(), {0, 0}, {20, 20})->GameObject();

    In().PointerDown({270, 480});
    Frame();
    // pointerPress is the element that handled the press, whereas rawPointerPress is the topmost
    // one hit, here the icon without handlers.
    EXPECT_EQ(rec->last.pointerPress.Get(), &button->GameObject());
    EXPECT_EQ(rec->last.rawPointerPress.Get(), icon);
    EXPECT_TRUE(rec->last.eligibleForClick);

    // This stop inside the button separates the two measures: delta counts from the previous
    // frame, (20, 20) - (300, 490) = (-280, -470), not from the press at (270, 480).
    In().PointerMove({300, 490});
    Frame();
    In().PointerMove({20, 20});
    Frame();
    EXPECT_EQ(log.back(), "Button.exit");
    // This is not final: in the path cases a pointer that comes back before the release still
    // clicks.
    EXPECT_FALSE(rec->last.eligibleForClick);
    EXPECT_EQ(rec->last.pointerEnter.Get(), nullptr);
    EXPECT_TRUE(Near(rec->last.delta, {-280, -470}));

    In().PointerUp({20, 20});
    Frame();
    EXPECT_EQ(log.back(), "Button.up");
    // The press position survives the moves in between.
    EXPECT_TRUE(Near(rec->last.pressPosition, {270, 480}));
    EXPECT_TRUE(Near(rec->last.position, {20, 20}));
    EXPECT_EQ(rec->last.pointerPress.Get(), &button->GameObject());
    ASSERT_NE(Events().Pointer(0), nullptr);  // readable through the frame it ends
    // One more frame without input drops the pointer.
    Frame();
    EXPECT_EQ(Events().Pointer(0), nullptr);
}

// Destroys or hides its own object from a handler, as a button that closes its panel does.
class SelfRemover : public Recorder {
public:
    bool destroy = false;
    void OnPointerDown(const PointerEventData& d) override {
        // Recorded first, since after DestroyImmediate this component is gone and none of its
        // members may be touched.
        Recorder::OnPointerDown(d);
        if (destroy) {
            GetScene().DestroyImmediate(&GameObject());
        } else {
            GameObject().SetActive(false);
        }
    }
};

TEST_F(PointerData, AnElementRemovedByItsOwnHandlerGetsNothingMore) {
    for (bool destroy : {true, false}) {
        SCOPED_TRACE(destroy ? "destroyed" : "deactivated");
        log.clear();
        // Starts over, because the previous round left its button destroyed or inactive.
        NewScene();
        Canvas* canvas = MakeCanvas("Canvas");
        Image* panel = MakeImage("Panel", &canvas->GameObject(), {0, 0}, {400, 400});
        Record(&panel->GameObject());
        Image* button = MakeImage("Button", &panel->GameObject(), {0, 0}, {100, 100});
        auto* remover = button->GameObject().AddComponent<SelfRemover>();
        // Added directly instead of through Record, so the log has to be connected by hand.
        remover->log = &log;
        remover->destroy = destroy;

        In().PointerDown({270, 480});
        Frame();
        In().PointerUp({270, 480});
        Frame();
        // The button gets no up, click or exit once it is gone. The panel now under the pointer
        // does not inherit the press either, so it receives no down or up, just its exit.
        EXPECT_EQ(log,
                  (std::vector<std::string>{"Panel.enter", "Button.enter", "Button.down", "Panel.exit"}));
    }
}

}  // namespace
