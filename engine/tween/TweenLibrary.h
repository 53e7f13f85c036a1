#pragma once
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Service.h"
#include "engine/math/AnimationCurve.h"
#include "engine/tween/Tweens.h"

namespace Engine {

class Transform;

namespace detail {

enum class TweenKind : uint8_t {
    Call,  // no value: delayed calls
    Float,
    Vector,  // 2 to 4 floats through wrapped accessors
    Alpha,
    Move,
    LocalMove,
    Rotate,  // shortest way, world
    LocalRotate,
    RotateEuler,  // beyond 360, world
    LocalRotateEuler,
    Scale,
    PunchScale,
    PunchPosition,
    PunchRotation,
    Shake,
    Jump,
    LocalJump,
    BlendableLocalMove,
    BlendableMove,
};

struct TweenCallback {
    std::unique_ptr<std::function<void()>> f;  // boxed: the list may grow while one of them runs
    const void* owner;
    bool removed;
};
using TweenCallbacks = std::vector<TweenCallback>;

// Ease, loop type and flags where TweenCore::State() reads them; kind and timing read as zero.
constexpr uint64_t TweenState(Ease ease, LoopType loopType, uint16_t flags) {
    const auto f = std::bit_cast<std::array<uint8_t, 2>>(flags);
    return std::bit_cast<uint64_t>(std::array<uint8_t, 8>{
        0, static_cast<uint8_t>(ease), static_cast<uint8_t>(loopType), 0, f[0], f[1], 0, 0});
}

// The part of a pooled tween that every step reads: a float tween in the middle of a plain run
// touches this one cache line and nothing else.
struct alignas(64) TweenCore {
    double position = 0;  // within the current loop
    float duration = 0;
    float from = 0;           // float tweens: start value
    float change = 0;         // float tweens: end minus start
    uint32_t generation = 0;  // unique per tween over the library's life; handles compare it
    uint32_t listPos = 0;     // where its update list holds it
    uint32_t index = 0;
    // Writes a float tween's value from up to eight bytes of its own (a small callable, or the
    // address of a boxed one), so that a step calls it without reaching into another record.
    FloatSetter setFloat = nullptr;
    alignas(8) unsigned char setterData[8] = {};
    uint32_t version = 0;  // bumped by every control call, so a step can tell a callback changed it
    int completedLoops = 0;
    TweenKind kind = TweenKind::Call;
    Ease ease = Ease::OutQuad;
    LoopType loopType = LoopType::Restart;
    UpdateTiming timing = UpdateTiming::Normal;
    // The state bits, readable at once: the first eight decide whether a step takes the fast path.
    union {
        struct {
            bool alive : 1;
            bool playing : 1;
            bool delayDone : 1;
            bool startRan : 1;     // OnStart ran for this run
            bool playPending : 1;  // OnPlay due at the next step
            bool backwards : 1;
            bool updateCallbacks : 1;  // OnUpdate was given
            bool hasLinks : 1;         // tied to an object's life
            bool complete : 1;
            bool captured : 1;  // start values read
            bool ignoreTimeScale : 1;
            bool autoKill : 1;
            bool plainFloat : 1;  // a float tween with a simple ease that does not yoyo
        };
        uint16_t flags = kInitialFlags;
    };
    uint16_t spare = 0;                                // fills the record, so that State() reads no padding
    static constexpr uint16_t kInitialFlags = 0x0804;  // delayDone, autoKill
    // A plain float tween, alive, playing, past its delay and its start, and nothing else of the
    // first eight.
    static constexpr uint16_t kPlainRunMask = 0x10FF, kPlainRun = 0x100F;
    static constexpr uint16_t kIgnoreTimeScale = 0x0400;
    // Kind, ease and loop type decide plainFloat; whoever changes one of them calls this.
    void Classify() { plainFloat = kind == TweenKind::Float && loopType != LoopType::Yoyo && IsSimple(ease); }
    // Kind, ease, loop type, timing, flags and spare in one read, so that a step checks a tween
    // against the run it is in at once.
    uint64_t State() const {
        uint64_t state;
        std::memcpy(&state, reinterpret_cast<const unsigned char*>(this) + offsetof(TweenCore, kind),
                    sizeof state);
        return state;
    }
    // What decides how a plain float tween steps: its ease, its loop type and whether it follows
    // the time scale, besides the plain-run flags.
    static constexpr uint64_t kPlainStateMask =
        TweenState(Ease{0xFF}, LoopType{0xFF}, kPlainRunMask | kIgnoreTimeScale);
};
static_assert(sizeof(TweenCore) == 64);
static_assert(offsetof(TweenCore, ease) == offsetof(TweenCore, kind) + 1 &&
                  offsetof(TweenCore, loopType) == offsetof(TweenCore, kind) + 2 &&
                  offsetof(TweenCore, timing) == offsetof(TweenCore, kind) + 3 &&
                  offsetof(TweenCore, flags) == offsetof(TweenCore, kind) + 4 &&
                  offsetof(TweenCore, spare) == offsetof(TweenCore, kind) + 6 &&
                  offsetof(TweenCore, kind) + 8 == sizeof(TweenCore),
              "State() reads these eight bytes");

// The rest of a pooled tween.
struct TweenCold {
    Transform* transform = nullptr;
    float delay = 0;
    float delayElapsed = 0;
    int loops = 1;
    std::array<float, 4> start{}, change{};  // every kind but float
    std::array<float, 4> end{};
    float easeA = Eases::kDefault, easeB = Eases::kDefault;
    bool relative = false;
    bool snapping = false;
    bool fadeOut = true;
    uint8_t dims = 1;
    int vibrato = 0;
    int jumps = 0;
    float elasticity = 1;
    float power = 0;
    float randomness = 0;
    uint32_t seed = 0;
    int id = 0;
    const void* target = nullptr;
    Ref<const Object> link;        // the driven transform
    Ref<const Object> targetLink;  // the object given to SetTarget
    std::function<float()> getFloat;
    std::function<void(float)> boxedSetter;  // a setter too big to sit in the core
    std::function<void(float*)> getValue;
    std::function<void(const float*)> setValue;
    AnimationCurve curve;
    TweenCallbacks onStart, onPlay, onUpdate, onStepComplete, onComplete, onRewind, onKill;
};

}  // namespace detail

// The per-application tween service. Tweens live in a pool of fixed chunks (addresses never move,
// so callbacks may create tweens while others step); a killed tween's slot goes back to a free
// list. Each update timing keeps its tweens in creation order, so of two tweens on one property
// the later one wins.
class TweenLibrary : public Service {
public:
    explicit TweenLibrary(Application& app);
    ~TweenLibrary() override;

