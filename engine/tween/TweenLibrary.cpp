/*
 * Runs the engine's tweens: pools their records, steps them by timing and writes each value to its
 * target. A tween has a TweenCore for what stepping reads and a TweenCold for the rest, both found
 * by one index. Step sends rows of plain float tweens through StepPlain or StepMixed and the
 * others through Advance, which captures the ends, moves the position, calls Apply and fires
 * callbacks. Callbacks, getters and setters are user code that may kill or restart a tween midway,
 * so records are reset only while no Busy guard is held, and generation and version tell whether a
 * tween changed meanwhile.
 */
#include "engine/tween/TweenLibrary.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <utility>

#include "engine/core/Application.h"
#include "engine/core/LiveRegistry.h"
#include "engine/core/Transform.h"

namespace Engine {

using detail::TweenCold;
using detail::TweenCore;
using detail::TweenKind;

ENGINE_REGISTER_SERVICE(TweenLibrary);

namespace {

// Float frame times do not sum to round numbers: 50 steps of 0.02f fall just short of one second.
constexpr double kTimeEpsilon = 1e-5;

Vector3 V3(const std::array<float, 4>& a) { return {a[0], a[1], a[2]}; }
void Put(std::array<float, 4>& a, Vector3 v) {
    a[0] = v.x;
    a[1] = v.y;
    a[2] = v.z;
}
Quaternion Q(const std::array<float, 4>& a) { return {a[0], a[1], a[2], a[3]}; }
void Put(std::array<float, 4>& a, Quaternion q) { a = {q.x, q.y, q.z, q.w}; }

Vector3 Snap(Vector3 v) { return {std::round(v.x), std::round(v.y), std::round(v.z)}; }

// An integer hash of xor-shifts and odd multiplications. Each step can be undone, so different
// inputs give different outputs; 0 stays 0.
uint32_t Mix(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}
// Uniform in [-1, 1], a pure function of seed and draw number.
float Signed(uint32_t seed, uint32_t n) {
    // Without the added constant, draw 0 would hash to 0 and leave the seed as it is. The division
    // brings the hash to 0 to 2, and the subtraction centres it on zero.
    return static_cast<float>(Mix(seed ^ Mix(n + 0x9e3779b9U))) / 2147483647.5f - 1.0f;
}

// Clears the axes without strength, so that a shake along x and y does not stray into z.
Vector3 Masked(Vector3 v, Vector3 strength) {
    return {strength.x != 0 ? v.x : 0, strength.y != 0 ? v.y : 0, strength.z != 0 ? v.z : 0};
}

// A sine of `vibrato` full swings under a straight fade, with the backward halves scaled by
// elasticity. With vibrato 1, t = 0.25 gives 0.75 of the strength and t = 0.75 gives -0.25 times
// elasticity of it.
Vector3 PunchOffset(float t, Vector3 strength, int vibrato, float elasticity) {
    // The negated test also catches NaN. Returning exact zero at both ends lets a punch finish on
    // its start value without the rounding of the sine.
    if (!(t > 0) || t >= 1) return {};
    float swing = std::sin(2 * 3.14159265358979f * static_cast<float>(vibrato) * t);
    if (swing < 0) swing *= elasticity;
    return strength * (swing * (1 - t));
}

// Point k (1-based) of a shake: roughly opposite point k-1, turned by up to `randomness` degrees.
Vector3 ShakePoint(const TweenCold& c, int k) {
    Vector3 strength = V3(c.end);
    // Draws 0 to 2 set one base direction for the whole shake. For a shake, `end` holds the
    // strength per axis.
    Vector3 base = Masked({Signed(c.seed, 0), Signed(c.seed, 1), Signed(c.seed, 2)}, strength).Normalized();
    if (base.SqrMagnitude() == 0) {
        // The masked draw can have no length; the first axis with any strength then serves. With
        // no strength at all the direction does not matter, as the result is scaled to zero.
        base = strength.x != 0 ? Vector3::Right() : (strength.y != 0 ? Vector3::Up() : Vector3::Forward());
    }
    if (k % 2 == 0) base = -base;
    Vector3 axis;
    int zeroAxes = (strength.x == 0) + (strength.y == 0) + (strength.z == 0);
    // With exactly one still axis, turning about it keeps the point in the plane of the other two.
    // Otherwise a random axis at right angles to the base is drawn.
    if (zeroAxes == 1) {
        axis = strength.x == 0 ? Vector3::Right() : (strength.y == 0 ? Vector3::Up() : Vector3::Forward());
    } else {
        // Point k uses draws 3 + 4k to 6 + 4k: point 1 takes 7 to 10, point 2 takes 11 to 14. No
        // two points share a draw, and a point comes out the same each time it is asked for, so
        // none need storing.
        uint32_t n = 3 + 4 * static_cast<uint32_t>(k);
        axis = Vector3::Cross(base, {Signed(c.seed, n), Signed(c.seed, n + 1), Signed(c.seed, n + 2)})
                   .Normalized();
    }
    Vector3 dir = base;
    if (axis.SqrMagnitude() > 0) {
        float angle = Signed(c.seed, 6 + 4 * static_cast<uint32_t>(k)) * c.randomness;
        // The turn can lead out of the allowed axes, so the result is masked again. If nothing is
        // left, as when a single-axis shake turns a full quarter, the base stands in.
        dir = Masked(Quaternion::AngleAxis(angle, axis) * base, strength).Normalized();
        if (dir.SqrMagnitude() == 0) dir = base;
    }
    // Point 1 has full strength and the last the least: with vibrato 10, point 10 keeps a tenth.
    float fade = c.fadeOut ? 1 - static_cast<float>(k - 1) / static_cast<float>(c.vibrato) : 1;
    return Vector3::Scale(dir, strength) * fade;
}

// Goes from zero through n points and back to zero in n + 1 equal stretches. With vibrato 3 and t
// = 0.375, s is 1.5, so the offset lies halfway between points 1 and 2.
Vector3 ShakeOffset(const TweenCold& c, float t) {
    if (!(t > 0) || t >= 1) return {};
    int n = c.vibrato;
    float s = t * static_cast<float>(n + 1);
    // Just below t = 1 the product can round up to n + 1; the cap keeps k at n, and f then reaches
    // 1, which is zero offset.
    int k = std::min(static_cast<int>(s), n);
    float f = s - static_cast<float>(k);
    Vector3 a = k == 0 ? Vector3{} : ShakePoint(c, k);
    Vector3 b = k >= n ? Vector3{} : ShakePoint(c, k + 1);
    return Vector3::LerpUnclamped(a, b, f);
}

// Where a tween keeps its start and change: float tweens in the core, the others in the cold part.
float* StartOf(TweenCore& c, TweenCold& k) { return c.kind == TweenKind::Float ? &c.from : k.start.data(); }
float* ChangeOf(TweenCore& c, TweenCold& k) {
    return c.kind == TweenKind::Float ? &c.change : k.change.data();
}

// How a kind's ends relate to what it reads from its target.
enum class Ends : uint8_t {
    None,      // nothing read: calls and blendable moves
    Linear,    // start read, change = end - start; From swaps the two
    Rotation,  // start and end are orientations, eased along the arc
    Offset,    // start read, the end is a strength around it; no From
};

// Where a step of a kind is: linear progress t, eased progress, and the progress a value moves
// by (the eased one plus the completed loops of an incremental tween).
struct Progress {
    float t, eased, p;
};

// Everything that differs between the kinds, in one row each.
struct KindOps {
    uint8_t dims;  // values per end; 0: the tween's own count
    Ends ends;
    void (*read)(TweenCold& k, float* out);  // the target's present value; null keeps the start
    void (*write)(TweenCore& c, TweenCold& k, const Progress& at);
};

Vector3 Lerped(const float* start, const float* change, float p) {
    return {start[0] + change[0] * p, start[1] + change[1] * p, start[2] + change[2] * p};
}
void PutV(float* out, Vector3 v) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}
void PutQ(float* out, Quaternion q) {
    out[0] = q.x;
    out[1] = q.y;
    out[2] = q.z;
    out[3] = q.w;
}
// Snapping rounds just the value written. The stored start and change stay exact, so no rounding
// builds up over the steps.
void Place(TweenCold& k, Vector3 v, bool world) {
    if (k.snapping) v = Snap(v);
    if (world) {
        k.transform->SetPosition(v);
    } else {
        k.transform->SetLocalPosition(v);
    }
}
void Turn(TweenCold& k, Quaternion q, bool world) {
    if (world) {
        k.transform->SetRotation(q);
    } else {
        k.transform->SetLocalRotation(q);
    }
}
template <bool World>
void ReadPosition(TweenCold& k, float* out) {
    PutV(out, World ? k.transform->Position() : k.transform->LocalPosition());
}
template <bool World>
void ReadRotation(TweenCold& k, float* out) {
    PutQ(out, World ? k.transform->Rotation() : k.transform->LocalRotation());
}
template <bool World>
void ReadEuler(TweenCold& k, float* out) {
    PutV(out, World ? k.transform->EulerAngles() : k.transform->LocalEulerAngles());
}
void ReadScale(TweenCold& k, float* out) { PutV(out, k.transform->LocalScale()); }
void ReadColour(TweenCold& k, float* out) {
    float colour[4];
    k.getValue(colour);
    out[0] = colour[3];
}
template <bool World>
void WriteMove(TweenCore&, TweenCold& k, const Progress& at) {
    Place(k, Lerped(k.start.data(), k.change.data(), at.p), World);
}
template <bool World>
void WriteRotation(TweenCore&, TweenCold& k, const Progress& at) {
    // Orientations are eased between the two stored ends, since their components cannot be added
    // up like a start and a change. The completed loops do not enter here, unlike in the kinds
    // that use p.
    Turn(k, Quaternion::SlerpUnclamped(Q(k.start), Q(k.end), at.eased), World);
}
template <bool World>
void WriteEuler(TweenCore&, TweenCold& k, const Progress& at) {
    // Each angle is interpolated by itself and may pass 360: from 0 with a change of 720, p = 0.25
    // stands at 180.
    Turn(k, Quaternion::Euler(Lerped(k.start.data(), k.change.data(), at.p)), World);
}
Vector3 Punched(TweenCold& k, const Progress& at) {
    return V3(k.start) + PunchOffset(at.eased, V3(k.end), k.vibrato, k.elasticity);
}
template <bool World>
void WriteJump(TweenCore&, TweenCold& k, const Progress& at) {
    Vector3 v = Lerped(k.start.data(), k.change.data(), at.p);
    // Arcs follow plain time, so hops are evenly spaced whatever the ease does to the path.
    float hops = at.t * static_cast<float>(k.jumps);
    float f = hops - std::floor(hops);
    // The term 4f(1 - f) is 0 at both ends of a hop and 1 in its middle. With power 2, two jumps
    // and t = 0.25, f is 0.5 and y rises by 2; at t = 1 it adds nothing, so the jump lands on its
    // end value.
    v.y += k.power * 4 * f * (1 - f);
    Place(k, v, World);
}
template <bool World>
void WriteBlend(TweenCore&, TweenCold& k, const Progress& at) {
    // `end` holds the change applied so far.
    Vector3 wanted = V3(k.change) * at.p;
    // Moving by the difference since the last write lets several such tweens add up on one
    // transform. With a change of 10, going from p = 0.2 to 0.5 moves by 3, and going back to 0
    // takes out what was applied.
    Vector3 delta = wanted - V3(k.end);
    Put(k.end, wanted);
    if (World) {
        k.transform->SetPosition(k.transform->Position() + delta);
    } else {
        k.transform->SetLocalPosition(k.transform->LocalPosition() + delta);
    }
}

// Ops indexes these rows by the value of TweenKind, so they must stand in the order of the enum.
// The assert below checks their number, not their order.
constexpr KindOps kKinds[] = {
    /* Call */ {0, Ends::None, nullptr, [](TweenCore&, TweenCold&, const Progress&) {}},
    /* Float */
    {1, Ends::Linear,
     [](TweenCold& k, float* out) {
         // Without a getter the start value stored in the core stays in use.
         if (k.getFloat) out[0] = k.getFloat();
     },
     [](TweenCore& c, TweenCold&, const Progress& at) {
         c.setFloat(c.setterData, c.from + c.change * at.p);
     }},
    /* Vector */
    {0, Ends::Linear, [](TweenCold& k, float* out) { k.getValue(out); },
     [](TweenCore&, TweenCold& k, const Progress& at) {
         float v[4];
         for (int i = 0; i < k.dims; ++i) v[i] = k.start[i] + k.change[i] * at.p;
         k.setValue(v);
     }},
    /* Alpha */
    {1, Ends::Linear, &ReadColour,
     [](TweenCore&, TweenCold& k, const Progress& at) {
         float colour[4];
         // The colour is read again at every step, so changes others make to its first three
         // values survive.
         k.getValue(colour);
         colour[3] = k.start[0] + k.change[0] * at.p;
         k.setValue(colour);
     }},
    /* Move */ {3, Ends::Linear, &ReadPosition<true>, &WriteMove<true>},
    /* LocalMove */ {3, Ends::Linear, &ReadPosition<false>, &WriteMove<false>},
    /* Rotate */ {4, Ends::Rotation, &ReadRotation<true>, &WriteRotation<true>},
    /* LocalRotate */ {4, Ends::Rotation, &ReadRotation<false>, &WriteRotation<false>},
    /* RotateEuler */ {3, Ends::Linear, &ReadEuler<true>, &WriteEuler<true>},
    /* LocalRotateEuler */ {3, Ends::Linear, &ReadEuler<false>, &WriteEuler<false>},
    /* Scale */
    {3, Ends::Linear, &ReadScale,
     [](TweenCore&, TweenCold& k, const Progress& at) {
         k.transform->SetLocalScale(Lerped(k.start.data(), k.change.data(), at.p));
     }},
    /* PunchScale */
    {3, Ends::Offset, &ReadScale,
     [](TweenCore&, TweenCold& k, const Progress& at) { k.transform->SetLocalScale(Punched(k, at)); }},
    /* PunchPosition */
    {3, Ends::Offset, &ReadPosition<false>,
     [](TweenCore&, TweenCold& k, const Progress& at) { Place(k, Punched(k, at), false); }},
    /* PunchRotation */
    {3, Ends::Offset, &ReadEuler<false>,
     [](TweenCore&, TweenCold& k, const Progress& at) {
         k.transform->SetLocalRotation(Quaternion::Euler(Punched(k, at)));
     }},
    /* Shake */
    {3, Ends::Offset, &ReadPosition<false>,
     [](TweenCore&, TweenCold& k, const Progress& at) {
         Place(k, V3(k.start) + ShakeOffset(k, at.eased), false);
     }},
    /* Jump */ {3, Ends::Linear, &ReadPosition<true>, &WriteJump<true>},
    /* LocalJump */ {3, Ends::Linear, &ReadPosition<false>, &WriteJump<false>},
    /* BlendableLocalMove */ {3, Ends::None, nullptr, &WriteBlend<false>},
    /* BlendableMove */ {3, Ends::None, nullptr, &WriteBlend<true>},
};
static_assert(std::size(kKinds) == static_cast<size_t>(TweenKind::BlendableMove) + 1, "one row per kind");

const KindOps& Ops(TweenKind kind) { return kKinds[static_cast<size_t>(kind)]; }

// The stand-in for a tween that has left its list: never alive, never written.
TweenCore& Gone() {
    // Lists hold a pointer to this instead of null, so passes can look at `alive` in every entry
    // without a null check. All lists share the one record, hence it must not be changed.
    static TweenCore gone;
    return gone;
}

}  // namespace

