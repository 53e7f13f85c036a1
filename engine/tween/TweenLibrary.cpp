#include "engine/tween/TweenLibrary.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Application.h"
#include "engine/core/Transform.h"

namespace Engine {

using detail::TweenCold;
using detail::TweenCore;
using detail::TweenKind;

ENGINE_REGISTER_SERVICE(TweenLibrary, 40);

namespace {

// Float frame times do not sum to round numbers: 50 steps of 0.02f fall just short of one second.
constexpr double kTimeEpsilon = 1e-5;

std::vector<TweenLibrary*>& Libraries() {
    static std::vector<TweenLibrary*> list;
    return list;
}
uint32_t g_lastSerial = 0;

Vector3 V3(const std::array<float, 4>& a) { return {a[0], a[1], a[2]}; }
void Put(std::array<float, 4>& a, Vector3 v) {
    a[0] = v.x;
    a[1] = v.y;
    a[2] = v.z;
}
Quaternion Q(const std::array<float, 4>& a) { return {a[0], a[1], a[2], a[3]}; }
void Put(std::array<float, 4>& a, Quaternion q) { a = {q.x, q.y, q.z, q.w}; }

Vector3 Snap(Vector3 v) { return {std::round(v.x), std::round(v.y), std::round(v.z)}; }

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
    return static_cast<float>(Mix(seed ^ Mix(n + 0x9e3779b9U))) / 2147483647.5f - 1.0f;
}

Vector3 Masked(Vector3 v, Vector3 strength) {
    return {strength.x != 0 ? v.x : 0, strength.y != 0 ? v.y : 0, strength.z != 0 ? v.z : 0};
}

Vector3 PunchOffset(float t, Vector3 strength, int vibrato, float elasticity) {
    if (!(t > 0) || t >= 1) return {};
    float swing = std::sin(2 * 3.14159265358979f * static_cast<float>(vibrato) * t);
    if (swing < 0) swing *= elasticity;
    return strength * (swing * (1 - t));
}

// Point k (1-based) of a shake: roughly opposite point k-1, turned by up to `randomness` degrees.
Vector3 ShakePoint(const TweenCold& c, int k) {
    Vector3 strength = V3(c.end);
    Vector3 base = Masked({Signed(c.seed, 0), Signed(c.seed, 1), Signed(c.seed, 2)}, strength).Normalized();
    if (base.SqrMagnitude() == 0) {
        base = strength.x != 0 ? Vector3::Right() : (strength.y != 0 ? Vector3::Up() : Vector3::Forward());
    }
    if (k % 2 == 0) base = -base;
    Vector3 axis;
    int zeroAxes = (strength.x == 0) + (strength.y == 0) + (strength.z == 0);
    if (zeroAxes == 1) {
        axis = strength.x == 0 ? Vector3::Right() : (strength.y == 0 ? Vector3::Up() : Vector3::Forward());
    } else {
        uint32_t n = 3 + 4 * static_cast<uint32_t>(k);
        axis = Vector3::Cross(base, {Signed(c.seed, n), Signed(c.seed, n + 1), Signed(c.seed, n + 2)})
                   .Normalized();
    }
    Vector3 dir = base;
    if (axis.SqrMagnitude() > 0) {
        float angle = Signed(c.seed, 6 + 4 * static_cast<uint32_t>(k)) * c.randomness;
        dir = Masked(Quaternion::AngleAxis(angle, axis) * base, strength).Normalized();
        if (dir.SqrMagnitude() == 0) dir = base;
    }
    float fade = c.fadeOut ? 1 - static_cast<float>(k - 1) / static_cast<float>(c.vibrato) : 1;
    return Vector3::Scale(dir, strength) * fade;
}

Vector3 ShakeOffset(const TweenCold& c, float t) {
    if (!(t > 0) || t >= 1) return {};
    int n = c.vibrato;
    float s = t * static_cast<float>(n + 1);
    int k = std::min(static_cast<int>(s), n);
    float f = s - static_cast<float>(k);
    Vector3 a = k == 0 ? Vector3{} : ShakePoint(c, k);
    Vector3 b = k >= n ? Vector3{} : ShakePoint(c, k + 1);
    return Vector3::LerpUnclamped(a, b, f);
}

}  // namespace

