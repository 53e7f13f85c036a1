/*
 * Answers pointer and direction-key questions by asking the running application's input on each
 * call, so nothing is remembered in between. A direction is a pair of keys, and the arrow-key
 * vectors are built from the held-key queries. Swipes take a separate path: the vector becomes an
 * angle, and the angle picks one of four sectors.
 */
#include "src/utilities/DInput.h"

#include "engine/core/Application.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "src/utilities/MathSugar.h"

namespace Zub::Utilities {

namespace {
using Engine::KeyCode;

// Looks the application up afresh on each call, so no reference outlives a run; an application
// must be running.
Engine::Input& In() { return Engine::Application::Current().GetInput(); }

struct KeyPair {
    KeyCode arrow, letter;
};
constexpr KeyPair kLeft{KeyCode::LeftArrow, KeyCode::A};
constexpr KeyPair kRight{KeyCode::RightArrow, KeyCode::D};
constexpr KeyPair kUp{KeyCode::UpArrow, KeyCode::W};
constexpr KeyPair kDown{KeyCode::DownArrow, KeyCode::S};

// Each key is asked on its own, here and in the two below: a pair reports a release when one key
// goes up, even while the other is still held.
bool Pressed(KeyPair k) { return In().GetKeyDown(k.arrow) || In().GetKeyDown(k.letter); }
bool Pressing(KeyPair k) { return In().GetKey(k.arrow) || In().GetKey(k.letter); }
bool Released(KeyPair k) { return In().GetKeyUp(k.arrow) || In().GetKeyUp(k.letter); }
}  // namespace

Engine::Vector3 DInput::MousePosition() {
    Engine::Vector2 p = In().MousePosition();
    return {p.x, p.y, 0};
}
bool DInput::IsMousePressed() { return In().GetMouseButtonDown(0); }
bool DInput::IsMousePressing() { return In().GetMouseButton(0); }
bool DInput::IsMouseReleased() { return In().GetMouseButtonUp(0); }

bool DInput::IsLeftPressed() { return Pressed(kLeft); }
bool DInput::IsLeftPressing() { return Pressing(kLeft); }
bool DInput::IsLeftReleased() { return Released(kLeft); }
bool DInput::IsRightPressed() { return Pressed(kRight); }
bool DInput::IsRightPressing() { return Pressing(kRight); }
bool DInput::IsRightReleased() { return Released(kRight); }
bool DInput::IsUpPressed() { return Pressed(kUp); }
bool DInput::IsUpPressing() { return Pressing(kUp); }
bool DInput::IsUpReleased() { return Released(kUp); }
bool DInput::IsDownPressed() { return Pressed(kDown); }
bool DInput::IsDownPressing() { return Pressing(kDown); }
bool DInput::IsDownReleased() { return Released(kDown); }

bool DInput::IsMouseOverUiElement() {
    Engine::Vector2 p = In().MousePosition();
    return !Engine::EventSystem::Current().RaycastAll(p).empty();
}

float DInput::GetAngleFromSwipe(Engine::Vector2 swipe) { return 360.0f - MathSugar::Angle360({0, 1}, swipe); }

Engine::Vector2 DInput::GetDirectionVectorFromSwipe(Engine::Vector2 swipe, float offset) {
    const float a = GetAngleFromSwipe(swipe);
    // The offset shifts both bounds while the angle stays as it is: with offset 10 the first
    // sector runs from -35 to 55, and an angle of 55 takes it before the second sector is tried.
    auto within = [&](float from, float to) { return offset + from <= a && a <= offset + to; };
    if (within(-45, 45)) return {0, -1};
    if (within(45, 135)) return {-1, 0};
    if (within(135, 225)) return {0, 1};
    if (within(225, 315)) return {1, 0};
    return {0, 0};
}

Engine::Vector3 DInput::GetDirectionVectorFromArrowKeys(Engine::Vector3, bool is3d) {
    Engine::Vector3 v{};
    v.x = IsRightPressing() ? 1.0f : IsLeftPressing() ? -1.0f : 0.0f;
    const float vertical = IsDownPressing() ? -1.0f : IsUpPressing() ? 1.0f : 0.0f;
    (is3d ? v.z : v.y) = vertical;
    return v;
}

Engine::Vector3 DInput::GetDirectionVectorFromArrowKeys(Engine::Vector2, const std::function<void()>& left,
                                                        const std::function<void()>& right,
                                                        const std::function<void()>& up,
                                                        const std::function<void()>& down, bool is3d) {
    Engine::Vector3 v{};
    // A reference lets the key branches below write to z or y without testing is3d again.
    float& vertical = is3d ? v.z : v.y;
    if (IsLeftPressing()) {
        // Calling an empty std::function throws, so this test is what lets a caller leave an
        // action out.
        if (left) left();
        v.x = -1;
    }
    // A separate if, not an else: with Left and Right both held, both actions run and this later
    // write leaves x at 1.
    if (IsRightPressing()) {
        if (right) right();
        v.x = 1;
    }
    if (IsUpPressing()) {
        vertical = 1;
        if (up) up();
    }
    if (IsDownPressing()) {
        if (down) down();
        vertical = -1;
    }
    return v;
}

}  // namespace Zub::Utilities
