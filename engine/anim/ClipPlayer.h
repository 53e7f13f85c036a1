#pragma once
#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/PoseMixer.h"

namespace Engine {

// Plays clips on its object's hierarchy without a state machine: Play(clip, fade) cross-fades
// from whatever is playing over exactly `fade` seconds of game time. A clip that does not loop
// holds its last pose when it ends.
class ClipPlayer : public PoseDriver {
public:
    // Played when the component is first enabled, if set and playAutomatically is on.
    Ref<AnimationClip> clip;
    bool playAutomatically = true;
    float speed = 1;

    void Play(AnimationClip* clip, float fadeSeconds = 0);
    // Stops advancing; the pose stays where it is.
    void Stop();
    // False once stopped, and once a clip that does not loop has reached its end.
    bool IsPlaying() const;
    bool IsFading() const { return playing_.Fading(); }
    AnimationClip* CurrentClip() const;
    // Seconds into the current clip, not wrapped.
    float Time() const;
    float NormalizedTime() const;

    void OnEnable() override;
    void Animate(float deltaTime, float unscaledDeltaTime) override;
    void Evaluate(float dt);

private:
    struct Playing {
        Ref<AnimationClip> clip;
        float time = 0;
        // Started since the last frame: shown at time 0 with no fade progress yet.
        bool fresh = true;
    };
    CrossFadeList<Playing> playing_;
    PoseMixer mixer_;
    bool stopped_ = true;
    bool autoPlayed_ = false;
};

}  // namespace Engine
