#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenHandle.h"

namespace Engine {

enum class TweenClipKind {
    Move,
    LocalMove,
    Rotate,  // Euler angles, turned the whole way (720 turns twice)
    LocalRotate,
    Scale,
    PunchPosition,  // `to` is the strength
    PunchScale,
    PunchRotation,
    ShakePosition,
    Jump,  // to `to`, `jumps` arcs of height `power`
    LocalJump,
};

// One tween of a transform, authored in scene data and played by a TweenAnimation by its id.
struct TweenClip {
    std::string id;
    TweenClipKind kind = TweenClipKind::Move;
    // The transform that moves; none means the animation's own.
    Ref<Transform> target;
    // End value, or strength for punches and shakes.
    Vector3 to;
    float duration = 1;
    float delay = 0;
    Ease ease = Ease::Unset;
    // -1 for ever.
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    bool relative = false;
    bool from = false;
    bool ignoreTimeScale = false;
    int vibrato = 10;
    float elasticity = 1;
    float power = 1;
    int jumps = 1;
    // Plays before the object's first frame; otherwise it waits for Play or Restart.
    bool playOnStart = true;
};

// The tween library's own animation component: a list of tweens configured in scene data. Each
// is built once and kept (not killed when it completes), so that it can be played, paused and
// restarted by its id, from code or from event lists.
class TweenAnimation : public Behaviour {
public:
    std::vector<TweenClip> animations;

    // Each returns the number of animations with that id it reached.
    int PlayById(const std::string& id);
    int RestartById(const std::string& id);
    int PauseById(const std::string& id);
    int RewindById(const std::string& id);
    void PlayAll();
    void RestartAll();
    // The tween of the first animation with that id, built when it is first asked for.
    TweenHandle TweenOf(const std::string& id);

    void Start() override;
    void OnDestroy() override;

private:
    TweenHandle& Built(size_t index);
    template <class F>
    int ForId(const std::string& id, F&& f);
    std::vector<TweenHandle> tweens_;
};

}  // namespace Engine
