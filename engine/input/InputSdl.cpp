/*
 * Turns SDL events into calls on Input: mouse, finger and key events come in through
 * HandleSdlEvent, are converted to the engine's coordinates, button numbers and KeyCode values,
 * and go on to the Pointer, Touch and Key methods. Positions are flipped so that y grows upwards.
 * A key is looked up first by what it types and, if that gives no KeyCode, by where it sits.
 * Events that SDL makes up from the other kind of device are dropped, so one gesture is not
 * reported twice.
 */
#include <SDL2/SDL.h>

#include "engine/input/Input.h"

namespace Engine {
namespace {

// The range checks add an offset to the first enumerator, which works only while ENGINE_KEY_CODES
// lists letters, digits, function keys and keypad digits in the same unbroken order as SDL. SDLK_c
// is 2 past SDLK_a, so it becomes A + 2, which is C.
KeyCode FromSdlKeycode(SDL_Keycode sym) {
    if (sym >= SDLK_a && sym <= SDLK_z)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (sym - SDLK_a));
    if (sym >= SDLK_0 && sym <= SDLK_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (sym - SDLK_0));
    if (sym >= SDLK_F1 && sym <= SDLK_F12)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (sym - SDLK_F1));
    // SDL numbers keypad 0 after keypad 9, so the range starts at 1 and the switch handles
    // SDLK_KP_0.
    if (sym >= SDLK_KP_1 && sym <= SDLK_KP_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Keypad1) + (sym - SDLK_KP_1));
    switch (sym) {
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_RETURN:
            return KeyCode::Return;
        case SDLK_ESCAPE:
            return KeyCode::Escape;
        case SDLK_AC_BACK:
            return KeyCode::Escape;  // a phone's back button, as games expect
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_DELETE:
            return KeyCode::Delete;
        case SDLK_INSERT:
            return KeyCode::Insert;
        case SDLK_HOME:
            return KeyCode::Home;
        case SDLK_END:
            return KeyCode::End;
        case SDLK_PAGEUP:
            return KeyCode::PageUp;
        case SDLK_PAGEDOWN:
            return KeyCode::PageDown;
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
            return KeyCode::DownArrow;
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        case SDLK_LSHIFT:
            return KeyCode::LeftShift;
        case SDLK_RSHIFT:
            return KeyCode::RightShift;
        case SDLK_LCTRL:
            return KeyCode::LeftControl;
        case SDLK_RCTRL:
            return KeyCode::RightControl;
        case SDLK_LALT:
            return KeyCode::LeftAlt;
        case SDLK_RALT:
            return KeyCode::RightAlt;
        case SDLK_CAPSLOCK:
            return KeyCode::CapsLock;
        case SDLK_MINUS:
            return KeyCode::Minus;
        case SDLK_EQUALS:
            return KeyCode::Equals;
        case SDLK_LEFTBRACKET:
            return KeyCode::LeftBracket;
        case SDLK_RIGHTBRACKET:
            return KeyCode::RightBracket;
        case SDLK_BACKSLASH:
            return KeyCode::Backslash;
        case SDLK_SEMICOLON:
            return KeyCode::Semicolon;
        case SDLK_QUOTE:
            return KeyCode::Quote;
        case SDLK_BACKQUOTE:
            return KeyCode::BackQuote;
        case SDLK_COMMA:
            return KeyCode::Comma;
        case SDLK_PERIOD:
            return KeyCode::Period;
        case SDLK_SLASH:
            return KeyCode::Slash;
        case SDLK_KP_0:
            return KeyCode::Keypad0;
        case SDLK_KP_PERIOD:
            return KeyCode::KeypadPeriod;
        case SDLK_KP_DIVIDE:
            return KeyCode::KeypadDivide;
        case SDLK_KP_MULTIPLY:
            return KeyCode::KeypadMultiply;
        case SDLK_KP_MINUS:
            return KeyCode::KeypadMinus;
        case SDLK_KP_PLUS:
            return KeyCode::KeypadPlus;
        case SDLK_KP_ENTER:
            return KeyCode::KeypadEnter;
        case SDLK_PAUSE:
            return KeyCode::Pause;
        case SDLK_MENU:
        case SDLK_APPLICATION:
            return KeyCode::Menu;
        // None tells HandleSdlEvent to try the scancode instead.
        default:
            return KeyCode::None;
    }
}