// Marks that user code or a pass may be running. Killed records wait for the outermost guard to
// end, so references to them and callbacks that are just running stay valid. Guards nest through
// the count in busy_.
struct TweenLibrary::Busy {
    explicit Busy(TweenLibrary& l) : lib(l) { ++lib.busy_; }
    ~Busy() {
        if (--lib.busy_ == 0) lib.FlushReleases();
    }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;
    TweenLibrary& lib;
};

TweenLibrary::TweenLibrary(Application& app) : app_(app), serial_(LiveRegistry<TweenLibrary>::Add(this)) {}

TweenLibrary::~TweenLibrary() { LiveRegistry<TweenLibrary>::Remove(this); }

TweenLibrary* TweenLibrary::Find(uint32_t serial) { return LiveRegistry<TweenLibrary>::Find(serial); }

// The serial rejects handles of another library, the index those beyond the slots now in use, and
// the generation those whose slot has since been given to another tween.
TweenCore* TweenLibrary::Resolve(const TweenHandle& h) {
    if (h.library_ != serial_ || h.index_ >= used_) return nullptr;
    TweenCore& c = At(h.index_);
    return c.alive && c.generation == h.generation_ ? &c : nullptr;
}

// The counter gives successive tweens different seeds until it wraps, and the serial shifts the
// sequence from one library to the next.
uint32_t TweenLibrary::NextSeed() { return Mix(++seeds_ * 0x2545f491U + serial_); }

