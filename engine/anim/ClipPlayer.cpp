/*
 * Keeps the playing clips in a cross-fade list and turns them into a pose once per Evaluate. Play
 * and Stop only change that list and a flag; Evaluate then moves times and fade weights forward
 * and passes each clip to the mixer between Begin and Apply.
 */
#include "engine/anim/ClipPlayer.h"

#include "engine/data/Register.h"

namespace Engine {

void ClipPlayer::Play(AnimationClip* c, float fadeSeconds) {
    if (!c) return;
    playing_.Start({c, 0, true}, fadeSeconds);
    stopped_ = false;
}

void ClipPlayer::Stop() { stopped_ = true; }

bool ClipPlayer::IsPlaying() const {
    if (stopped_ || playing_.Empty()) return false;
    const AnimationClip* c = playing_.Current().motion.clip.Get();
    // Time is not wrapped, so a looping clip soon exceeds its length and has to be tested
    // separately.
    return c && (c->IsLooping() || playing_.Current().motion.time < c->Length());
}

AnimationClip* ClipPlayer::CurrentClip() const {
    return playing_.Empty() ? nullptr : playing_.Current().motion.clip.Get();
}

float ClipPlayer::Time() const { return playing_.Empty() ? 0.0f : playing_.Current().motion.time; }

float ClipPlayer::NormalizedTime() const {
    const AnimationClip* c = CurrentClip();
    return c && c->Length() > 0 ? Time() / c->Length() : 0.0f;
}

void ClipPlayer::OnEnable() {
    PoseDriver::OnEnable();
    if (!autoPlayed_ && playAutomatically && clip) {
        autoPlayed_ = true;
        Play(clip.Get(), 0);
    }
}

void ClipPlayer::Evaluate(float dt) {
    if (stopped_ || playing_.Empty()) return;
    mixer_.SetRoot(&GetTransform());
    // Read before the loop clears the flags: a motion begun since the last frame is shown at time
    // 0, and its fade does not use up this frame's dt either.
    bool justStarted = playing_.Current().motion.fresh;
    for (auto& e : playing_.Entries()) {
        if (!e.motion.fresh) e.motion.time += dt;
        e.motion.fresh = false;
    }
    if (!justStarted) playing_.AdvanceFade(dt);
    mixer_.Begin();
    for (const auto& e : playing_.Entries())
        if (const AnimationClip* c = e.motion.clip.Get()) mixer_.Add(*c, e.motion.time, e.weight);
    mixer_.Apply();
}

void ClipPlayer::Animate(float deltaTime, float) { Evaluate(deltaTime * speed); }

ENGINE_REGISTER_COMPONENT(Engine::ClipPlayer, Engine::PoseDriver)
    .Field("clip", &ClipPlayer::clip)
    .Field("playAutomatically", &ClipPlayer::playAutomatically)
    .Field("speed", &ClipPlayer::speed);

}  // namespace Engine