// Layouts whose letter keys type other alphabets still report where the key sits, so games
// keyed on letters and digits keep working there.
KeyCode FromSdlScancode(SDL_Scancode code) {
    if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (code - SDL_SCANCODE_A));
    if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha1) + (code - SDL_SCANCODE_1));
    // SDL's scancodes run 1 to 9 and then 0, while KeyCode puts Alpha0 first, so 0 cannot share
    // the offset above.
    if (code == SDL_SCANCODE_0) return KeyCode::Alpha0;
    return KeyCode::None;
}

}  // namespace

void Input::HandleSdlEvent(const SDL_Event& event) {
    if (deviceIgnored_) return;
    // SDL measures mouse y down from the top of the window. At a height of 600, y = 100 becomes
    // 500.
    auto fromWindow = [this](float x, float y) { return Vector2{x, static_cast<float>(screenHeight_) - y}; };
    // Finger coordinates are fractions of the window, so they are scaled as well as flipped: on an
    // 800 by 600 screen (0.25, 0.25) becomes (200, 450).
    auto fromNormalised = [this](float x, float y) {
        return Vector2{x * static_cast<float>(screenWidth_), (1.0f - y) * static_cast<float>(screenHeight_)};
    };
    // SDL numbers the middle button before the right one; here right is 1 and middle is 2. Other
    // buttons, such as the side ones, give -1 and are ignored.
    auto mouseButton = [](Uint8 button) {
        switch (button) {
            case SDL_BUTTON_LEFT:
                return 0;
            case SDL_BUTTON_RIGHT:
                return 1;
            case SDL_BUTTON_MIDDLE:
                return 2;
            default:
                return -1;
        }
    };

    switch (event.type) {
        case SDL_MOUSEMOTION:
            // SDL can also send a touch as mouse motion. The finger events below already report
            // it.
            if (event.motion.which == SDL_TOUCH_MOUSEID) return;
            PointerMove(fromWindow(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)));
            return;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (event.button.which == SDL_TOUCH_MOUSEID) return;
            int button = mouseButton(event.button.button);
            if (button < 0) return;
            Vector2 position =
                fromWindow(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
            if (event.type == SDL_MOUSEBUTTONDOWN)
                PointerDown(position, button);
            else
                PointerUp(position, button);
            return;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // The mirror case: touches SDL synthesises from the mouse, which the mouse cases
            // already handle.
            if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) return;
            Vector2 position = fromNormalised(event.tfinger.x, event.tfinger.y);
            std::int64_t finger = event.tfinger.fingerId;
            if (event.type == SDL_FINGERDOWN)
                TouchBegin(finger, position);
            else if (event.type == SDL_FINGERMOTION)
                TouchMove(finger, position);
            else
                TouchEnd(finger, position);
            return;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // A held key makes SDL repeat SDL_KEYDOWN; only the first press may reach KeyDown.
            if (event.key.repeat) return;
            KeyCode key = FromSdlKeycode(event.key.keysym.sym);
            // The order matters: on a French layout the key labelled A sits where Q does on a US
            // one, and must give A. The position counts only when the typed character has no
            // KeyCode, as with a Cyrillic letter.
            if (key == KeyCode::None) key = FromSdlScancode(event.key.keysym.scancode);
            if (key == KeyCode::None) return;
            if (event.type == SDL_KEYDOWN)
                KeyDown(key);
            else
                KeyUp(key);
            return;
        }
        default:
            return;
    }
}

}  // namespace Engine