// Takes a released slot first, else the next unused one. Each chunk is its own allocation, so
// growing the pool moves no record and the pointers in the lists stay valid. The start value is
// not read here but at the first Advance, or by From, Goto or Complete before that.
TweenCore& TweenLibrary::Create(TweenKind kind, float duration, TweenHandle& handle) {
    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        if (used_ == chunks_.size() * kChunkSize) {
            chunks_.push_back(std::make_unique<TweenCore[]>(kChunkSize));
            cold_.push_back(std::make_unique<TweenCold[]>(kChunkSize));
        }
        index = used_++;
        At(index).index = index;
    }
    TweenCore& c = At(index);
    c.generation = nextGeneration_++;
    // Generation 0 belongs to the default handle, so the counter skips it when it wraps.
    if (nextGeneration_ == 0) nextGeneration_ = 1;
    c.alive = true;
    c.kind = kind;
    // NaN, infinite and negative durations become 0, so the steps can rely on a finite length that
    // is not negative.
    c.duration = std::isfinite(duration) ? std::max(duration, 0.0f) : 0.0f;
    c.delayDone = true;
    c.ease = defaults_.ease == Ease::Unset ? Eases::kBuiltInDefault : defaults_.ease;
    if (c.ease == Ease::Custom) c.ease = Ease::Linear;  // no curve yet
    c.autoKill = defaults_.autoKill;
    c.loopType = defaults_.loopType;
    c.Classify();
    c.timing = defaults_.timing;
    c.ignoreTimeScale = defaults_.ignoreTimeScale;
    c.playing = defaults_.autoPlay;
    // The onPlay callbacks wait for the first step, so one added right after creation still runs.
    c.playPending = defaults_.autoPlay;
    ++live_;
    Enlist(c);
    handle = TweenHandle(serial_, index, c.generation);
    return c;
}

