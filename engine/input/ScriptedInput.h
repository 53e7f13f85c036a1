#pragma once
#include <cstdint>
#include <map>
#include <vector>

#include "engine/input/Input.h"

namespace Engine {

// Input written ahead of time, frame by frame, for tests, bots and autoplay. Actions scheduled
// for a frame are queued, in the order they were scheduled, when that frame begins. Pointer
// actions go through the mouse, so with mouse-emulates-touch on they also show as touch 0.
class ScriptedInput : public InputSource {
public:
    ScriptedInput& PressAt(int frame, Vector2 position);
    ScriptedInput& DragAt(int frame, Vector2 position);
    ScriptedInput& ReleaseAt(int frame, Vector2 position);
    ScriptedInput& TapAt(int frame, Vector2 position);  // press, then release on the next frame
    // Held from fromFrame through toFrame, moving in a straight line to reach toPosition on
    // toFrame, and released there on the frame after, so the last position is seen while held.
    ScriptedInput& Drag(int fromFrame, int toFrame, Vector2 fromPosition, Vector2 toPosition);

    ScriptedInput& KeyDownAt(int frame, KeyCode key);
    ScriptedInput& KeyUpAt(int frame, KeyCode key);

    // Extra fingers, for gestures the single pointer cannot make.
    ScriptedInput& TouchBeginAt(int frame, std::int64_t fingerId, Vector2 position);
    ScriptedInput& TouchMoveAt(int frame, std::int64_t fingerId, Vector2 position);
    ScriptedInput& TouchEndAt(int frame, std::int64_t fingerId, Vector2 position);

    void Clear() { actions_.clear(); }
    bool Empty() const { return actions_.empty(); }
    int LastFrame() const { return actions_.empty() ? -1 : actions_.rbegin()->first; }

    void Feed(Input& input, int frame) override;

private:
    enum class Kind { Press, Move, Release, KeyDown, KeyUp, TouchBegin, TouchMove, TouchEnd };
    struct Action {
        Kind kind;
        Vector2 position;
        KeyCode key = KeyCode::None;
        std::int64_t fingerId = 0;
    };

    ScriptedInput& Add(int frame, Action action);

    std::map<int, std::vector<Action>> actions_;
};

}  // namespace Engine
