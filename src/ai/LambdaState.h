/*
 * Wraps up to three callables as an AIState. Objects of this class share one typeid, so a
 * StateMachine files their transitions in one list and tells them apart by object identity.
 */
#pragma once
#include <functional>
#include <string>

#include "src/ai/AIState.h"

namespace Zub {

// A state made of three actions, for quick agents; a missing action does nothing.
class LambdaState : public AIState {
public:
    LambdaState(std::function<void()> onEnter, std::function<void()> tick, std::function<void()> onExit,
                std::string commentary = {})
        : _onEnter(std::move(onEnter)), _tick(std::move(tick)), _onExit(std::move(onExit)) {
        SetCommentary(std::move(commentary));
    }
    // Leaves the enter and exit actions empty.
    LambdaState(std::function<void()> tick, std::string commentary = {}) : _tick(std::move(tick)) {
        SetCommentary(std::move(commentary));
    }

    void OnEnter() override {
        // Calling an empty std::function throws std::bad_function_call, hence this test here and
        // in the other two actions.
        if (_onEnter) _onEnter();
    }
    void Tick() override {
        if (_tick) _tick();
    }
    void OnExit() override {
        if (_onExit) _onExit();
    }

private:
    std::function<void()> _onEnter, _tick, _onExit;
};

}  // namespace Zub