// `link` lets Step notice that the transform was destroyed; `target` is the key for finding tweens
// by target. The old key is counted down before the new one is counted up, so setting a target
// twice keeps targets_ right.
void TweenLibrary::Link(TweenCore& c, Transform& t) {
    TweenCold& k = Cold(c);
    k.transform = &t;
    k.link = &t;
    Targeted(k.target, -1);
    // The key is the address of the Object base, which need not equal that of the Transform, hence
    // the cast in two stages.
    k.target = static_cast<const void*>(static_cast<const Object*>(&t));
    Targeted(k.target, 1);
    c.hasLinks = true;
}

// The data is copied as raw bytes, so it must be trivially copyable and fit into setterData.
void TweenLibrary::SetFloatSetter(TweenCore& c, detail::FloatSetter set, const void* data, size_t size) {
    c.setFloat = set;
    std::memcpy(c.setterData, data, std::min(size, sizeof c.setterData));
}

void TweenLibrary::SetFloatSetter(TweenCore& c, std::function<void(float)> set) {
    TweenCold& k = Cold(c);
    k.boxedSetter = std::move(set);
    // Cold parts never move, so the core may point at the boxed setter for the tween's life.
    std::function<void(float)>* boxed = &k.boxedSetter;
    SetFloatSetter(
        c,
        [](const unsigned char* data, float v) {
            std::function<void(float)>* f;
            // The setter data is plain bytes, so the pointer is copied out instead of being read
            // through a cast.
            std::memcpy(&f, data, sizeof f);
            if (*f) (*f)(v);
        },
        &boxed, sizeof boxed);
}

// Counts tweens per target and drops the entry at zero, so HasTweensFor is a single lookup. The
// count falls when a record is reset, not when it is killed, so a target can still be found while
// a release waits.
void TweenLibrary::Targeted(const void* target, int delta) {
    if (!target) return;
    auto it = targets_.find(target);
    if (it == targets_.end()) {
        if (delta > 0) targets_.emplace(target, delta);
        return;
    }
    it->second += delta;
    if (it->second <= 0) targets_.erase(it);
}

bool TweenLibrary::HasTweensFor(const void* target) const { return targets_.count(target) != 0; }

// The position is kept in the core so that Unlist finds the entry without a search.
void TweenLibrary::Enlist(TweenCore& c) {
    List& list = lists_[static_cast<int>(c.timing)];
    c.listPos = static_cast<uint32_t>(list.size());
    list.push_back(&c);
}

void TweenLibrary::Unlist(TweenCore& c) {
    const int li = static_cast<int>(c.timing);
    List& list = lists_[li];
    // The comparison keeps an outdated listPos from knocking out another tween.
    if (c.listPos < list.size() && list[c.listPos] == &c) list[c.listPos] = &Gone();
    listDirty_[li] = true;
}

void TweenLibrary::SetTiming(TweenCore& c, UpdateTiming timing) {
    if (c.timing == timing) return;
    Unlist(c);
    c.timing = timing;
    Enlist(c);
}

// Both times are the fixed step, so ignoring the time scale makes no difference to this timing.
void TweenLibrary::FixedStep(float dt) { Step(UpdateTiming::Fixed, dt, dt); }
void TweenLibrary::AfterRoutines() { Step(UpdateTiming::Normal, app_.DeltaTime(), app_.UnscaledDeltaTime()); }
void TweenLibrary::AfterLateUpdate() { Step(UpdateTiming::Late, app_.DeltaTime(), app_.UnscaledDeltaTime()); }

void TweenLibrary::SceneLoaded(Scene&) {
    // Tweens that are never stepped (paused in a manual list) still let go of destroyed targets.
    KillWhere([](const TweenCold& k) { return k.link.IsDestroyed() || k.targetLink.IsDestroyed(); }, false);
}

namespace {
constexpr size_t kAhead = 24;  // records are fetched this far ahead of their step

// The simple eases for the step, the same values as EvaluateSimple for progress up to 1: a step in
// the middle of a run has position < duration, so position / duration never rounds past 1. Those
// whose formula gives exactly 0 at 0 and 1 at 1 only clamp below instead of branching at both ends.
template <Ease E>
[[gnu::always_inline]] inline float StepEase(float t) {
    constexpr bool kClamps =
        E == Ease::Linear || E == Ease::InOutSine || (E >= Ease::InQuad && E <= Ease::InOutQuint);
    if constexpr (kClamps) {
        t = t > 0 ? t : 0;
        if constexpr (E == Ease::InOutSine) return Eases::InOutSine(t);
        if constexpr (E == Ease::Linear) return t;
        // Relies on Ease listing In, Out and InOut for each power in turn, starting at InQuad. An
        // ease 4 places after InQuad has power 2 + 4 / 3 = 3 and form 4 % 3 = 1, the Out form.
        constexpr int kPower = 2 + (static_cast<int>(E) - static_cast<int>(Ease::InQuad)) / 3;
        constexpr int kForm = (static_cast<int>(E) - static_cast<int>(Ease::InQuad)) % 3;
        if constexpr (kForm == 0) return Eases::PowIn(t, kPower);
        if constexpr (kForm == 1) return Eases::PowOut(t, kPower);
        return Eases::PowInOut(t, kPower);
    } else {
        return EvaluateSimple(E, t);
    }
}

using EaseStep = float (*)(float);
template <Ease E>
float StepEaseAt(float t) {
    return StepEase<E>(t);
}
// StepEase by number, for rows whose eases change from one tween to the next; only the simple
// eases are ever asked for.
constexpr auto kEaseSteps = []<size_t... I>(std::index_sequence<I...>) {
    return std::array<EaseStep, sizeof...(I)>{
        (IsSimple(static_cast<Ease>(I)) ? &StepEaseAt<static_cast<Ease>(I)> : nullptr)...};
}
(std::make_index_sequence<static_cast<size_t>(Ease::InternalZero) + 1>());

// What a row of mixed eases shares: everything of the plain state but the ease.
constexpr uint64_t kMixedStateMask =
    detail::TweenState(Ease{0}, LoopType{0xFF}, TweenCore::kPlainRunMask | TweenCore::kIgnoreTimeScale);

}  // namespace

