/*
 * Turns a finger, the mouse or the arrow keys into a stick deflection. Each frame Update lets one
 * source act: it places and opens the stick, moves the knob while held, and closes the stick on
 * release. The output is then read back from the knob's local position, so the knob's transform
 * carries the result from one step to the next. The FunctionOnMouse methods let outside events
 * drive the same stick, and the master switch shuts out both ways.
 */
#include "src/control/JoystickOnUiTolvar.h"

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Register.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "src/control/ControlMath.h"
#include "src/utilities/AppOf.h"

using Engine::Vector2;
using Engine::Vector3;

void JoystickOnUiTolvar::EnableJoystick() {
    joystickEnabled = true;
    ShowBase(true);
    actionOnJoystickEnable.Invoke();
}

// The state is cleared before the event goes out, so listeners find the stick disabled and the
// output at zero. The event is sent on every call, even if the stick was already closed.
void JoystickOnUiTolvar::DisableJoystick() {
    joystickEnabled = false;
    ShowBase(false);
    ResetJoystick();
    actionOnJoystickDisable.Invoke();
}

// Callers run this before EnableJoystick, so the base is already under the finger when it appears.
void JoystickOnUiTolvar::JoystickInitialization(Vector2 mousepos) {
    initialPos = {mousepos.x, mousepos.y, 0};
    if (Engine::Transform* base = Base()) base->SetPosition(initialPos);
}

// With a limit of 100, a knob at (50, -120) gives (0.5, -1), as each axis is clamped by itself.
// Without a knob the last output is returned unchanged.
Vector2 JoystickOnUiTolvar::GetJoystickOutputValues() {
    Engine::Transform* knob = Knob();
    if (!knob) return output;
    // A non-positive limit is bad level data; a zero output beats a NaN spreading to the hand.
    if (!(boundaryLimit > 0)) {
        output = {};
        return output;
    }
    Vector3 offset = knob->LocalPosition();
    output = {Engine::Mathf::Clamp(offset.x / boundaryLimit, -1.0f, 1.0f),
              Engine::Mathf::Clamp(offset.y / boundaryLimit, -1.0f, 1.0f)};
    return output;
}

// The knob stays where it was: the next press puts it under the finger anyway.
void JoystickOnUiTolvar::ResetJoystick() {
    initialPos = {};
    currentPos = {};
    output = {};
}

// A press on an open stick is ignored, so a second one cannot move the base. The mouse-in event
// goes out before the base is placed and shown.
void JoystickOnUiTolvar::FunctionOnMouseDown(Vector2 mousepos) {
    if (joystickMasterDisabled || joystickEnabled) return;
    actionOnJoystickMouseIn.Invoke();
    JoystickInitialization(mousepos);
    EnableJoystick();
}

void JoystickOnUiTolvar::FunctionOnMouseUp() { DisableJoystick(); }

void JoystickOnUiTolvar::FunctionOnMouseHold(Vector2 touchPos) {
    if (joystickMasterDisabled || !joystickEnabled) return;
    currentPos = {touchPos.x, touchPos.y, 0};
    Vector3 overshoot;
    // The knob is moved first, so it follows the finger even when dragging the base is turned off.
    if (!KnobToFinger(overshoot) || !followTouchDrag) return;
    Engine::Transform* base = Base();
    const int screenHeight = Zub::Utilities::AppOf(*this).ScreenHeight();
    // Measured against the screen height, so the pull feels alike on every phone.
    if (base && screenHeight > 0)
        base->SetPosition(base->Position() + overshoot / float(screenHeight) * 50.0f * sensitivity);
}

// The flag is set before the stick closes, so a listener that answers the disable event with a
// press is already refused.
void JoystickOnUiTolvar::MasterDisableJoystick() {
    joystickMasterDisabled = true;
    DisableJoystick();
}

// This only lifts the block; the stick stays closed until the next press, touch or key opens it.
void JoystickOnUiTolvar::MasterEnableJoystick() { joystickMasterDisabled = false; }

// Closing the stick here hides the base until the first press, whatever state was loaded.
void JoystickOnUiTolvar::Start() {
    DisableJoystick();
    Zub::Utilities::AppOf(*this).SetTargetFrameRate(60);
}

