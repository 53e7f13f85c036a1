/*
 * Keeps tweens and routines in two separate maps keyed by id, so one id can hold one of each
 * without clashing. Both Run overloads stop the previous holder before overwriting its entry. The
 * getters and IsTweenPlaying only read the maps.
 */
#include "src/core/RoutineResolver.h"

#include "engine/data/Register.h"
#include "src/core/CommonGameplayFacade.h"

namespace Zub::Core {

namespace {
void KillWithoutCompleting(const Engine::TweenHandle& t) {
    t.Pause();
    t.Kill(false);
}
}  // namespace

RoutineResolver* CommonGameplayFacade::_routineResolver() { return Singleton<RoutineResolver>(OrMade{}); }

void RoutineResolver::Run(Engine::TweenHandle tween, const std::string& id) {
    // The old tween must be killed before the next line overwrites its handle, or it would play on
    // with no entry to stop it by.
    if (auto it = _tweens.find(id); it != _tweens.end()) KillWithoutCompleting(it->second);
    _tweens[id] = tween;
    tween.Play();
}

void RoutineResolver::Run(Engine::RoutineHandle routine, const std::string& id) {
    if (auto it = _routines.find(id); it != _routines.end()) it->second.Stop();
    _routines[id] = routine;
}

Engine::TweenHandle RoutineResolver::GetTween(const std::string& id) const {
    // Uses find because operator[] would insert an empty entry for an unknown id.
    auto it = _tweens.find(id);
    return it == _tweens.end() ? Engine::TweenHandle() : it->second;
}

Engine::RoutineHandle RoutineResolver::GetRoutine(const std::string& id) const {
    auto it = _routines.find(id);
    return it == _routines.end() ? Engine::RoutineHandle() : it->second;
}

bool RoutineResolver::IsTweenPlaying(const std::string& id) const { return GetTween(id).IsPlaying(); }

// An unknown id does nothing; afterwards GetTween still returns the killed handle.
void RoutineResolver::StopTween(const std::string& id) {
    if (auto it = _tweens.find(id); it != _tweens.end()) KillWithoutCompleting(it->second);
}

void RoutineResolver::StopRoutine(const std::string& id) {
    if (auto it = _routines.find(id); it != _routines.end()) it->second.Stop();
}

}  // namespace Zub::Core

ENGINE_REGISTER_COMPONENT(Zub::Core::RoutineResolver, Zub::Core::SmartScript);