// Works like StepPlain but looks up the ease of each tween. Both return the index of the first
// tween they did not step, where Step carries on; getting i back means that nothing was stepped.
template <bool Incremental>
size_t TweenLibrary::StepMixed(const List& list, size_t i, size_t n, uint64_t state, float dt) {
    const double step = dt;
    const size_t ahead = n > kAhead ? n - kAhead : 0;
    for (; i < n; ++i) {
        TweenCore& c = *list[i];
        // Loop type and time scale are fixed for the whole row, so the first tween that differs in
        // them, or has left the plain state, ends it.
        if ((c.State() & kMixedStateMask) != state) break;
        const double position = c.position + step;
        if (!(position + kTimeEpsilon < c.duration)) break;
        if (i < ahead) __builtin_prefetch(list[i + kAhead], 1);
        c.position = position;
        float p = kEaseSteps[static_cast<size_t>(c.ease)](static_cast<float>(position) / c.duration);
        if constexpr (Incremental) p += static_cast<float>(c.completedLoops);
        c.setFloat(c.setterData, c.from + c.change * p);
    }
    return i;
}

template <Ease E, bool Incremental>
size_t TweenLibrary::StepPlain(const List& list, size_t i, size_t n, uint64_t state, float dt) {
    // Eases that need parameters or a curve step nothing here, which sends the tween on to
    // Advance.
    if constexpr (!IsSimple(E)) {
        return i;
    } else {
        const double step = dt;
        const size_t ahead = n > kAhead ? n - kAhead : 0;
        // The setters are user code: they may add to the list (so it is read afresh each time) or
        // change any tween, which the check at the top of the next one sees.
        for (; i < n; ++i) {
            TweenCore& c = *list[i];
            if ((c.State() & TweenCore::kPlainStateMask) != state) break;
            const double position = c.position + step;
            // A tween that reaches the end of its loop in this step is left for Advance. Its
            // position has not been stored yet, so Advance can add the same dt without counting it
            // twice.
            if (!(position + kTimeEpsilon < c.duration)) break;
            if (i < ahead) __builtin_prefetch(list[i + kAhead], 1);
            c.position = position;
            float p = StepEase<E>(static_cast<float>(position) / c.duration);
            if constexpr (Incremental) p += static_cast<float>(c.completedLoops);
            // The setter may kill or change this tween, so it comes last and nothing of c is used
            // after it.
            c.setFloat(c.setterData, c.from + c.change * p);
        }
        return i;
    }
}

void TweenLibrary::Step(UpdateTiming timing, float scaledDt, float unscaledDt) {
    const int li = static_cast<int>(timing);
    auto& list = lists_[li];
    if (list.empty()) return;
    // One stepper per simple ease and loop type, so that a row of float tweens alike runs without
    // asking each which ease it has.
    static constexpr auto kSteppers = []<size_t... I>(std::index_sequence<I...>) {
        // Entry 2 * ease + 1 is the incremental stepper and the even one before it the other:
        // entry 7 serves ease 3, incremental. The index computed in the pass must follow the same
        // layout.
        return std::array<PlainStepper, sizeof...(I)>{
            &TweenLibrary::StepPlain<static_cast<Ease>(I / 2), I % 2 == 1>...};
    }
    (std::make_index_sequence<2 * (static_cast<size_t>(Ease::InternalZero) + 1)>());
    // Held over the whole pass, so a slot killed during it is neither reset nor given to a new
    // tween while c still refers to it.
    Busy busy(*this);
    {
        struct Iterating {
            // User code may start another pass over this list. Compacting moves entries, so the
            // depth tells an inner pass to leave that to the outermost one.
            int& depth;
            explicit Iterating(int& d) : depth(d) { ++depth; }
            ~Iterating() { --depth; }
        } iterating(iterating_[li]);
        const size_t n = list.size();  // tweens made during the pass start on the next one
        for (size_t i = 0; i < n;) {
            TweenCore& c = *list[i];
            // The common case, float tweens in the middle of a plain run, without the general path.
            if ((c.flags & TweenCore::kPlainRunMask) == TweenCore::kPlainRun) {
                const bool incremental = c.loopType == LoopType::Incremental;
                const float dt = c.ignoreTimeScale ? unscaledDt : scaledDt;
                size_t stop;
                // A row of one ease steps without asking each which it has; where the next tween
                // eases otherwise, the row takes the ease of each from a table instead.
                if (i + 1 < n && list[i + 1]->ease != c.ease) {
                    const uint64_t state = c.State() & kMixedStateMask;
                    stop = incremental ? StepMixed<true>(list, i, n, state, dt)
                                       : StepMixed<false>(list, i, n, state, dt);
                } else {
                    const size_t stepper = 2 * static_cast<size_t>(c.ease) + (incremental ? 1 : 0);
                    stop =
                        (this->*kSteppers[stepper])(list, i, n, c.State() & TweenCore::kPlainStateMask, dt);
                }
                // If no tween was stepped, the one at i needs the general path below, which
                // advances i itself, so the pass cannot stall.
                if (stop != i) {
                    i = stop;
                    continue;
                }
            }
            __builtin_prefetch(list[std::min(i + kAhead, n - 1)], 1);
            ++i;
            if (!c.alive) {
                listDirty_[li] = true;
                continue;
            }
            // Looked at before `playing`, so a paused tween also goes with its target. The kill
            // runs no callbacks.
            if (c.hasLinks) {
                const TweenCold& k = Cold(c);
                if (k.link.IsDestroyed() || k.targetLink.IsDestroyed()) {
                    Kill(c, false);
                    continue;
                }
            }
            if (!c.playing) continue;
            const float dt = c.ignoreTimeScale ? unscaledDt : scaledDt;
            Advance(c, dt);
        }
    }
    if (iterating_[li] == 0 && listDirty_[li]) Compact(li);
}