void JoystickOnUiTolvar::Update() {
    // Stopping before the knob is read keeps the zero output that MasterDisableJoystick left.
    if (joystickMasterDisabled) return;
    Engine::Input& input = Zub::Utilities::AppOf(*this).GetInput();
    // Keys come first; the pointer or touch is asked only when the keys are switched off or did
    // not move the stick.
    if (!(arrowKeys && UpdateFromKeys(input))) {
        if (WholeScreen()) {
            UpdateFromPointer(input);
        } else {
            UpdateFromOwnFinger(input);
        }
    }
    GetJoystickOutputValues();
}

// A press and release within one frame opens and closes the stick, and the knob is not moved. On
// an ordinary press the knob follows in the same frame.
void JoystickOnUiTolvar::UpdateFromPointer(Engine::Input& input) {
    if (input.GetMouseButtonDown(0)) {
        JoystickInitialization(input.MousePosition());
        EnableJoystick();
    }
    if (input.GetMouseButtonUp(0)) DisableJoystick();
    if (joystickEnabled) FollowFinger(input.MousePosition());
}

// Holds on to one finger by its id, so other touches on the screen do not disturb the stick. A
// fingerId_ below 0 means that no finger is held.
void JoystickOnUiTolvar::UpdateFromOwnFinger(Engine::Input& input) {
    const Engine::Touch* own = nullptr;
    for (const Engine::Touch& t : input.Touches())
        if (t.fingerId == fingerId_) own = &t;
    // A held finger that is no longer listed counts as lifted, just like one that ended or was
    // cancelled.
    if (fingerId_ >= 0 &&
        (!own || own->phase == Engine::TouchPhase::Ended || own->phase == Engine::TouchPhase::Canceled)) {
        fingerId_ = -1;
        DisableJoystick();
        return;
    }
    if (fingerId_ < 0) {
        // A width of at least 1 keeps the division below from dividing by zero.
        const float width = float(std::max(1, input.ScreenWidth()));
        for (const Engine::Touch& t : input.Touches()) {
            const float x = t.position.x / width;
            // On a screen 1000 wide with an area of 0 to 0.5, a touch at 300 is taken and one at
            // 700 is not; the edges count as inside. Only a touch that begins here qualifies, so a
            // finger sliding in from elsewhere is passed over.
            if (t.phase != Engine::TouchPhase::Began || x < touchAreaX.x || x > touchAreaX.y) continue;
            fingerId_ = t.fingerId;
            JoystickInitialization(t.position);
            EnableJoystick();
            own = &t;
            break;
        }
    }
    if (own && joystickEnabled) FollowFinger(own->position);
}

// Returns true only when the keys hold the stick this frame. A finger already held, or a mouse
// button held in whole-screen mode, takes precedence.
bool JoystickOnUiTolvar::UpdateFromKeys(Engine::Input& input) {
    using Engine::KeyCode;
    if (fingerId_ >= 0 || (WholeScreen() && input.GetMouseButton(0))) return false;
    const Vector2 dir{float(input.GetKey(KeyCode::RightArrow)) - float(input.GetKey(KeyCode::LeftArrow)),
                      float(input.GetKey(KeyCode::UpArrow)) - float(input.GetKey(KeyCode::DownArrow))};
    // Opposite keys cancel out and count as released. keysHolding_ makes the release close the
    // stick once, and only if the keys had opened it.
    if (dir.x == 0 && dir.y == 0) {
        if (keysHolding_) {
            keysHolding_ = false;
            DisableJoystick();
        }
        return false;
    }
    if (!keysHolding_) {
        keysHolding_ = true;
        // The stick shows in the lower middle of its share of the screen.
        const float cx = (touchAreaX.x + touchAreaX.y) * 0.5f * float(input.ScreenWidth());
        JoystickInitialization({cx, 0.25f * float(input.ScreenHeight())});
        EnableJoystick();
    }
    if (Engine::Transform* knob = Knob()) {
        // Normalising puts diagonals on the same ring as single directions: with a limit of 100,
        // right and up together give about (70.7, 70.7), not (100, 100).
        const Vector2 step = dir.Normalized() * boundaryLimit;
        knob->SetLocalPosition({step.x, step.y, 0});
        currentPos = knob->Position();
    }
    return true;
}

