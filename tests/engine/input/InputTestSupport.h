/*
 * Lets input tests describe what arrives in each frame as plain data and replay it into an Input.
 * Small factory functions build events, Push turns one event into the matching Input call, and
 * RunFrame pushes a whole list before starting the frame. The rest makes failures and test names
 * readable.
 */
#pragma once
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/input/Input.h"

namespace InputTest {

using Engine::Input;
using Engine::KeyCode;
using Engine::Vector2;

// One queued event, so test tables can list what arrives in each frame.
struct Ev {
    enum Kind { Down, Move, Up, TBegin, TMove, TEnd, TCancel, KDown, KUp } kind;
    std::int64_t id = 0;  // mouse button or device finger id
    Vector2 pos;
    KeyCode key = KeyCode::None;
};

inline Ev Press(Vector2 p, int button = 0) { return {Ev::Down, button, p}; }
inline Ev Hover(Vector2 p) { return {Ev::Move, 0, p}; }
inline Ev Release(Vector2 p, int button = 0) { return {Ev::Up, button, p}; }
inline Ev Begin(std::int64_t f, Vector2 p) { return {Ev::TBegin, f, p}; }
inline Ev MoveTo(std::int64_t f, Vector2 p) { return {Ev::TMove, f, p}; }
inline Ev End(std::int64_t f, Vector2 p) { return {Ev::TEnd, f, p}; }
// A cancel carries no position; Push passes on only the finger id.
inline Ev Cancel(std::int64_t f) { return {Ev::TCancel, f, {}}; }
inline Ev KeyPress(KeyCode k) { return {Ev::KDown, 0, {}, k}; }
inline Ev KeyRelease(KeyCode k) { return {Ev::KUp, 0, {}, k}; }

// Events are applied one at a time in list order. The id is narrowed to int only for mouse
// buttons; fingers keep the full 64 bits.
inline void Push(Input& input, const Ev& e) {
    switch (e.kind) {
        case Ev::Down:
            input.PointerDown(e.pos, static_cast<int>(e.id));
            break;
        case Ev::Move:
            input.PointerMove(e.pos);
            break;
        case Ev::Up:
            input.PointerUp(e.pos, static_cast<int>(e.id));
            break;
        case Ev::TBegin:
            input.TouchBegin(e.id, e.pos);
            break;
        case Ev::TMove:
            input.TouchMove(e.id, e.pos);
            break;
        case Ev::TEnd:
            input.TouchEnd(e.id, e.pos);
            break;
        case Ev::TCancel:
            input.TouchCancel(e.id);
            break;
        case Ev::KDown:
            input.KeyDown(e.key);
            break;
        case Ev::KUp:
            input.KeyUp(e.key);
            break;
    }
}

inline void RunFrame(Input& input, int frame, const std::vector<Ev>& events) {
    for (const Ev& e : events) Push(input, e);
    input.BeginFrame(frame);
}

// Each argument is evaluated again when the check fails, so pass expressions without side effects.
// Show may be declared further down because the macro expands where it is used.
#define EXPECT_VEC2_EQ(actual, expected) \
    EXPECT_TRUE((actual) == (expected))  \
        << "got " << InputTest::Show(actual) << ", want " << InputTest::Show(expected)

// Readable test names from a case's description.
struct CaseName {
    template <class Info>
    std::string operator()(const Info& info) const {
        std::string name;
        // gtest accepts only letters, digits and underscores here, and names must be unique, so
        // two cases may not differ in punctuation alone. The cast matters because isalnum is
        // undefined for negative char values.
        for (char ch : info.param.name) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return name;
    }
};

// to_string prints six decimals, so two values that differ by less can look the same in a failure.
inline std::string Show(Vector2 v) { return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ")"; }

}  // namespace InputTest