struct TweenLibrary::Busy {
    explicit Busy(TweenLibrary& l) : lib(l) { ++lib.busy_; }
    ~Busy() {
        if (--lib.busy_ == 0) lib.FlushReleases();
    }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;
    TweenLibrary& lib;
};

TweenLibrary::TweenLibrary(Application& app) : app_(app), serial_(++g_lastSerial) {
    Libraries().push_back(this);
}

TweenLibrary::~TweenLibrary() { std::erase(Libraries(), this); }

TweenLibrary* TweenLibrary::Find(uint32_t serial) {
    for (TweenLibrary* l : Libraries())
        if (l->serial_ == serial) return l;
    return nullptr;
}

TweenCore* TweenLibrary::Resolve(const TweenHandle& h) {
    if (h.library_ != serial_ || h.index_ >= used_) return nullptr;
    TweenCore& c = At(h.index_);
    return c.alive && c.generation == h.generation_ ? &c : nullptr;
}

uint32_t TweenLibrary::NextSeed() { return Mix(++seeds_ * 0x2545f491U + serial_); }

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
    if (nextGeneration_ == 0) nextGeneration_ = 1;
    c.alive = true;
    c.kind = kind;
    c.duration = std::isfinite(duration) ? std::max(duration, 0.0f) : 0.0f;
    c.delayDone = true;
    c.ease = defaults_.ease == Ease::Unset ? Eases::kBuiltInDefault : defaults_.ease;
    if (c.ease == Ease::Custom) c.ease = Ease::Linear;  // no curve yet
    c.autoKill = defaults_.autoKill;
    c.loopType = defaults_.loopType;
    c.timing = defaults_.timing;
    c.ignoreTimeScale = defaults_.ignoreTimeScale;
    c.playing = defaults_.autoPlay;
    c.playPending = defaults_.autoPlay;
    ++live_;
    Enlist(c, index);
    handle = TweenHandle(serial_, index, c.generation);
    return c;
}

void TweenLibrary::Link(TweenCore& c, Transform& t) {
    TweenCold& k = Cold(c);
    k.transform = &t;
    k.link = &t;
    k.target = static_cast<const void*>(static_cast<const Object*>(&t));
    c.hasLinks = true;
}

void TweenLibrary::Enlist(TweenCore& c, uint32_t index) {
    c.listSerial = nextListSerial_++;
    lists_[static_cast<int>(c.timing)].push_back({index, c.listSerial});
}

void TweenLibrary::SetTiming(TweenCore& c, UpdateTiming timing) {
    if (c.timing == timing) return;
    listDirty_[static_cast<int>(c.timing)] = true;
    c.timing = timing;
    Enlist(c, c.index);
}

void TweenLibrary::FixedStep(float dt) { Step(UpdateTiming::Fixed, dt, dt); }
void TweenLibrary::AfterRoutines() { Step(UpdateTiming::Normal, app_.DeltaTime(), app_.UnscaledDeltaTime()); }
void TweenLibrary::AfterLateUpdate() { Step(UpdateTiming::Late, app_.DeltaTime(), app_.UnscaledDeltaTime()); }

void TweenLibrary::SceneLoaded(Scene&) {
    // Tweens that are never stepped (paused in a manual list) still let go of destroyed targets.
    KillWhere([](const TweenCold& k) { return k.link.IsDestroyed() || k.targetLink.IsDestroyed(); }, false);
}