// Closes the gaps and keeps the order. The write index cannot overtake the read index, so this
// works in place; listPos must follow each move or Unlist would miss the entry.
void TweenLibrary::Compact(int li) {
    List& list = lists_[li];
    size_t kept = 0;
    for (TweenCore* c : list) {
        if (!c->alive) continue;
        c->listPos = static_cast<uint32_t>(kept);
        list[kept++] = c;
    }
    list.resize(kept);
    listDirty_[li] = false;
}

// Takes one tween through onPlay, the delay, capture, onStart, the move, Apply and onUpdate, in
// this order. Wherever user code ran in between, it stops if the tween was killed, restarted or
// otherwise changed, so that what the callback did is not overwritten.
void TweenLibrary::Advance(TweenCore& c, float dt) {
    const uint32_t generation = c.generation;
    auto same = [&] { return c.alive && c.generation == generation; };
    if (c.playPending) {
        c.playPending = false;
        if (!Fire(c, &TweenCold::onPlay)) return;
    }
    if (!c.backwards && !c.delayDone) {
        TweenCold& k = Cold(c);
        k.delayElapsed += dt;
        if (k.delayElapsed + kTimeEpsilon < k.delay) return;
        // Time beyond the delay goes into the tween: with a delay of 0.5, 0.48 elapsed and a step
        // of 0.05, it starts 0.03 in. Backward runs skip the delay.
        dt = std::max(0.0f, k.delayElapsed - k.delay);
        c.delayDone = true;
    }
    // Capture and Apply do not raise the version themselves, so a difference after them means that
    // user code acted on the tween.
    const uint32_t version = c.version;
    auto unchanged = [&] { return same() && c.version == version; };
    if (!c.captured) {
        Capture(c);
        if (!unchanged()) return;
    }
    if (!c.startRan) {
        c.startRan = true;
        if (!Fire(c, &TweenCold::onStart)) return;
    }
    if (!c.backwards) {
        c.position += dt;
        // One long step can finish several loops. With duration 1, three loops and the position at
        // 0.9, a step of 1.3 gives 2.2: two loops complete, each firing onStepComplete, and the
        // third stands at 0.2.
        while (c.position + kTimeEpsilon >= c.duration) {
            const int loops = Cold(c).loops;
            const bool last = loops >= 0 && c.completedLoops + 1 >= loops;
            if (last) {
                // Set to the exact duration, so that overshoot does not show and the last value is
                // the end itself.
                c.position = c.duration;
                Apply(c);
                if (!unchanged() || (c.updateCallbacks && !Fire(c, &TweenCold::onUpdate))) return;
                Finish(c, true);
                return;
            }
            ++c.completedLoops;
            // The tolerance can end a loop slightly early, and the rest would then be negative.
            c.position = c.duration > 0 ? std::max(0.0, c.position - c.duration) : 0.0;
            if (!Fire(c, &TweenCold::onStepComplete)) return;
            if (c.duration <= 0) break;  // zero-length loops: one per step
        }
    } else {
        c.position -= dt;
        // The mirror of the forward case: with duration 1 and two loops done, going from 0.1 back
        // by 0.3 gives -0.2, which becomes 0.8 with one loop done. With no loops left it stops at
        // the start, paused but not killed.
        while (c.position < kTimeEpsilon) {
            if (c.completedLoops == 0) {
                c.position = 0;
                Apply(c);
                if (!unchanged() || (c.updateCallbacks && !Fire(c, &TweenCold::onUpdate))) return;
                c.playing = false;
                ++c.version;
                Fire(c, &TweenCold::onRewind);
                return;
            }
            --c.completedLoops;
            c.position += c.duration;
            if (c.duration <= 0) break;
        }
    }
    Apply(c);
    if (c.updateCallbacks && unchanged()) Fire(c, &TweenCold::onUpdate);
}

// The state is set before the callbacks so that they can act on a finished tween. A Restart from
// onComplete raises the version, Fire returns false, and the automatic kill is skipped.
void TweenLibrary::Finish(TweenCore& c, bool stepComplete) {
    c.complete = true;
    c.playing = false;
    c.playPending = false;
    ++c.version;
    if (stepComplete && !Fire(c, &TweenCold::onStepComplete)) return;
    if (!Fire(c, &TweenCold::onComplete)) return;
    if (c.autoKill) Kill(c, true);
}

// Returns false when the tween was killed or changed by a callback, which tells the caller to
// leave it alone. An empty list counts as unchanged.
bool TweenLibrary::Fire(TweenCore& c, detail::TweenCallbacks TweenCold::*member) {
    auto& list = Cold(c).*member;
    if (list.empty()) return true;
    const uint32_t generation = c.generation, version = c.version;
    Busy busy(*this);
    // Callbacks added while these run wait for the next firing.
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        if (list[i].removed) continue;
        // A callback that adds another can make the list reallocate. The function has its own
        // allocation, so this pointer stays valid while it runs.
        std::function<void()>* f = list[i].f.get();
        (*f)();
    }
    return c.alive && c.generation == generation && c.version == version;
}

void TweenLibrary::AddCallback(TweenCore& c, detail::TweenCallbacks TweenCold::*member,
                               std::function<void()> f, const void* owner) {
    // An empty std::function would throw when called.
    if (!f) return;
    if (member == &TweenCold::onUpdate) c.updateCallbacks = true;
    auto& list = Cold(c).*member;
    // Entries are erased only while nothing is running, because Fire walks the list by index.
    if (busy_ == 0) std::erase_if(list, [](const detail::TweenCallback& cb) { return cb.removed; });
    list.push_back({std::make_unique<std::function<void()>>(std::move(f)), owner, false});
}

// Just marks the entries, so a callback may remove itself or others while Fire is running; marked
// ones are skipped from then on.
void TweenLibrary::RemoveCallbacks(TweenCore& c, const void* owner) {
    TweenCold& k = Cold(c);
    for (auto* list :
         {&k.onStart, &k.onPlay, &k.onUpdate, &k.onStepComplete, &k.onComplete, &k.onRewind, &k.onKill})
        for (auto& cb : *list)
            if (cb.owner == owner) cb.removed = true;
}