// Unlike FunctionOnMouseHold, this pulls the base whatever followTouchDrag says, and does not
// divide by the screen height.
void JoystickOnUiTolvar::FollowFinger(Vector2 pointer) {
    currentPos = {pointer.x, pointer.y, 0};
    Vector3 overshoot;
    Engine::Transform* base = Base();
    if (KnobToFinger(overshoot) && base)
        base->SetPosition(base->Position() + overshoot * (kFramePull * sensitivity));
}

Engine::Transform* JoystickOnUiTolvar::Base() const {
    Engine::Image* image = joystickBase.Get();
    return image ? &image->GetTransform() : nullptr;
}

Engine::Transform* JoystickOnUiTolvar::Knob() const {
    Engine::Image* image = joysticKnob.Get();
    return image ? &image->GetTransform() : nullptr;
}

// The whole base object goes, so the knob under it vanishes with it.
void JoystickOnUiTolvar::ShowBase(bool shown) {
    if (Engine::Image* image = joystickBase.Get()) image->GameObject().SetActive(shown);
}

// Puts the knob at currentPos in world space, then reads it back as a local offset to compare with
// the ring. Returns true once the ring is reached; otherwise overshoot is left untouched. With a
// limit of 100 and an offset of (150, 0), the knob goes to (100, 0) and overshoot is (149, 0).
bool JoystickOnUiTolvar::KnobToFinger(Vector3& overshoot) {
    Engine::Transform* knob = Knob();
    if (!knob) return false;
    knob->SetPosition(currentPos);
    const Vector3 d = knob->LocalPosition();
    // A limit of 0 pins the knob to the centre, since no length is below it.
    const float limit = boundaryLimit > 0 ? boundaryLimit : 0.0f;
    if (d.Magnitude() < limit) return false;
    const Vector3 u = d.Normalized();
    knob->SetLocalPosition(ControlMath::OntoCircle(d, limit));
    // The whole offset less one unit, not just the part past the ring: a finger resting on
    // the ring already drags the base a little.
    overshoot = d - u;
    return true;
}

// The press and hold handlers need a position and are not among the operations listed here;
// fingerId_ and keysHolding_ are not registered either.
ENGINE_REGISTER_COMPONENT(JoystickOnUiTolvar, Engine::Behaviour)
    .Field("joystickBase", &JoystickOnUiTolvar::joystickBase)
    .Field("joysticKnob", &JoystickOnUiTolvar::joysticKnob)
    .Field("initialPos", &JoystickOnUiTolvar::initialPos)
    .Field("currentPos", &JoystickOnUiTolvar::currentPos)
    .Field("joystickEnabled", &JoystickOnUiTolvar::joystickEnabled)
    .Field("joystickMasterDisabled", &JoystickOnUiTolvar::joystickMasterDisabled)
    .Field("boundaryLimit", &JoystickOnUiTolvar::boundaryLimit)
    .Field("sensitivity", &JoystickOnUiTolvar::sensitivity)
    .Field("output", &JoystickOnUiTolvar::output)
    .Field("actionOnJoystickEnable", &JoystickOnUiTolvar::actionOnJoystickEnable)
    .Field("actionOnJoystickDisable", &JoystickOnUiTolvar::actionOnJoystickDisable)
    .Field("actionOnJoystickMouseIn", &JoystickOnUiTolvar::actionOnJoystickMouseIn)
    .Field("followTouchDrag", &JoystickOnUiTolvar::followTouchDrag)
    .Field("touchAreaX", &JoystickOnUiTolvar::touchAreaX)
    .Field("arrowKeys", &JoystickOnUiTolvar::arrowKeys)
    .Operation("EnableJoystick", &JoystickOnUiTolvar::EnableJoystick)
    .Operation("DisableJoystick", &JoystickOnUiTolvar::DisableJoystick)
    .Operation("ResetJoystick", &JoystickOnUiTolvar::ResetJoystick)
    .Operation("FunctionOnMouseUp", &JoystickOnUiTolvar::FunctionOnMouseUp)
    .Operation("MasterDisableJoystick", &JoystickOnUiTolvar::MasterDisableJoystick)
    .Operation("MasterEnableJoystick", &JoystickOnUiTolvar::MasterEnableJoystick);