void TweenLibrary::Step(UpdateTiming timing, float scaledDt, float unscaledDt) {
    const int li = static_cast<int>(timing);
    auto& list = lists_[li];
    if (list.empty()) return;
    Busy busy(*this);
    {
        struct Iterating {
            int& depth;
            explicit Iterating(int& d) : depth(d) { ++depth; }
            ~Iterating() { --depth; }
        } iterating(iterating_[li]);
        const size_t n = list.size();  // tweens made during the pass start on the next one
        constexpr size_t kAhead = 8;   // records are fetched this far ahead of their step
        for (size_t i = 0; i < n; ++i) {
            if (i + kAhead < n) {
                const TweenCore* next = &At(list[i + kAhead].index);
                __builtin_prefetch(next, 1);
                __builtin_prefetch(reinterpret_cast<const char*>(next) + 64, 1);
            }
            const Entry e = list[i];
            TweenCore& c = At(e.index);
            if (!c.alive || c.listSerial != e.serial) {
                listDirty_[li] = true;
                continue;
            }
            if (c.hasLinks) {
                const TweenCold& k = ColdAt(e.index);
                if (k.link.IsDestroyed() || k.targetLink.IsDestroyed()) {
                    Kill(c, false);
                    continue;
                }
            }
            if (!c.playing) continue;
            const float dt = c.ignoreTimeScale ? unscaledDt : scaledDt;
            // The common case, a float tween in the middle of a plain loop, without the general path.
            if (c.kind == TweenKind::Float && c.delayDone && c.startRan && !c.playPending && !c.backwards &&
                !c.updateCallbacks && c.loopType != LoopType::Yoyo &&
                c.position + dt + kTimeEpsilon < c.duration &&
                (c.ease <= Ease::InOutCirc || c.ease == Ease::InternalZero)) {
                c.position += dt;
                const float eased = Evaluate(c.ease, static_cast<float>(c.position) / c.duration);
                const float p = c.loopType == LoopType::Incremental
                                    ? eased + static_cast<float>(c.completedLoops)
                                    : eased;
                c.setFloat(c.start[0] + c.change[0] * p);
                continue;
            }
            Advance(c, dt);
        }
    }
    if (iterating_[li] == 0 && listDirty_[li]) Compact(li);
}

void TweenLibrary::Compact(int li) {
    auto& list = lists_[li];
    std::erase_if(list, [this](const Entry& e) {
        const TweenCore& c = At(e.index);
        return !c.alive || c.listSerial != e.serial;
    });
    listDirty_[li] = false;
}

void TweenLibrary::Advance(TweenCore& c, float dt) {
    const uint32_t generation = c.generation;
    auto same = [&] { return c.alive && c.generation == generation; };
    if (c.playPending) {
        c.playPending = false;
        if (!Fire(c, &TweenCold::onPlay)) return;
    }
    if (!c.backwards && !c.delayDone) {
        c.delayElapsed += dt;
        if (c.delayElapsed + kTimeEpsilon < c.delay) return;
        dt = std::max(0.0f, c.delayElapsed - c.delay);
        c.delayDone = true;
    }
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
        while (c.position + kTimeEpsilon >= c.duration) {
            const bool last = c.loops >= 0 && c.completedLoops + 1 >= c.loops;
            if (last) {
                c.position = c.duration;
                Apply(c);
                if (!unchanged() || (c.updateCallbacks && !Fire(c, &TweenCold::onUpdate))) return;
                Finish(c, true);
                return;
            }
            ++c.completedLoops;
            c.position = c.duration > 0 ? std::max(0.0, c.position - c.duration) : 0.0;
            if (!Fire(c, &TweenCold::onStepComplete)) return;
            if (c.duration <= 0) break;  // zero-length loops: one per step
        }
    } else {
        c.position -= dt;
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

void TweenLibrary::Finish(TweenCore& c, bool stepComplete) {
    c.complete = true;
    c.playing = false;
    c.playPending = false;
    ++c.version;
    if (stepComplete && !Fire(c, &TweenCold::onStepComplete)) return;
    if (!Fire(c, &TweenCold::onComplete)) return;
    if (c.autoKill) Kill(c, true);
}

bool TweenLibrary::Fire(TweenCore& c, detail::TweenCallbacks TweenCold::*member) {
    auto& list = Cold(c).*member;
    if (list.empty()) return true;
    const uint32_t generation = c.generation, version = c.version;
    Busy busy(*this);
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        if (list[i].removed) continue;
        std::function<void()>* f = list[i].f.get();
        (*f)();
    }
    return c.alive && c.generation == generation && c.version == version;
}

void TweenLibrary::AddCallback(TweenCore& c, detail::TweenCallbacks TweenCold::*member,
                               std::function<void()> f, const void* owner) {
    if (!f) return;
    if (member == &TweenCold::onUpdate) c.updateCallbacks = true;
    auto& list = Cold(c).*member;
    if (busy_ == 0) std::erase_if(list, [](const detail::TweenCallback& cb) { return cb.removed; });
    list.push_back({std::make_unique<std::function<void()>>(std::move(f)), owner, false});
}

void TweenLibrary::RemoveCallbacks(TweenCore& c, const void* owner) {
    TweenCold& k = Cold(c);
    for (auto* list :
         {&k.onStart, &k.onPlay, &k.onUpdate, &k.onStepComplete, &k.onComplete, &k.onRewind, &k.onKill})
        for (auto& cb : *list)
            if (cb.owner == owner) cb.removed = true;
}