// Reads the start and works out the change from it. With a start of 5, a relative end of 3 becomes
// 8 and the change 3. It must run once per tween, since a second run would add the start to a
// relative end again; Restart and Rewind therefore keep `captured`.
void TweenLibrary::Capture(TweenCore& c) {
    Busy busy(*this);  // the getters are user code and may kill this very tween
    c.captured = true;
    TweenCold& k = Cold(c);
    const KindOps& ops = Ops(c.kind);
    float* start = StartOf(c, k);
    float* change = ChangeOf(c, k);
    if (ops.read) ops.read(k, start);
    if (ops.ends == Ends::Linear) {
        const int dims = ops.dims ? ops.dims : k.dims;
        for (int i = 0; i < dims; ++i) {
            if (k.relative) k.end[i] += start[i];
            change[i] = k.end[i] - start[i];
        }
    } else if (ops.ends == Ends::Rotation && k.relative) {
        Put(k.end, (Q(k.end) * Q(k.start)).Normalized());
    }
}

// Writes the new start to the target at once. With a value of 5 and an end of 2, the tween runs
// from 2 to 5; if relative, it runs from 7 to 5, with a change of -2.
void TweenLibrary::From(TweenCore& c) {
    Busy busy(*this);
    TweenCold& k = Cold(c);
    const KindOps& ops = Ops(c.kind);
    if (ops.ends != Ends::Linear && ops.ends != Ends::Rotation)
        return;  // punches, shakes, blends: no other end
    float* start = StartOf(c, k);
    float* change = ChangeOf(c, k);
    if (ops.read) ops.read(k, start);
    if (ops.ends == Ends::Linear) {
        const int dims = ops.dims ? ops.dims : k.dims;
        for (int i = 0; i < dims; ++i) {
            const float now = start[i];
            start[i] = k.relative ? now + k.end[i] : k.end[i];
            k.end[i] = now;
            change[i] = k.end[i] - start[i];
        }
    } else {
        const Quaternion now = Q(k.start);
        Put(k.start, k.relative ? (Q(k.end) * now).Normalized() : Q(k.end));
        Put(k.end, now);
    }
    // Keeps Capture from running later, which would take the value just jumped to for the start.
    c.captured = true;
    ++c.version;
    Apply(c);
}

// Writes the value that belongs to the present position and loop. It moves nothing on and fires no
// callbacks, so it can be repeated for the same position.
void TweenLibrary::Apply(TweenCore& c) {
    if (c.kind == TweenKind::Call) return;
    Busy busy(*this);  // the setters are user code and may kill this very tween
    // Without a duration the tween counts as fully run, which also avoids dividing by zero.
    float t = c.duration > 0 ? static_cast<float>(c.position) / c.duration : 1.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    // Odd loops run mirrored: 0.25 into the second loop becomes 0.75. This happens before easing,
    // so the way back retraces the same curve.
    if (c.loopType == LoopType::Yoyo && (c.completedLoops & 1)) t = 1 - t;
    TweenCold& k = Cold(c);
    float eased;
    if (IsSimple(c.ease)) {
        eased = EvaluateSimple(c.ease, t);
    } else if (c.ease == Ease::Custom) {
        eased = k.curve.Evaluate(t);
    } else {
        eased = Evaluate(c.ease, t, k.easeA, k.easeB);
    }
    // With two loops done and an eased progress of 0.5, p is 2.5: a start of 0 and a change of 4
    // give 10.
    const float p =
        c.loopType == LoopType::Incremental ? eased + static_cast<float>(c.completedLoops) : eased;
    Ops(c.kind).write(c, k, {t, eased, p});
}

// A tween that completed forwards stays where it is; Restart is needed to run it again. onPlay
// fires at the next step and not here.
void TweenLibrary::Play(TweenCore& c) {
    if (c.complete && !c.backwards) return;
    if (!c.playing) {
        c.playing = true;
        c.playPending = true;
        ++c.version;
    }
}

// Keeps the captured ends, so the new run starts from the same value as the first instead of
// reading the target again. onStart will fire once more, onPlay only if the tween was not playing.
void TweenLibrary::Restart(TweenCore& c, bool includeDelay) {
    ++c.version;
    c.position = 0;
    c.completedLoops = 0;
    c.complete = false;
    c.backwards = false;
    c.startRan = false;
    Cold(c).delayElapsed = 0;
    c.delayDone = !includeDelay || Cold(c).delay <= 0;
    if (!c.playing) {
        c.playing = true;
        c.playPending = true;
    }
    if (c.captured) Apply(c);
}

void TweenLibrary::Rewind(TweenCore& c, bool includeDelay) {
    ++c.version;
    // Taken before the fields are cleared, so that a tween already at its start does not fire
    // onRewind.
    const bool moved = c.position > 0 || c.completedLoops > 0 || c.complete;
    c.position = 0;
    c.completedLoops = 0;
    c.complete = false;
    c.backwards = false;
    c.playing = false;
    c.playPending = false;
    c.startRan = false;
    if (includeDelay) {
        Cold(c).delayElapsed = 0;
        c.delayDone = Cold(c).delay <= 0;
    }
    if (c.captured) {
        Apply(c);
        if (moved && c.alive) Fire(c, &TweenCold::onRewind);
    }
}

// Skips the delay and turns backward runs forward. With duration 2 and four loops, time 5 means
// two loops done and position 1; 8 or more completes the tween, even with andPlay.
void TweenLibrary::Goto(TweenCore& c, double time, bool andPlay) {
    ++c.version;
    if (!c.captured) Capture(c);
    if (!c.alive) return;
    c.delayDone = true;
    c.backwards = false;
    time = std::max(0.0, time);
    const int loops = Cold(c).loops;
    const double full = loops < 0 ? std::numeric_limits<double>::infinity() : double(c.duration) * loops;
    if (time + kTimeEpsilon >= full) {
        Complete(c);
        return;
    }
    c.completedLoops = c.duration > 0 ? static_cast<int>(std::floor(time / c.duration)) : 0;
    c.position = time - double(c.completedLoops) * c.duration;
    c.complete = false;
    if (andPlay) {
        if (!c.playing) c.playPending = true;
        c.playing = true;
    } else {
        c.playing = false;
        c.playPending = false;
    }
    Apply(c);
}

