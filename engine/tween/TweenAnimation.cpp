/*
 * Builds tweens from the clips authored on a component and steers them by id. Whatever plays,
 * pauses or hands out a tween goes through Built, which creates it on first use, applies the
 * clip's settings and leaves it paused. A handle sits in tweens_ at the index its clip has in
 * animations, so the two vectors are matched by position and not by id. The tweens outlive their
 * completion, so OnDestroy has to kill them.
 */
#include "engine/tween/TweenAnimation.h"

#include "engine/data/Register.h"
#include "engine/tween/Tweens.h"

namespace Engine {

namespace {

// Passes on just the fields a kind uses: vibrato for punches and shakes, elasticity for punches,
// power and jumps for jumps. Both rotations ask for FastBeyond360, so 720 about one axis makes two
// turns instead of none.
TweenHandle Make(const TweenClip& c, Transform& t) {
    switch (c.kind) {
        case TweenClipKind::Move:
            return Tweens::Move(t, c.to, c.duration);
        case TweenClipKind::LocalMove:
            return Tweens::LocalMove(t, c.to, c.duration);
        case TweenClipKind::Rotate:
            return Tweens::Rotate(t, c.to, c.duration, RotateMode::FastBeyond360);
        case TweenClipKind::LocalRotate:
            return Tweens::LocalRotate(t, c.to, c.duration, RotateMode::FastBeyond360);
        case TweenClipKind::Scale:
            return Tweens::Scale(t, c.to, c.duration);
        case TweenClipKind::PunchPosition:
            return Tweens::PunchPosition(t, c.to, c.duration, c.vibrato, c.elasticity);
        case TweenClipKind::PunchScale:
            return Tweens::PunchScale(t, c.to, c.duration, c.vibrato, c.elasticity);
        case TweenClipKind::PunchRotation:
            return Tweens::PunchRotation(t, c.to, c.duration, c.vibrato, c.elasticity);
        case TweenClipKind::ShakePosition:
            return Tweens::ShakePosition(t, c.to, c.duration, c.vibrato);
        case TweenClipKind::Jump:
            return Tweens::Jump(t, c.to, c.power, c.jumps, c.duration);
        case TweenClipKind::LocalJump:
            return Tweens::LocalJump(t, c.to, c.power, c.jumps, c.duration);
    }
    return {};
}

}  // namespace

// Needs index below animations.size(). A tween that is still active is returned as it is, so later
// edits to its clip do not reach it; one that was killed is built anew. The reference holds until
// tweens_ next grows.
TweenHandle& TweenAnimation::Built(size_t index) {
    if (tweens_.size() < animations.size()) tweens_.resize(animations.size());
    TweenHandle& tween = tweens_[index];
    if (tween.IsActive()) return tween;
    const TweenClip& c = animations[index];
    Transform* target = c.target ? c.target.Get() : &GetTransform();
    // A target that has gone leaves nothing to animate; the handle stays empty.
    if (!target) return tween = {};
    tween = Make(c, *target);
    // An unset ease keeps the library's default, which the tween got when it was created.
    if (c.ease != Ease::Unset) tween.SetEase(c.ease);
    tween.SetDelay(c.delay).SetLoops(c.loops, c.loopType).SetRelative(c.relative);
    // From moves the target at once and reads the relative flag, so it follows SetRelative. With
    // `to` 1 and the target at 5, a relative clip jumps to 6 and runs back to 5.
    if (c.from) tween.From();
    // Kept after it completes, so that it can be restarted; it plays only when asked.
    tween.SetAutoKill(false).SetUpdate(c.ignoreTimeScale).Pause();
    return tween;
}

// Several clips may share an id; f gets the tween of each in list order. A clip whose target has
// gone still counts, with f called on its empty handle.
template <class F>
int TweenAnimation::ForId(const std::string& id, F&& f) {
    int reached = 0;
    for (size_t i = 0; i < animations.size(); ++i)
        if (animations[i].id == id) {
            f(Built(i));
            ++reached;
        }
    return reached;
}

int TweenAnimation::PlayById(const std::string& id) {
    return ForId(id, [](TweenHandle& t) { t.Play(); });
}

int TweenAnimation::RestartById(const std::string& id) {
    return ForId(id, [](TweenHandle& t) { t.Restart(); });
}

// Pausing a clip that was not built yet builds it, and with `from` set that already moves the
// target.
int TweenAnimation::PauseById(const std::string& id) {
    return ForId(id, [](TweenHandle& t) { t.Pause(); });
}

int TweenAnimation::RewindById(const std::string& id) {
    return ForId(id, [](TweenHandle& t) { t.Rewind(); });
}

void TweenAnimation::PlayAll() {
    for (size_t i = 0; i < animations.size(); ++i) Built(i).Play();
}

void TweenAnimation::RestartAll() {
    for (size_t i = 0; i < animations.size(); ++i) Built(i).Restart();
}

// An unknown id gives an empty handle.
TweenHandle TweenAnimation::TweenOf(const std::string& id) {
    for (size_t i = 0; i < animations.size(); ++i)
        if (animations[i].id == id) return Built(i);
    return {};
}

// Clips without playOnStart stay unbuilt here, so their `from` jump waits too.
void TweenAnimation::Start() {
    for (size_t i = 0; i < animations.size(); ++i)
        if (animations[i].playOnStart) Built(i).Play();
}

// A target may belong to another object that lives on, and auto-kill is off, so these tweens would
// otherwise remain in the library.
void TweenAnimation::OnDestroy() {
    for (const TweenHandle& t : tweens_) t.Kill();
}

ENGINE_REGISTER_ENUM(Engine::TweenClipKind, {"Move", TweenClipKind::Move},
                     {"LocalMove", TweenClipKind::LocalMove}, {"Rotate", TweenClipKind::Rotate},
                     {"LocalRotate", TweenClipKind::LocalRotate}, {"Scale", TweenClipKind::Scale},
                     {"PunchPosition", TweenClipKind::PunchPosition},
                     {"PunchScale", TweenClipKind::PunchScale},
                     {"PunchRotation", TweenClipKind::PunchRotation},
                     {"ShakePosition", TweenClipKind::ShakePosition}, {"Jump", TweenClipKind::Jump},
                     {"LocalJump", TweenClipKind::LocalJump});

ENGINE_REGISTER_RECORD(Engine::TweenClip)
    .Field("id", &TweenClip::id)
    .Field("kind", &TweenClip::kind)
    .Field("target", &TweenClip::target)
    .Field("to", &TweenClip::to)
    .Field("duration", &TweenClip::duration)
    .Min(0)
    .Unit("s")
    .Field("delay", &TweenClip::delay)
    .Min(0)
    .Unit("s")
    .Field("ease", &TweenClip::ease)
    .Field("loops", &TweenClip::loops)
    .Min(-1)
    .Field("loopType", &TweenClip::loopType)
    .Field("relative", &TweenClip::relative)
    .Field("from", &TweenClip::from)
    .Field("ignoreTimeScale", &TweenClip::ignoreTimeScale)
    .Field("vibrato", &TweenClip::vibrato)
    .Min(0)
    .Field("elasticity", &TweenClip::elasticity)
    .Range(0, 1)
    .Field("power", &TweenClip::power)
    .Field("jumps", &TweenClip::jumps)
    .Min(1)
    .Field("playOnStart", &TweenClip::playOnStart);

ENGINE_REGISTER_COMPONENT(Engine::TweenAnimation, Engine::Behaviour)
    .Field("animations", &TweenAnimation::animations)
    .Operation("PlayById", &TweenAnimation::PlayById)
    .Operation("RestartById", &TweenAnimation::RestartById)
    .Operation("PauseById", &TweenAnimation::PauseById)
    .Operation("RewindById", &TweenAnimation::RewindById)
    .Operation("PlayAll", &TweenAnimation::PlayAll)
    .Operation("RestartAll", &TweenAnimation::RestartAll);

}  // namespace Engine