void TweenLibrary::Capture(TweenCore& c) {
    Busy busy(*this);  // the getters are user code and may kill this very tween
    c.captured = true;
    TweenCold& k = Cold(c);
    auto resolve = [&](int dims) {
        for (int i = 0; i < dims; ++i) {
            if (k.relative) k.end[i] += c.start[i];
            c.change[i] = k.end[i] - c.start[i];
        }
    };
    Transform* t = k.transform;
    switch (c.kind) {
        case TweenKind::Call:
            break;
        case TweenKind::Float:
            if (k.getFloat) c.start[0] = k.getFloat();
            resolve(1);
            break;
        case TweenKind::Vector:
            k.getValue(c.start.data());
            resolve(k.dims);
            break;
        case TweenKind::Alpha: {
            float color[4];
            k.getValue(color);
            c.start[0] = color[3];
            resolve(1);
            break;
        }
        case TweenKind::Move:
        case TweenKind::Jump:
            Put(c.start, t->Position());
            resolve(3);
            break;
        case TweenKind::LocalMove:
        case TweenKind::LocalJump:
            Put(c.start, t->LocalPosition());
            resolve(3);
            break;
        case TweenKind::Rotate:
        case TweenKind::LocalRotate: {
            Quaternion from = c.kind == TweenKind::Rotate ? t->Rotation() : t->LocalRotation();
            Put(c.start, from);
            if (k.relative) Put(k.end, (Q(k.end) * from).Normalized());
            break;
        }
        case TweenKind::RotateEuler:
            Put(c.start, t->EulerAngles());
            resolve(3);
            break;
        case TweenKind::LocalRotateEuler:
            Put(c.start, t->LocalEulerAngles());
            resolve(3);
            break;
        case TweenKind::Scale:
            Put(c.start, t->LocalScale());
            resolve(3);
            break;
        case TweenKind::PunchScale:
            Put(c.start, t->LocalScale());
            break;
        case TweenKind::PunchPosition:
        case TweenKind::Shake:
            Put(c.start, t->LocalPosition());
            break;
        case TweenKind::PunchRotation:
            Put(c.start, t->LocalEulerAngles());
            break;
        case TweenKind::BlendableLocalMove:
        case TweenKind::BlendableMove:
            break;
    }
}

void TweenLibrary::From(TweenCore& c) {
    Busy busy(*this);
    TweenCold& k = Cold(c);
    Transform* t = k.transform;
    auto swap = [&](int dims) {
        for (int i = 0; i < dims; ++i) {
            float now = c.start[i];
            c.start[i] = k.relative ? now + k.end[i] : k.end[i];
            k.end[i] = now;
            c.change[i] = k.end[i] - c.start[i];
        }
    };
    switch (c.kind) {
        case TweenKind::Float:
            if (k.getFloat) c.start[0] = k.getFloat();
            swap(1);
            break;
        case TweenKind::Vector:
            k.getValue(c.start.data());
            swap(k.dims);
            break;
        case TweenKind::Alpha: {
            float color[4];
            k.getValue(color);
            c.start[0] = color[3];
            swap(1);
            break;
        }
        case TweenKind::Move:
        case TweenKind::Jump:
            Put(c.start, t->Position());
            swap(3);
            break;
        case TweenKind::LocalMove:
        case TweenKind::LocalJump:
            Put(c.start, t->LocalPosition());
            swap(3);
            break;
        case TweenKind::RotateEuler:
            Put(c.start, t->EulerAngles());
            swap(3);
            break;
        case TweenKind::LocalRotateEuler:
            Put(c.start, t->LocalEulerAngles());
            swap(3);
            break;
        case TweenKind::Scale:
            Put(c.start, t->LocalScale());
            swap(3);
            break;
        case TweenKind::Rotate:
        case TweenKind::LocalRotate: {
            Quaternion now = c.kind == TweenKind::Rotate ? t->Rotation() : t->LocalRotation();
            Quaternion from = k.relative ? (Q(k.end) * now).Normalized() : Q(k.end);
            Put(c.start, from);
            Put(k.end, now);
            break;
        }
        default:
            return;  // punches, shakes, blends and calls have no other end
    }
    c.captured = true;
    ++c.version;
    Apply(c);
}

