#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/input/KeyCode.h"
#include "engine/math/Vector.h"

union SDL_Event;

namespace Engine {

class Input;

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position;
    Vector2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
};

// Something that pushes events for the frame being started: a test script, a bot, a replay.
class InputSource {
public:
    virtual ~InputSource() = default;
    virtual void Feed(Input& input, int frame) = 0;
};

// Pointer, touches and keys as the game sees them during one frame.
//
// Events are only queued when they arrive; BeginFrame applies them all at once, so every reader
// in a frame sees the same answers. Each key, mouse button and contact changes state at most once
// per frame: a press and release arriving together give Down on this frame and Up on the next,
// so a quick tap is never lost.
//
// Contacts. A finger on the screen is a contact; with the mouse-emulates-touch switch on (the
// default) so is the left mouse button while held, which lets code written against touches run
// on desktop unchanged. Contacts are listed as touches in the order they began. A touch's
// fingerId is assigned here, not taken from the device: the lowest id no listed touch is using,
// so the first contact is 0, as phones number their pointers. A touch that ends is listed once
// with Ended (or Canceled) and is gone from the next frame.
//
// Primary pointer (mouse button 0). Whichever contact begins while no contact is primary becomes
// the primary one until it ends; other fingers added meanwhile do not disturb it. Button 0 is
// that contact's state, so on a phone it follows the first finger and on desktop the left mouse
// button, whether or not the mouse is listed among the touches. Buttons 1 and 2 (right, middle)
// are plain mouse buttons. MousePosition is the primary contact's position, or the mouse cursor's
// while nothing is pressed; it keeps the last value when the pointer lifts. MouseDelta is the
// movement this frame; a press that lands somewhere new is a jump, not movement, and adds none.
//
// Positions are screen pixels with (0, 0) the bottom-left corner and y up; SDL's top-left
// coordinates are flipped with the height given to SetScreenSize.
class Input {
public:
    static constexpr int MouseButtonCount = 3;

    Input() = default;

    // Applies what was queued since the previous frame, after letting the source add this
    // frame's events.
    void BeginFrame(int frame);
    // Back to a freshly made Input: no states, nothing queued, no source, default settings.
    void Reset();

    void SetSource(InputSource* source) { source_ = source; }  // not owned; null detaches
    InputSource* Source() const { return source_; }

    void SetScreenSize(int width, int height);
    int ScreenWidth() const { return screenWidth_; }
    int ScreenHeight() const { return screenHeight_; }

    // Takes effect from the next press of the mouse.
    void SetMouseEmulatesTouch(bool value) { mouseEmulatesTouch_ = value; }
    bool MouseEmulatesTouch() const { return mouseEmulatesTouch_; }

    // Pointer
    bool GetMouseButtonDown(int button) const;
    bool GetMouseButton(int button) const;
    bool GetMouseButtonUp(int button) const;
    Vector2 MousePosition() const { return pointerPosition_; }
    Vector2 MouseDelta() const { return pointerDelta_; }

    // Touches
    int TouchCount() const { return static_cast<int>(touches_.size()); }
    const Touch& GetTouch(int index) const;  // throws std::out_of_range
    const std::vector<Touch>& Touches() const { return touches_; }

    // Keyboard
    bool GetKeyDown(KeyCode key) const { return KeyFlag(keyDown_, key); }
    bool GetKey(KeyCode key) const { return KeyFlag(keyHeld_, key); }
    bool GetKeyUp(KeyCode key) const { return KeyFlag(keyUp_, key); }
    bool AnyKey() const;  // keys only; the pointer has its own queries
    bool AnyKeyDown() const;