    void FixedStep(float dt) override;
    void AfterRoutines() override;
    void AfterLateUpdate() override;
    void SceneLoaded(Scene&) override;

    TweenDefaults& Defaults() { return defaults_; }
    Application& App() { return app_; }

    // Creation: a fresh core with the defaults applied, and its handle.
    detail::TweenCore& Create(detail::TweenKind kind, float duration, TweenHandle& handle);
    void Link(detail::TweenCore& c, Transform& t);
    // A float tween's setter: small callables are copied into the core, others boxed in the cold part.
    void SetFloatSetter(detail::TweenCore& c, detail::FloatSetter set, const void* data, size_t size);
    void SetFloatSetter(detail::TweenCore& c, std::function<void(float)> set);
    // Targets given to SetTarget or driven, counted so that a kill by a target without tweens is free.
    void Targeted(const void* target, int delta);
    bool HasTweensFor(const void* target) const;

    void Step(UpdateTiming timing, float scaledDt, float unscaledDt);
    int KillAll(bool complete);
    int KillWhere(const std::function<bool(const detail::TweenCold&)>& match, bool complete);
    int CompleteWhere(const std::function<bool(const detail::TweenCold&)>& match);
    bool AnyWhere(const std::function<bool(const detail::TweenCore&, const detail::TweenCold&)>& match);
    void Clear();
    int ActiveCount() const { return live_; }
    int PlayingCount();

