#pragma once
#include <string>

// A state of an agent's machine: entered, ticked while current, left.
class AIState {
public:
    virtual ~AIState() = default;

    // A readable name for the debug label; empty lets the label show the class name.
    const std::string& Commentary() const { return _commentary; }

    virtual void OnEnter() = 0;
    virtual void Tick() = 0;
    virtual void OnExit() = 0;

protected:
    void SetCommentary(std::string commentary) { _commentary = std::move(commentary); }
    std::string _commentary;
};
