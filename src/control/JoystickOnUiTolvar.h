#pragma once
#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/data/EventList.h"
#include "engine/math/Vector.h"
#include "engine/ui/Image.h"

namespace Engine {
class Input;
}

// The floating on-screen stick. The base ring appears where the finger lands, the knob follows
// the finger within `boundaryLimit` of the base, and a finger beyond the ring drags the base
// slowly after it. `output` is the knob's offset over the limit, each axis within -1..1.
//
// Both images belong on a screen-space canvas, where world coordinates are screen pixels: the
// base is placed at the raw pointer position. The knob is a child of the base.
class JoystickOnUiTolvar : public Engine::Behaviour {
public:
    Engine::Ref<Engine::Image> joystickBase;
    Engine::Ref<Engine::Image> joysticKnob;
    Engine::Vector3 initialPos;
    Engine::Vector3 currentPos;
    bool joystickEnabled = false;
    // While set, touches are ignored and the per-frame step does nothing at all.
    bool joystickMasterDisabled = false;
    float boundaryLimit = 0;
    float sensitivity = 1;
    Engine::Vector2 output;
    Engine::EventList actionOnJoystickEnable;
    Engine::EventList actionOnJoystickDisable;
    Engine::EventList actionOnJoystickMouseIn;
    bool followTouchDrag = false;
    // The horizontal share of the screen (0 = left edge, 1 = right edge) whose touches this stick
    // takes. The whole screen follows the primary pointer; a part of it (two players on one
    // device) follows the first finger that lands inside it until that finger lifts.
    Engine::Vector2 touchAreaX{0, 1};
    // Desktop stand-in for a second finger: while no finger holds the stick, held arrow keys
    // push the knob to the ring in their direction.
    bool arrowKeys = false;

    // Share of the finger's overshoot the base moves per frame (at sensitivity 1).
    static constexpr float kFramePull = 1.0f / 200.0f;

    void EnableJoystick();
    void DisableJoystick();
    Engine::Vector2 GetJoystickOutputValues();
    void ResetJoystick();
    bool JoystickEnabledOrNot() const { return joystickEnabled; }

    // Handlers for an interface element's pointer events; the per-frame polling does the same
    // job without them.
    void FunctionOnMouseDown(Engine::Vector2 mousepos);
    void FunctionOnMouseUp();
    void FunctionOnMouseHold(Engine::Vector2 touchPos);

    void MasterDisableJoystick();
    void MasterEnableJoystick();

    void Start() override;
    void Update() override;

private:
    void JoystickInitialization(Engine::Vector2 mousepos);
    bool WholeScreen() const { return touchAreaX.x <= 0 && touchAreaX.y >= 1; }
    void UpdateFromPointer(Engine::Input& input);
    void UpdateFromOwnFinger(Engine::Input& input);
    // Returns whether the arrow keys hold the stick this frame.
    bool UpdateFromKeys(Engine::Input& input);
    void FollowFinger(Engine::Vector2 position);
    Engine::Transform* Base() const;
    Engine::Transform* Knob() const;
    void ShowBase(bool shown);
    // Puts the knob under the finger; when that is on or past the ring, holds the knob on the
    // ring and returns the overshoot (d − u) by which the base may be pulled.
    bool KnobToFinger(Engine::Vector3& overshoot);

    int fingerId_ = -1;
    bool keysHolding_ = false;
};