void TweenLibrary::Apply(TweenCore& c) {
    if (c.kind == TweenKind::Call) return;
    Busy busy(*this);  // the setters are user code and may kill this very tween
    float t = c.duration > 0 ? static_cast<float>(c.position) / c.duration : 1.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    if (c.loopType == LoopType::Yoyo && (c.completedLoops & 1)) t = 1 - t;
    float eased;
    if (c.ease <= Ease::InOutCirc || c.ease >= Ease::InternalZero) {
        eased = c.ease == Ease::Custom ? Cold(c).curve.Evaluate(t) : Evaluate(c.ease, t);
    } else {
        const TweenCold& k = Cold(c);  // the eases with parameters
        eased = Evaluate(c.ease, t, k.easeA, k.easeB);
    }
    const float p =
        c.loopType == LoopType::Incremental ? eased + static_cast<float>(c.completedLoops) : eased;
    if (c.kind == TweenKind::Float) {
        c.setFloat(c.start[0] + c.change[0] * p);
        return;
    }
    TweenCold& k = Cold(c);
    Transform* tr = k.transform;
    switch (c.kind) {
        case TweenKind::Call:
        case TweenKind::Float:
            break;
        case TweenKind::Vector: {
            float v[4];
            for (int i = 0; i < k.dims; ++i) v[i] = c.start[i] + c.change[i] * p;
            k.setValue(v);
            break;
        }
        case TweenKind::Alpha: {
            float color[4];
            k.getValue(color);
            color[3] = c.start[0] + c.change[0] * p;
            k.setValue(color);
            break;
        }
        case TweenKind::Move:
        case TweenKind::LocalMove: {
            Vector3 v = V3(c.start) + V3(c.change) * p;
            if (k.snapping) v = Snap(v);
            if (c.kind == TweenKind::Move) {
                tr->SetPosition(v);
            } else {
                tr->SetLocalPosition(v);
            }
            break;
        }
        case TweenKind::Rotate:
        case TweenKind::LocalRotate: {
            Quaternion q = Quaternion::SlerpUnclamped(Q(c.start), Q(k.end), eased);
            if (c.kind == TweenKind::Rotate) {
                tr->SetRotation(q);
            } else {
                tr->SetLocalRotation(q);
            }
            break;
        }
        case TweenKind::RotateEuler:
        case TweenKind::LocalRotateEuler: {
            Quaternion q = Quaternion::Euler(V3(c.start) + V3(c.change) * p);
            if (c.kind == TweenKind::RotateEuler) {
                tr->SetRotation(q);
            } else {
                tr->SetLocalRotation(q);
            }
            break;
        }
        case TweenKind::Scale:
            tr->SetLocalScale(V3(c.start) + V3(c.change) * p);
            break;
        case TweenKind::PunchScale:
            tr->SetLocalScale(V3(c.start) + PunchOffset(eased, V3(k.end), k.vibrato, k.elasticity));
            break;
        case TweenKind::PunchPosition: {
            Vector3 v = V3(c.start) + PunchOffset(eased, V3(k.end), k.vibrato, k.elasticity);
            tr->SetLocalPosition(k.snapping ? Snap(v) : v);
            break;
        }
        case TweenKind::PunchRotation:
            tr->SetLocalRotation(
                Quaternion::Euler(V3(c.start) + PunchOffset(eased, V3(k.end), k.vibrato, k.elasticity)));
            break;
        case TweenKind::Shake: {
            Vector3 v = V3(c.start) + ShakeOffset(k, eased);
            tr->SetLocalPosition(k.snapping ? Snap(v) : v);
            break;
        }
        case TweenKind::Jump:
        case TweenKind::LocalJump: {
            Vector3 v = V3(c.start) + V3(c.change) * p;
            // Arcs follow plain time, so hops are evenly spaced whatever the ease does to the path.
            float hops = t * static_cast<float>(k.jumps);
            float f = hops - std::floor(hops);
            v.y += k.power * 4 * f * (1 - f);
            if (k.snapping) v = Snap(v);
            if (c.kind == TweenKind::Jump) {
                tr->SetPosition(v);
            } else {
                tr->SetLocalPosition(v);
            }
            break;
        }
        case TweenKind::BlendableLocalMove:
        case TweenKind::BlendableMove: {
            // `end` holds the change applied so far.
            Vector3 wanted = V3(c.change) * p;
            Vector3 delta = wanted - V3(k.end);
            Put(k.end, wanted);
            if (c.kind == TweenKind::BlendableLocalMove) {
                tr->SetLocalPosition(tr->LocalPosition() + delta);
            } else {
                tr->SetPosition(tr->Position() + delta);
            }
            break;
        }
    }
}

