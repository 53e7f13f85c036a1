/*
 * Feeds hand-built SDL events into Input and checks what its query methods report after the frame
 * starts. Small builder functions fill only the SDL fields the tests need, and the fixture queues
 * a list of events before calling BeginFrame, so queries describe that frame. The tests cover the
 * change from SDL's top-left coordinates to a bottom-left origin, finger and key translation, and
 * the events that must be ignored. Frame numbers rise by one per call, and a press in one frame is
 * usually followed by its release in a later one.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/input/InputTestSupport.h"

namespace {

using namespace InputTest;

// x and y are window pixels counted from the top left, as SDL delivers them. The default which of
// 0 stands for a real mouse; pass SDL_TOUCH_MOUSEID to build an event that SDL made from a touch.
SDL_Event MouseButton(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    e.button.which = which;
    return e;
}

SDL_Event MouseMotion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.which = which;
    return e;
}

// x and y are fractions of the window from 0 to 1, not pixels. The default device of 1 differs
// from SDL_MOUSE_TOUCHID, so the event counts as a real touch.
SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y, SDL_TouchID device = 1) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = device;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// With the default scancode the key has to be recognised from sym alone.
SDL_Event Key(Uint32 type, SDL_Keycode sym, SDL_Scancode code = SDL_SCANCODE_UNKNOWN, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = code;
    e.key.repeat = repeat;
    return e;
}

// gtest builds a new fixture object for each test, so no held button, finger or frame number
// carries over from one test to the next.
class InputSdl : public ::testing::Test {
protected:
    // The flip needs the height and finger scaling needs both sizes, so this must run before the
    // first event. The expected positions below depend on 800 by 600.
    void SetUp() override { input.SetScreenSize(800, 600); }
    // Queues the events first and starts the frame second. With the order reversed, the queries
    // after this call would not yet see them.
    void Frame(const std::vector<SDL_Event>& events) {
        for (const SDL_Event& e : events) input.HandleSdlEvent(e);
        input.BeginFrame(frame++);
    }
    Input input;
    int frame = 0;
};

TEST_F(InputSdl, MouseIsFlippedToBottomLeftOrigin) {
    // The press carries its own position, which replaces that of the earlier motion: y is 600 - 50
    // = 550.
    Frame({MouseMotion(10, 590), MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 50)});
    EXPECT_TRUE(input.GetMouseButtonDown(0));
    EXPECT_VEC2_EQ(input.MousePosition(), (Vector2{100, 550}));
    ASSERT_EQ(input.TouchCount(), 1);
    EXPECT_VEC2_EQ(input.GetTouch(0).position, (Vector2{100, 550}));

    // Row 0 maps to the full height of 600, not 599. The delta runs from last frame's (100, 550)
    // to (120, 600), which gives (20, 50).
    Frame({MouseMotion(120, 0), MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 120, 0)});
    EXPECT_TRUE(input.GetMouseButtonUp(0));
    EXPECT_VEC2_EQ(input.MousePosition(), (Vector2{120, 600}));
    EXPECT_VEC2_EQ(input.MouseDelta(), (Vector2{20, 50}));
}

TEST_F(InputSdl, OtherMouseButtons) {
    // SDL numbers middle as 2 and right as 3, while Input expects right as 1 and middle as 2, so
    // the numbers can't simply be shifted by one. None of these buttons may produce a touch.
    Frame({MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 1, 1),
           MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 1, 1),
           MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1, 1, 1)});
    EXPECT_TRUE(input.GetMouseButtonDown(1));
    EXPECT_TRUE(input.GetMouseButtonDown(2));
    EXPECT_FALSE(input.GetMouseButton(0));
    EXPECT_EQ(input.TouchCount(), 0);
}

TEST_F(InputSdl, FingersScaleNormalisedCoordinatesAndFlip) {
    // x is 0.25 * 800 = 200, and y is 600 - 0.1 * 600 = 540. SDL's finger 42 is reported as id 0,
    // and the finger also acts as mouse button 0.
    Frame({Finger(SDL_FINGERDOWN, 42, 0.25f, 0.1f)});
    ASSERT_EQ(input.TouchCount(), 1);
    EXPECT_VEC2_EQ(input.GetTouch(0).position, (Vector2{200, 540}));
    EXPECT_EQ(input.GetTouch(0).fingerId, 0);
    EXPECT_TRUE(input.GetMouseButtonDown(0));

    Frame({Finger(SDL_FINGERMOTION, 42, 0.5f, 0.5f)});
    EXPECT_EQ(input.GetTouch(0).phase, Engine::TouchPhase::Moved);
    EXPECT_VEC2_EQ(input.MousePosition(), (Vector2{400, 300}));

    // The lower right corner becomes (800, 0), and the ended touch takes the position of the up
    // event rather than that of the last motion.
    Frame({Finger(SDL_FINGERUP, 42, 1.0f, 1.0f)});
    EXPECT_EQ(input.GetTouch(0).phase, Engine::TouchPhase::Ended);
    EXPECT_VEC2_EQ(input.GetTouch(0).position, (Vector2{800, 0}));
    EXPECT_TRUE(input.GetMouseButtonUp(0));
}

// SDL can mirror touches as mouse events and the reverse; taking both would count a tap twice.
TEST_F(InputSdl, SynthesisedEventsAreDropped) {
    Frame({MouseMotion(5, 5, SDL_TOUCH_MOUSEID),
           MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 5, 5, SDL_TOUCH_MOUSEID),
           Finger(SDL_FINGERDOWN, 0, 0.5f, 0.5f, SDL_MOUSE_TOUCHID)});
    EXPECT_FALSE(input.GetMouseButton(0));
    EXPECT_EQ(input.TouchCount(), 0);
    // The motion must be dropped as well as the press, so the position stays at its starting zero.
    EXPECT_VEC2_EQ(input.MousePosition(), Vector2{});
}

TEST_F(InputSdl, KeysTranslate) {
    struct Case {
        SDL_Keycode sym;
        SDL_Scancode code;
        KeyCode key;
    };
    const Case cases[] = {
        {SDLK_a, SDL_SCANCODE_A, KeyCode::A},
        {SDLK_z, SDL_SCANCODE_Z, KeyCode::Z},
        {SDLK_0, SDL_SCANCODE_0, KeyCode::Alpha0},
        {SDLK_9, SDL_SCANCODE_9, KeyCode::Alpha9},
        {SDLK_SPACE, SDL_SCANCODE_SPACE, KeyCode::Space},
        {SDLK_RETURN, SDL_SCANCODE_RETURN, KeyCode::Return},
        {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, KeyCode::Escape},
        {SDLK_AC_BACK, SDL_SCANCODE_AC_BACK, KeyCode::Escape},
        {SDLK_UP, SDL_SCANCODE_UP, KeyCode::UpArrow},
        {SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KeyCode::LeftShift},
        {SDLK_LCTRL, SDL_SCANCODE_LCTRL, KeyCode::LeftControl},
        {SDLK_F1, SDL_SCANCODE_F1, KeyCode::F1},
        {SDLK_F12, SDL_SCANCODE_F12, KeyCode::F12},
        {SDLK_KP_0, SDL_SCANCODE_KP_0, KeyCode::Keypad0},
        {SDLK_KP_9, SDL_SCANCODE_KP_9, KeyCode::Keypad9},
        // A letter key on a layout that types another alphabet falls back to its position.
        {0x0444, SDL_SCANCODE_A, KeyCode::A},
        {0x0444, SDL_SCANCODE_5, KeyCode::Alpha5},
    };
    // Down and up go into separate frames so that no key stays held between rows. Some rows share
    // a KeyCode, such as Escape, and GetKeyDown could not report it afresh if it were still down.
    for (const Case& c : cases) {
        SCOPED_TRACE(Engine::KeyName(c.key));
        Frame({Key(SDL_KEYDOWN, c.sym, c.code)});
        EXPECT_TRUE(input.GetKeyDown(c.key));
        Frame({Key(SDL_KEYUP, c.sym, c.code)});
        EXPECT_TRUE(input.GetKeyUp(c.key));
    }
}

TEST_F(InputSdl, RepeatsAndUnknownKeysAreIgnored) {
    Frame({Key(SDL_KEYDOWN, SDLK_SPACE)});
    // The repeat comes after the release in the same frame. If it counted as a new press, Space
    // would be held again.
    Frame({Key(SDL_KEYUP, SDLK_SPACE), Key(SDL_KEYDOWN, SDLK_SPACE, SDL_SCANCODE_SPACE, 1)});
    EXPECT_TRUE(input.GetKeyUp(KeyCode::Space));
    // Volume up has no matching KeyCode, so AnyKey must stay false. Checking Space a frame later
    // also catches a repeat that took effect late.
    Frame({Key(SDL_KEYDOWN, SDLK_VOLUMEUP, SDL_SCANCODE_VOLUMEUP)});
    EXPECT_FALSE(input.GetKey(KeyCode::Space));
    EXPECT_FALSE(input.AnyKey());
}

}  // namespace
