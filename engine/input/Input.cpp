/*
 * Turns queued device events into input state that stays fixed for a whole frame. The press, move
 * and key calls only append to pending_; BeginFrame, run once per frame before the state is read,
 * applies them. Mouse button 0 and fingers both become entries in contacts_, and at most one of
 * these is primary: it drives the pointer position and button 0. A press or release that would
 * hide an earlier one of the same frame is deferred, so quick taps spread over several frames
 * instead of vanishing.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <stdexcept>

namespace Engine {
namespace {

// An ended contact stays in contacts_ until the next frame starts, so its last phase can be read;
// this test keeps it from being moved or ended again.
bool IsLive(const Touch& touch) {
    return touch.phase != TouchPhase::Ended && touch.phase != TouchPhase::Canceled;
}

}  // namespace

void Input::BeginFrame(int frame) {
    // The source sees the previous frame's answers, as a player reacting to the screen would.
    if (source_) source_->Feed(*this, frame);
    // The first carried_ entries were deferred by an earlier frame and recorded then. With 2
    // carried and 3 new events, only indices 2 to 4 are recorded, so no event is reported twice.
    if (recorder_)
        for (size_t i = carried_; i < pending_.size(); ++i) recorder_(frame, pending_[i]);
    // Must come before the events are applied: last frame's down and up flags would otherwise make
    // Apply defer them again.
    StartFrameStates();

    // An event that would be a second change to the same thing waits for the next frame, and so
    // does everything queued after it for that thing, to keep each thing's events in order.
    std::deque<QueuedEvent> events;
    events.swap(pending_);
    std::vector<Item> blocked;
    // Down, up, down of one key in a single frame takes three frames: the first down applies, the
    // up is deferred and blocks the key, and the second down waits untried. Without the block that
    // second down would look like a key repeat and be lost.
    for (const QueuedEvent& event : events) {
        Item item = ItemOf(event);
        bool waiting = std::find(blocked.begin(), blocked.end(), item) != blocked.end();
        if (waiting || Apply(event) == Applied::Defer) {
            if (!waiting) blocked.push_back(item);
            pending_.push_back(event);
        }
    }
    // Only deferred events are in pending_ now, so its size marks where the next frame's new
    // events begin.
    carried_ = pending_.size();
    RebuildTouches();
}

// Assigns a fresh Input, so queued events, source_ and recorder_ are replaced along with the key
// and contact state.
void Input::Reset() { *this = Input(); }

namespace {
// Indexed by the value of EventKind, so the order must match the enum and a new kind needs its
// name here.
constexpr const char* kKindNames[] = {"PointerDown", "PointerMove", "PointerUp", "TouchBegin", "TouchMove",
                                      "TouchEnd",    "TouchCancel", "KeyDown",   "KeyUp"};
}  // namespace

const char* Input::KindName(EventKind kind) { return kKindNames[static_cast<int>(kind)]; }

// Needs an exact match; on failure kind is left unchanged.
bool Input::KindFromName(std::string_view name, EventKind& kind) {
    for (int i = 0; i < static_cast<int>(std::size(kKindNames)); ++i)
        if (name == kKindNames[i]) {
            kind = static_cast<EventKind>(i);
            return true;
        }
    return false;
}

void Input::SetScreenSize(int width, int height) {
    screenWidth_ = width;
    screenHeight_ = height;
}

bool Input::GetMouseButtonDown(int button) const {
    return button >= 0 && button < MouseButtonCount && buttons_[button].down;
}

bool Input::GetMouseButton(int button) const {
    return button >= 0 && button < MouseButtonCount && buttons_[button].held;
}

bool Input::GetMouseButtonUp(int button) const {
    return button >= 0 && button < MouseButtonCount && buttons_[button].up;
}

// The reference points into touches_, which the next BeginFrame rebuilds, so copy the Touch to
// keep it longer.
const Touch& Input::GetTouch(int index) const {
    if (index < 0 || index >= TouchCount()) throw std::out_of_range("touch index out of range");
    return touches_[index];
}

bool Input::AnyKey() const { return std::find(keyHeld_.begin(), keyHeld_.end(), true) != keyHeld_.end(); }

bool Input::AnyKeyDown() const { return std::find(keyDown_.begin(), keyDown_.end(), true) != keyDown_.end(); }

void Input::PointerDown(Vector2 position, int button) { Queue(EventKind::PointerDown, button, position); }
void Input::PointerMove(Vector2 position) { Queue(EventKind::PointerMove, 0, position); }
void Input::PointerUp(Vector2 position, int button) { Queue(EventKind::PointerUp, button, position); }
void Input::TouchBegin(std::int64_t fingerId, Vector2 position) {
    Queue(EventKind::TouchBegin, fingerId, position);
}
void Input::TouchMove(std::int64_t fingerId, Vector2 position) {
    Queue(EventKind::TouchMove, fingerId, position);
}
void Input::TouchEnd(std::int64_t fingerId, Vector2 position) {
    Queue(EventKind::TouchEnd, fingerId, position);
}
void Input::TouchCancel(std::int64_t fingerId) { Queue(EventKind::TouchCancel, fingerId, {}); }
void Input::KeyDown(KeyCode key) { Queue(EventKind::KeyDown, static_cast<int>(key), {}); }
void Input::KeyUp(KeyCode key) { Queue(EventKind::KeyUp, static_cast<int>(key), {}); }

bool Input::KeyFlag(const std::array<bool, KeyCodeCount>& flags, KeyCode key) {
    int index = static_cast<int>(key);
    return index > 0 && index < KeyCodeCount && flags[index];
}

// Names the thing whose events must stay in order. Pointer moves share an item with button 0, so a
// move queued after a deferred release waits too and can't drag the contact before it is released.
Input::Item Input::ItemOf(const QueuedEvent& event) {
    switch (event.kind) {
        case EventKind::KeyDown:
        case EventKind::KeyUp:
            return {0, event.id};
        case EventKind::PointerMove:
            return {1, 0};
        case EventKind::PointerDown:
        case EventKind::PointerUp:
            return event.id == 0 ? Item{1, 0} : Item{2, event.id};
        default:
            return {3, event.id};
    }
}

void Input::Queue(EventKind kind, std::int64_t id, Vector2 position) {
    pending_.push_back({kind, id, position});
}

void Input::StartFrameStates() {
    keyDown_.fill(false);
    keyUp_.fill(false);
    for (ButtonState& button : buttons_) button.down = button.up = false;
    pointerChangedThisFrame_ = false;
    pointerDelta_ = {};
    // Contacts that ended last frame have been visible for one frame and go now; the rest start as
    // Stationary until a move arrives.
    std::erase_if(contacts_, [](const Contact& c) { return !IsLive(c.touch); });
    for (Contact& contact : contacts_) {
        contact.touch.phase = TouchPhase::Stationary;
        contact.touch.deltaPosition = {};
        contact.changedThisFrame = false;
    }
}

// Done also covers events that are ignored. Defer must be returned before any state changes,
// because the same event is applied again next frame.
Input::Applied Input::Apply(const QueuedEvent& event) {
    switch (event.kind) {
        case EventKind::PointerDown:
            if (event.id == 0) return BeginContact(ContactSource::Mouse, 0, event.position);
            return ApplyMouseButton(static_cast<int>(event.id), true);
        case EventKind::PointerUp:
            if (event.id == 0) return EndContact(ContactSource::Mouse, 0, event.position, TouchPhase::Ended);
            return ApplyMouseButton(static_cast<int>(event.id), false);
        case EventKind::PointerMove:
            if (FindLiveContact(ContactSource::Mouse, 0))
                return MoveContact(ContactSource::Mouse, 0, event.position);
            // A hovering mouse steers the pointer position only while nothing is pressed.
            if (std::none_of(contacts_.begin(), contacts_.end(), [](const Contact& c) { return c.primary; }))
                MovePointer(event.position);
            return Applied::Done;
        case EventKind::TouchBegin:
            return BeginContact(ContactSource::Finger, event.id, event.position);
        case EventKind::TouchMove:
            return MoveContact(ContactSource::Finger, event.id, event.position);
        case EventKind::TouchEnd:
            return EndContact(ContactSource::Finger, event.id, event.position, TouchPhase::Ended);
        // A cancel carries no position, so the contact's last one is passed on; the event's empty
        // position would add a false jump to the delta.
        case EventKind::TouchCancel: {
            Contact* contact = FindLiveContact(ContactSource::Finger, event.id);
            if (!contact) return Applied::Done;
            return EndContact(ContactSource::Finger, event.id, contact->touch.position, TouchPhase::Canceled);
        }
        case EventKind::KeyDown:
            return ApplyKey(static_cast<KeyCode>(event.id), true);
        case EventKind::KeyUp:
            return ApplyKey(static_cast<KeyCode>(event.id), false);
    }
    return Applied::Done;
}

Input::Applied Input::ApplyKey(KeyCode key, bool down) {
    int index = static_cast<int>(key);
    if (index <= 0 || index >= KeyCodeCount) return Applied::Done;
    // Tested before the deferral, so a repeat in the frame of the press is dropped instead of
    // queued.
    if (keyHeld_[index] == down) return Applied::Done;  // key repeat, or a stray release
    if (keyDown_[index] || keyUp_[index]) return Applied::Defer;
    keyHeld_[index] = down;
    (down ? keyDown_ : keyUp_)[index] = true;
    return Applied::Done;
}

Input::Applied Input::ApplyMouseButton(int button, bool down) {
    // Button 0 is refused here because contacts own its state.
    if (button <= 0 || button >= MouseButtonCount) return Applied::Done;
    ButtonState& state = buttons_[button];
    if (state.held == down) return Applied::Done;
    if (state.down || state.up) return Applied::Defer;
    state.held = down;
    (down ? state.down : state.up) = true;
    return Applied::Done;
}

Input::Applied Input::BeginContact(ContactSource source, std::int64_t deviceId, Vector2 position) {
    if (FindLiveContact(source, deviceId)) return Applied::Done;
    // A live contact has already returned above, so this finds one that ended this frame. Waiting
    // lets its Ended phase be seen before the same finger begins again.
    bool endedThisFrame = std::any_of(contacts_.begin(), contacts_.end(), [&](const Contact& c) {
        return c.source == source && c.deviceId == deviceId && c.changedThisFrame;
    });
    if (endedThisFrame) return Applied::Defer;
    // The primary role is given only at a press. If the primary finger lifts while another is
    // down, that other one isn't promoted; the next new contact takes the role.
    bool becomesPrimary =
        std::none_of(contacts_.begin(), contacts_.end(), [](const Contact& c) { return c.primary; });
    // The pointer already lifted this frame; pressing it again now would hide one of the two.
    if (becomesPrimary && pointerChangedThisFrame_) return Applied::Defer;

    Contact contact;
    contact.source = source;
    contact.deviceId = deviceId;
    // An unlisted mouse contact still drives the pointer, but stays out of touches_ and takes no
    // finger id.
    contact.listed = source == ContactSource::Finger || mouseEmulatesTouch_;
    contact.primary = becomesPrimary;
    contact.changedThisFrame = true;
    contact.touch.fingerId = contact.listed ? FreeFingerId() : -1;
    contact.touch.position = position;
    contact.touch.phase = TouchPhase::Began;
    contacts_.push_back(contact);

    if (becomesPrimary) {
        buttons_[0].held = buttons_[0].down = true;
        pointerChangedThisFrame_ = true;
        // Set directly and not through MovePointer, so the jump from the last pointer position to
        // a new press doesn't count as movement.
        pointerPosition_ = position;
    }
    return Applied::Done;
}

Input::Applied Input::MoveContact(ContactSource source, std::int64_t deviceId, Vector2 position) {
    Contact* contact = FindLiveContact(source, deviceId);
    if (!contact) return Applied::Done;
    Touch& touch = contact->touch;
    if (position != touch.position) {
        // Moves within a frame add up: from x = 0 to 3 and then to 5 gives a delta of 5. Began is
        // kept through them so the start of the touch isn't hidden.
        touch.deltaPosition += position - touch.position;
        touch.position = position;
        if (touch.phase != TouchPhase::Began) touch.phase = TouchPhase::Moved;
    }
    if (contact->primary) MovePointer(position);
    return Applied::Done;
}

Input::Applied Input::EndContact(ContactSource source, std::int64_t deviceId, Vector2 position,
                                 TouchPhase phase) {
    Contact* contact = FindLiveContact(source, deviceId);
    if (!contact) return Applied::Done;
    // On a live contact this flag means it began this frame, so the release waits and the press
    // lasts at least one frame.
    if (contact->changedThisFrame) return Applied::Defer;
    Touch& touch = contact->touch;
    touch.deltaPosition += position - touch.position;
    touch.position = position;
    touch.phase = phase;
    contact->changedThisFrame = true;
    if (contact->primary) {
        contact->primary = false;
        buttons_[0].held = false;
        buttons_[0].up = true;
        pointerChangedThisFrame_ = true;
        MovePointer(position);
    }
    return Applied::Done;
}

Input::Contact* Input::FindLiveContact(ContactSource source, std::int64_t deviceId) {
    for (Contact& contact : contacts_) {
        if (contact.source == source && contact.deviceId == deviceId && IsLive(contact.touch))
            return &contact;
    }
    return nullptr;
}

// With n contacts there are n + 1 slots, so one is always free: ids 0 and 2 in use give 1.
// Contacts that ended this frame still hold their ids.
int Input::FreeFingerId() const {
    // The lowest id no listed contact holds: one pass to mark, one to look, however many fingers.
    std::vector<bool> used(contacts_.size() + 1, false);
    for (const Contact& c : contacts_)
        if (c.listed && c.touch.fingerId >= 0 && static_cast<size_t>(c.touch.fingerId) < used.size())
            used[static_cast<size_t>(c.touch.fingerId)] = true;
    return static_cast<int>(std::find(used.begin(), used.end(), false) - used.begin());
}

void Input::MovePointer(Vector2 position) {
    pointerDelta_ += position - pointerPosition_;
    pointerPosition_ = position;
}

// Keeps the order of contacts_, which is press order, so an index can shift when an earlier touch
// goes; fingerId stays the same for the whole touch.
void Input::RebuildTouches() {
    touches_.clear();
    for (const Contact& contact : contacts_) {
        if (contact.listed) touches_.push_back(contact.touch);
    }
}

}  // namespace Engine