// Goes to the end without onStepComplete; a tween that already completed forwards is left alone,
// so onComplete does not run twice.
void TweenLibrary::Complete(TweenCore& c) {
    if (c.complete && !c.backwards) return;
    ++c.version;
    if (!c.captured) {
        Capture(c);
        if (!c.alive) return;
    }
    c.delayDone = true;
    c.backwards = false;
    // Counts all but the last loop as done, since Apply needs the last one's number: two yoyo
    // loops end back at the start, three at the end. When looping for ever the count stays, so the
    // current loop is the one that ends.
    if (const int loops = Cold(c).loops; loops >= 0) c.completedLoops = std::max(loops - 1, 0);
    c.position = c.duration;
    const uint32_t generation = c.generation;
    Apply(c);
    if (c.alive && c.generation == generation) Finish(c, false);
}

// `alive` is cleared first, so handles read inactive during onKill and a second kill from there
// returns at once. The record itself is queued and keeps its callbacks until the guards end.
void TweenLibrary::Kill(TweenCore& c, bool runCallbacks) {
    if (!c.alive) return;
    c.alive = false;
    c.playing = false;
    ++c.version;
    --live_;
    Unlist(c);
    const uint32_t index = c.index;
    if (runCallbacks && !Cold(c).onKill.empty()) {
        Busy busy(*this);
        Fire(c, &TweenCold::onKill);
        pendingRelease_.push_back(index);
        return;  // released when the guard ends
    }
    Release(index);
}

void TweenLibrary::Release(uint32_t index) {
    if (busy_ > 0) {
        pendingRelease_.push_back(index);
    } else {
        ResetCore(index);
    }
}

// The target must be counted down before the cold part is wiped. The slot joins free_ last, so
// that a tween created while the old callbacks are being destroyed cannot take it half reset.
void TweenLibrary::ResetCore(uint32_t index) {
    TweenCore& c = At(index);
    const uint32_t generation = c.generation;
    c = TweenCore{};
    c.generation = generation;
    c.index = index;
    Targeted(ColdAt(index).target, -1);
    ColdAt(index) = TweenCold{};
    free_.push_back(index);
}

void TweenLibrary::FlushReleases() {
    // Releasing destroys callbacks, whose captures may in turn call back in.
    while (!pendingRelease_.empty()) {
        releaseBatch_.swap(pendingRelease_);
        // Destroying callbacks may kill further tweens. The raised count makes those queue for the
        // next round instead of starting a flush inside this one, and the swapped batch is not
        // changed while it is walked.
        ++busy_;
        for (uint32_t i : releaseBatch_) ResetCore(i);
        --busy_;
        releaseBatch_.clear();
    }
}

// Indexes afresh each time, because f may add tweens and make the list reallocate. Ones added to
// the list being walked are not visited.
template <class F>
void TweenLibrary::ForEachLive(F&& f) {
    for (int li = 0; li < 4; ++li) {
        const size_t n = lists_[li].size();
        for (size_t i = 0; i < n; ++i) {
            TweenCore& c = *lists_[li][i];
            if (c.alive) f(c);
        }
    }
}

int TweenLibrary::KillWhere(const std::function<bool(const TweenCold&)>& match, bool complete) {
    Busy busy(*this);
    int count = 0;
    ForEachLive([&](TweenCore& c) {
        if (!match(Cold(c))) return;
        ++count;
        if (complete) Complete(c);
        // Complete may already have killed the tween through auto-kill; this call then does
        // nothing. The guard above keeps the slot from being reused in between.
        Kill(c, true);
    });
    // Lists that are not stepped are compacted here, as Step does not get to them. One with a pass
    // under way is left to that pass.
    for (int li = 0; li < 4; ++li)
        if (iterating_[li] == 0 && listDirty_[li]) Compact(li);
    return count;
}

int TweenLibrary::KillAll(bool complete) {
    return KillWhere([](const TweenCold&) { return true; }, complete);
}

// Tweens that already completed forwards are neither completed again nor counted.
int TweenLibrary::CompleteWhere(const std::function<bool(const TweenCold&)>& match) {
    Busy busy(*this);
    int count = 0;
    ForEachLive([&](TweenCore& c) {
        if (!match(Cold(c)) || (c.complete && !c.backwards)) return;
        ++count;
        Complete(c);
    });
    return count;
}

bool TweenLibrary::AnyWhere(const std::function<bool(const TweenCore&, const TweenCold&)>& match) {
    bool any = false;
    ForEachLive([&](TweenCore& c) { any = any || match(c, Cold(c)); });
    return any;
}

int TweenLibrary::PlayingCount() {
    int count = 0;
    ForEachLive([&](TweenCore& c) { count += c.playing && !c.complete; });
    return count;
}

// Drops every tween without running onKill. It goes over the slots, so it does not depend on the
// state of the lists.
void TweenLibrary::Clear() {
    {
        Busy busy(*this);
        for (uint32_t i = 0; i < used_; ++i) {
            TweenCore& c = At(i);
            if (!c.alive) continue;
            c.alive = false;
            c.playing = false;
            ++c.version;
            --live_;
            pendingRelease_.push_back(i);
        }
        for (int li = 0; li < 4; ++li) {
            if (iterating_[li] == 0) {
                lists_[li].clear();
                listDirty_[li] = false;
            } else {
                // A pass further up still indexes up to the length it noted, so the list keeps its
                // size and is only blanked.
                std::fill(lists_[li].begin(), lists_[li].end(), &Gone());
                listDirty_[li] = true;
            }
        }
    }
    // Someone up the call chain still holds a guard and may refer to records, so the pool stays;
    // the queued slots are reset when that guard ends.
    if (busy_ > 0) return;
    // Nothing is running: give the pool's memory back. Generations keep counting, so handles to the
    // dropped tweens stay inactive.
    chunks_.clear();
    cold_.clear();
    targets_.clear();
    free_.clear();
    used_ = 0;
    for (auto& list : lists_) list.shrink_to_fit();
}

}  // namespace Engine