    // Feeding: queued, applied at the next BeginFrame. Touch ids are the device's own numbers.
    void PointerDown(Vector2 position, int button = 0);
    void PointerMove(Vector2 position);
    void PointerUp(Vector2 position, int button = 0);
    void TouchBegin(std::int64_t fingerId, Vector2 position);
    void TouchMove(std::int64_t fingerId, Vector2 position);
    void TouchEnd(std::int64_t fingerId, Vector2 position);
    void TouchCancel(std::int64_t fingerId);
    void KeyDown(KeyCode key);
    void KeyUp(KeyCode key);

    // Mouse, finger and key events; others are ignored. Events SDL synthesises (mouse from touch,
    // touch from mouse) are dropped: the mouse-emulates-touch switch is the one bridge.
    void HandleSdlEvent(const SDL_Event& event);

    // One event as it was fed, for recording and replaying a run.
    enum class EventKind {
        PointerDown,
        PointerMove,
        PointerUp,
        TouchBegin,
        TouchMove,
        TouchEnd,
        TouchCancel,
        KeyDown,
        KeyUp
    };
    struct QueuedEvent {
        EventKind kind;
        std::int64_t id = 0;  // device finger id, mouse button or key
        Vector2 position;
    };
    static const char* KindName(EventKind kind);
    // False for a name that is no event kind.
    static bool KindFromName(std::string_view name, EventKind& kind);
    void Enqueue(const QueuedEvent& event) { pending_.push_back(event); }

    // Sees every event the frame receives (from the devices and the source), once, with the
    // frame it arrived for; null stops it.
    using Recorder = std::function<void(int frame, const QueuedEvent&)>;
    void SetRecorder(Recorder recorder) { recorder_ = std::move(recorder); }
    // While set, the devices' own events are dropped (a replay drives the game instead).
    void SetDeviceEventsIgnored(bool ignored) { deviceIgnored_ = ignored; }

private:
    enum class ContactSource { Mouse, Finger };
    struct Contact {
        ContactSource source = ContactSource::Mouse;
        std::int64_t deviceId = 0;
        bool listed = false;
        bool primary = false;
        bool changedThisFrame = false;  // began or ended this frame
        Touch touch;
    };
    struct ButtonState {
        bool held = false, down = false, up = false;
    };
    enum class Applied { Done, Defer };

    static bool KeyFlag(const std::array<bool, KeyCodeCount>& flags, KeyCode key);
    // What an event changes: one key, one mouse button, the mouse contact, or one finger.
    using Item = std::pair<int, std::int64_t>;
    static Item ItemOf(const QueuedEvent& event);

    void Queue(EventKind kind, std::int64_t id, Vector2 position);
    void StartFrameStates();
    Applied Apply(const QueuedEvent& event);
    Applied ApplyKey(KeyCode key, bool down);
    Applied ApplyMouseButton(int button, bool down);
    Applied BeginContact(ContactSource source, std::int64_t deviceId, Vector2 position);
    Applied MoveContact(ContactSource source, std::int64_t deviceId, Vector2 position);
    Applied EndContact(ContactSource source, std::int64_t deviceId, Vector2 position, TouchPhase phase);
    Contact* FindLiveContact(ContactSource source, std::int64_t deviceId);
    int FreeFingerId() const;
    void MovePointer(Vector2 position);
    void RebuildTouches();

    InputSource* source_ = nullptr;
    int screenWidth_ = 0, screenHeight_ = 0;
    bool mouseEmulatesTouch_ = true;

    std::deque<QueuedEvent> pending_;
    size_t carried_ = 0;  // events held back from the previous frame, at the front of pending_
    Recorder recorder_;
    bool deviceIgnored_ = false;

    std::array<bool, KeyCodeCount> keyHeld_{}, keyDown_{}, keyUp_{};
    std::array<ButtonState, MouseButtonCount> buttons_{};  // [0] mirrors the primary contact
    bool pointerChangedThisFrame_ = false;
    Vector2 pointerPosition_;
    Vector2 pointerDelta_;

    std::vector<Contact> contacts_;  // in the order they began
    std::vector<Touch> touches_;
};

}  // namespace Engine
