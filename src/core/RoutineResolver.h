#pragma once
#include <map>
#include <string>

#include "engine/routine/Routine.h"
#include "engine/tween/TweenHandle.h"
#include "src/core/SmartScript.h"
#include "src/utilities/ILazy.h"

namespace Zub::Core {

// Named tweens and routines: running one under an id stops the one that ran under it before.
class RoutineResolver : public SmartScript, public Utilities::ILazy {
public:
    std::map<std::string, Engine::TweenHandle> _tweens;
    std::map<std::string, Engine::RoutineHandle> _routines;

    // Kills (without completing) the tween under `id`, then registers and plays this one.
    void Run(Engine::TweenHandle tween, const std::string& id);
    // Stops the routine under `id` and registers this one, which the caller has started.
    void Run(Engine::RoutineHandle routine, const std::string& id);

    // Empty handles when nothing is registered under `id`.
    Engine::TweenHandle GetTween(const std::string& id) const;
    Engine::RoutineHandle GetRoutine(const std::string& id) const;
    bool IsTweenPlaying(const std::string& id) const;
    // The entries stay registered.
    void StopTween(const std::string& id);
    void StopRoutine(const std::string& id);
};

}  // namespace Zub::Core