void TweenLibrary::Play(TweenCore& c) {
    if (c.complete && !c.backwards) return;
    if (!c.playing) {
        c.playing = true;
        c.playPending = true;
        ++c.version;
    }
}

void TweenLibrary::Restart(TweenCore& c, bool includeDelay) {
    ++c.version;
    c.position = 0;
    c.completedLoops = 0;
    c.complete = false;
    c.backwards = false;
    c.startRan = false;
    c.delayElapsed = 0;
    c.delayDone = !includeDelay || c.delay <= 0;
    if (!c.playing) {
        c.playing = true;
        c.playPending = true;
    }
    if (c.captured) Apply(c);
}

void TweenLibrary::Rewind(TweenCore& c, bool includeDelay) {
    ++c.version;
    const bool moved = c.position > 0 || c.completedLoops > 0 || c.complete;
    c.position = 0;
    c.completedLoops = 0;
    c.complete = false;
    c.backwards = false;
    c.playing = false;
    c.playPending = false;
    c.startRan = false;
    if (includeDelay) {
        c.delayElapsed = 0;
        c.delayDone = c.delay <= 0;
    }
    if (c.captured) {
        Apply(c);
        if (moved && c.alive) Fire(c, &TweenCold::onRewind);
    }
}

void TweenLibrary::Goto(TweenCore& c, double time, bool andPlay) {
    ++c.version;
    if (!c.captured) Capture(c);
    if (!c.alive) return;
    c.delayDone = true;
    c.backwards = false;
    time = std::max(0.0, time);
    const double full = c.loops < 0 ? std::numeric_limits<double>::infinity() : double(c.duration) * c.loops;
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

void TweenLibrary::Complete(TweenCore& c) {
    if (c.complete && !c.backwards) return;
    ++c.version;
    if (!c.captured) {
        Capture(c);
        if (!c.alive) return;
    }
    c.delayDone = true;
    c.backwards = false;
    if (c.loops >= 0) c.completedLoops = std::max(c.loops - 1, 0);
    c.position = c.duration;
    const uint32_t generation = c.generation;
    Apply(c);
    if (c.alive && c.generation == generation) Finish(c, false);
}

void TweenLibrary::Kill(TweenCore& c, bool runCallbacks) {
    if (!c.alive) return;
    c.alive = false;
    c.playing = false;
    ++c.version;
    --live_;
    listDirty_[static_cast<int>(c.timing)] = true;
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

void TweenLibrary::ResetCore(uint32_t index) {
    TweenCore& c = At(index);
    const uint32_t generation = c.generation;
    c = TweenCore{};
    c.generation = generation;
    c.index = index;
    ColdAt(index) = TweenCold{};
    free_.push_back(index);
}

void TweenLibrary::FlushReleases() {
    // Releasing destroys callbacks, whose captures may in turn call back in.
    while (!pendingRelease_.empty()) {
        releaseBatch_.swap(pendingRelease_);
        ++busy_;
        for (uint32_t i : releaseBatch_) ResetCore(i);
        --busy_;
        releaseBatch_.clear();
    }
}

template <class F>
void TweenLibrary::ForEachLive(F&& f) {
    for (int li = 0; li < 4; ++li) {
        const size_t n = lists_[li].size();
        for (size_t i = 0; i < n; ++i) {
            const Entry e = lists_[li][i];
            TweenCore& c = At(e.index);
            if (c.alive && c.listSerial == e.serial) f(c);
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
        Kill(c, true);
    });
    for (int li = 0; li < 4; ++li)
        if (iterating_[li] == 0 && listDirty_[li]) Compact(li);
    return count;
}

int TweenLibrary::KillAll(bool complete) {
    return KillWhere([](const TweenCold&) { return true; }, complete);
}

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
                listDirty_[li] = true;
            }
        }
    }
    if (busy_ > 0) return;
    // Nothing is running: give the pool's memory back. Generations keep counting, so handles to the
    // dropped tweens stay inactive.
    chunks_.clear();
    cold_.clear();
    free_.clear();
    used_ = 0;
    for (auto& list : lists_) list.shrink_to_fit();
}

}  // namespace Engine