    // Handle support.
    static TweenLibrary* Find(uint32_t serial);
    detail::TweenCore* Resolve(const TweenHandle& h);
    void SetTiming(detail::TweenCore& c, UpdateTiming timing);
    void Capture(detail::TweenCore& c);
    void Apply(detail::TweenCore& c);
    void Play(detail::TweenCore& c);
    void Restart(detail::TweenCore& c, bool includeDelay);
    void Rewind(detail::TweenCore& c, bool includeDelay);
    void Goto(detail::TweenCore& c, double time, bool andPlay);
    void Complete(detail::TweenCore& c);
    void Kill(detail::TweenCore& c, bool runCallbacks);
    void From(detail::TweenCore& c);
    void AddCallback(detail::TweenCore& c, detail::TweenCallbacks detail::TweenCold::*list,
                     std::function<void()> f, const void* owner);
    detail::TweenCold& Cold(const detail::TweenCore& c) { return ColdAt(c.index); }
    uint32_t NextSeed();
    void RemoveCallbacks(detail::TweenCore& c, const void* owner);

private:
    static constexpr uint32_t kChunkBits = 10;
    static constexpr uint32_t kChunkSize = 1u << kChunkBits;
    struct Busy;
    // An update list holds the cores themselves (chunks never move). A tween that leaves one has its
    // place taken by a dead stand-in until the list is next compacted, so that a pass over it reads
    // no stale records and needs no check besides the tween's state.
    using List = std::vector<detail::TweenCore*>;

    detail::TweenCore& At(uint32_t index) { return chunks_[index >> kChunkBits][index & (kChunkSize - 1)]; }
    const detail::TweenCore& At(uint32_t index) const {
        return chunks_[index >> kChunkBits][index & (kChunkSize - 1)];
    }
    void Enlist(detail::TweenCore& c);
    void Unlist(detail::TweenCore& c);
    // One step of one tween. Returns false once a callback has killed or redirected it.
    void Advance(detail::TweenCore& c, float dt);
    // Steps the plain float tweens with ease E from list position i on, as long as they come in a
    // row and stay in the middle of their run; returns where it stopped.
    template <Ease E, bool Incremental>
    size_t StepPlain(const List& list, size_t i, size_t n, uint64_t state, float dt);
    using PlainStepper = size_t (TweenLibrary::*)(const List&, size_t, size_t, uint64_t, float);
    // The same for a row of plain float tweens whose simple eases differ from one to the next.
    template <bool Incremental>
    size_t StepMixed(const List& list, size_t i, size_t n, uint64_t state, float dt);
    void Finish(detail::TweenCore& c, bool stepComplete);
    void Compact(int list);
    bool Fire(detail::TweenCore& c, detail::TweenCallbacks detail::TweenCold::*list);
    detail::TweenCold& ColdAt(uint32_t index) { return cold_[index >> kChunkBits][index & (kChunkSize - 1)]; }
    void Release(uint32_t index);
    void FlushReleases();
    template <class F>
    void ForEachLive(F&& f);
    void ResetCore(uint32_t index);

    Application& app_;
    uint32_t serial_;
    TweenDefaults defaults_;
    std::vector<std::unique_ptr<detail::TweenCore[]>> chunks_;
    std::vector<std::unique_ptr<detail::TweenCold[]>> cold_;
    std::vector<uint32_t> free_;
    std::array<List, 4> lists_;
    std::array<bool, 4> listDirty_{};
    std::vector<uint32_t> pendingRelease_, releaseBatch_;
    uint32_t nextGeneration_ = 1;
    uint32_t seeds_ = 0;
    uint32_t used_ = 0;  // slots ever handed out from the chunks
    std::array<int, 4> iterating_{};
    std::unordered_map<const void*, int> targets_;
    int busy_ = 0;
    int live_ = 0;
};

}  // namespace Engine
