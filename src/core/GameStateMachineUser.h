#pragma once
#include <functional>

#include "src/core/GameStateMachine.h"
#include "src/core/SmartScript.h"

namespace Zub::Core {

// Listener base: override the handlers; they are subscribed each time the component is enabled,
// with its scene object as owner.
class GameStateMachineUser : public SmartScript {
public:
    void OnEnable() override;
    void OnDisable() override;

    virtual void OnCustomStateA() {}
    virtual void OnCustomStateB() {}
    virtual void OnCustomStateC() {}
    virtual void OnGameRun() {}
    virtual void OnGamePause() {}
    virtual void OnGameWin() {}
    virtual void OnGameDraw() {}
    virtual void OnGameLose() {}
    virtual void OnPostgame() {}
    virtual void OnGameFinish() {}

protected:
    // An OnEnable override that skips the base must call this to keep the standard handlers.
    void BindCallbacks();

    // Extra callbacks of the listener's own, on the scene's machine, owned by this scene object.
    // They are skipped once this component is destroyed.
    template <class... Ts>
    void On(const std::function<void()>& a) {
        Subscribe([&](GameStateMachine& m) { m.On<Ts...>(a, &GameObject(), this); });
    }

private:
    static void Subscribe(const std::function<void(GameStateMachine&)>& subscribe);
};

}  // namespace Zub::Core
