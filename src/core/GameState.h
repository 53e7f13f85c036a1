#pragma once
#include <cstdint>
#include <string>
#include <typeinfo>

namespace Zub::Core {

// A state carries no data: its concrete class is its kind, and kinds compare exactly (a subclass
// is a kind of its own, not its base).
class GameState {
public:
    virtual ~GameState() = default;

    // The kind's class name without namespaces, e.g. "WinState".
    virtual std::string ToString() const;
    // Whether a state of this kind may directly follow another of the same kind.
    virtual bool CanRepeat() const { return false; }
    // Runs once per accepted push, after the state is recorded and before any subscriber.
    virtual void Action() {}

    template <class T>
    bool Is() const {
        return typeid(*this) == typeid(T);
    }
};

class RunningState : public GameState {};
class PauseState : public GameState {};
class WinState : public GameState {};
class LoseState : public GameState {};
class DrawState : public GameState {};
class SceneLoading : public GameState {};
class CustomStateA : public GameState {};
class CustomStateB : public GameState {};
class CustomStateC : public GameState {
public:
    bool CanRepeat() const override { return true; }
};

// What a machine pushes by itself before its first frame.
enum class CommonGameState : int32_t {
    None = 0,
    Running = 1,
};

}  // namespace Zub::Core
