/*
 * Stores scheduled actions in actions_, grouped by frame number, and replays them into an Input
 * when Feed is called with that number. The scheduling methods all go through Add and return the
 * same object, so calls can be chained. Feeding does not remove actions, so a frame fed twice
 * plays twice, and the actions of a frame that is never fed are skipped.
 */
#include "engine/input/ScriptedInput.h"

namespace Engine {

ScriptedInput& ScriptedInput::PressAt(int frame, Vector2 position) {
    return Add(frame, {Kind::Press, position});
}

ScriptedInput& ScriptedInput::DragAt(int frame, Vector2 position) {
    return Add(frame, {Kind::Move, position});
}

ScriptedInput& ScriptedInput::ReleaseAt(int frame, Vector2 position) {
    return Add(frame, {Kind::Release, position});
}

ScriptedInput& ScriptedInput::TapAt(int frame, Vector2 position) {
    PressAt(frame, position);
    return ReleaseAt(frame + 1, position);
}

ScriptedInput& ScriptedInput::Drag(int fromFrame, int toFrame, Vector2 fromPosition, Vector2 toPosition) {
    PressAt(fromFrame, fromPosition);
    // Drag from x = 0 on frame 10 to x = 100 on frame 14 presses on 10, moves to 25, 50, 75 and
    // 100 on frames 11 to 14 and releases on 15. With equal frames the loop does not run, so the
    // division by zero is never reached.
    for (int frame = fromFrame + 1; frame <= toFrame; ++frame) {
        float t = static_cast<float>(frame - fromFrame) / static_cast<float>(toFrame - fromFrame);
        DragAt(frame, Vector2::Lerp(fromPosition, toPosition, t));
    }
    return ReleaseAt(toFrame + 1, toPosition);
}

ScriptedInput& ScriptedInput::KeyDownAt(int frame, KeyCode key) {
    return Add(frame, {Kind::KeyDown, {}, key});
}

ScriptedInput& ScriptedInput::KeyUpAt(int frame, KeyCode key) { return Add(frame, {Kind::KeyUp, {}, key}); }

ScriptedInput& ScriptedInput::TouchBeginAt(int frame, std::int64_t fingerId, Vector2 position) {
    return Add(frame, {Kind::TouchBegin, position, KeyCode::None, fingerId});
}

ScriptedInput& ScriptedInput::TouchMoveAt(int frame, std::int64_t fingerId, Vector2 position) {
    return Add(frame, {Kind::TouchMove, position, KeyCode::None, fingerId});
}

ScriptedInput& ScriptedInput::TouchEndAt(int frame, std::int64_t fingerId, Vector2 position) {
    return Add(frame, {Kind::TouchEnd, position, KeyCode::None, fingerId});
}

void ScriptedInput::Feed(Input& input, int frame) {
    // Unlike actions_[frame], find leaves no empty entry behind, which would change what Empty and
    // LastFrame report.
    auto found = actions_.find(frame);
    if (found == actions_.end()) return;
    for (const Action& action : found->second) {
        switch (action.kind) {
            case Kind::Press:
                input.PointerDown(action.position);
                break;
            case Kind::Move:
                input.PointerMove(action.position);
                break;
            case Kind::Release:
                input.PointerUp(action.position);
                break;
            case Kind::KeyDown:
                input.KeyDown(action.key);
                break;
            case Kind::KeyUp:
                input.KeyUp(action.key);
                break;
            case Kind::TouchBegin:
                input.TouchBegin(action.fingerId, action.position);
                break;
            case Kind::TouchMove:
                input.TouchMove(action.fingerId, action.position);
                break;
            case Kind::TouchEnd:
                input.TouchEnd(action.fingerId, action.position);
                break;
        }
    }
}

ScriptedInput& ScriptedInput::Add(int frame, Action action) {
    // Creates the frame's list on first use. Frames may be scheduled in any order because the map
    // sorts them.
    actions_[frame].push_back(action);
    return *this;
}

}  // namespace Engine
