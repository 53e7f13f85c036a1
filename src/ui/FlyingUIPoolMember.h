#pragma once
#include "engine/routine/Routine.h"
#include "engine/tween/TweenHandle.h"
#include "src/gameplay/PoolMember.h"
#include "src/ui/FlyingUISpawnSettings.h"

namespace Zub {

class FlyingUIIcon;

// A pooled coin of a stream: knows its flight and pays when it lands.
class FlyingUIPoolMember : public PoolMember {
public:
    bool _isMoving = false;
    Engine::RoutineHandle _arrival;
    Engine::TweenHandle _scale;
    Engine::TweenHandle _move;

    // Takes the coin's two flight tweens; a coin handed out again mid-flight pays for the
    // interrupted flight at once.
    void OnStartMove(Engine::TweenHandle scale, Engine::TweenHandle move, float duration,
                     FlyingUIIcon* coinIcon, Gameplay::FlyingUISpawnSettings* settings);

private:
    Engine::Routine Arrive(float duration, Engine::Ref<FlyingUIIcon> coinIcon,
                           Engine::Ref<Gameplay::FlyingUISpawnSettings> settings);
    static void Pay(Gameplay::FlyingUISpawnSettings* settings);
};

}  // namespace Zub
