#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/BlendShapeMesh.h"
#include "engine/core/Transform.h"

namespace Engine {

// Samples clips on the descendants of one root and writes their weighted mix. A property that
// one clip of the mix animates and another does not takes its rest value (the value it had when
// the target was first animated) from the other, so a cross-fade never snaps, and a property
// goes back to its rest value when the last clip animating it is gone. Properties that no clip
// animates are left alone for scripts to move.
class PoseMixer {
public:
    void SetRoot(Transform* root);
    // Forgets the targets and their rest values; the next Apply captures them afresh.
    void Reset();

    void Begin();
    // `time` is in the clip's seconds and is wrapped or held by the clip.
    void Add(const AnimationClip& clip, float time, float weight);
    void Apply();

private:
    static constexpr int kChannels = 10;  // position xyz, Euler xyz, scale xyz, active
    static constexpr uint32_t kPosition = 0x7, kRotation = 0x38, kScale = 0x1c0, kActive = 0x200;
    struct Target {
        std::string path;
        Ref<Transform> transform;
        Ref<BlendShapeMesh> mesh;
        float rest[kChannels];
        Quaternion restRotation;
        std::vector<float> restShapes;
        // What the previous frame animated.
        uint32_t lastUsed = 0;
        std::vector<bool> lastShapes;
        // This frame: the channels and shapes some contribution animates, one contribution's
        // sample, and the weighted sums.
        uint32_t used = 0;
        std::vector<bool> shapesUsed;
        float sample[kChannels];
        uint32_t sampled = 0;
        std::vector<float> sampleShapes;
        float sum[kChannels];
        Vector4 rotation;
        std::vector<float> shapeSum;
        bool live = false;
    };
    struct Contribution {
        const AnimationClip* clip;
        float time;
        float weight;
    };
    struct Binding {
        Ref<AnimationClip> clip;
        uint32_t revision = 0;     // a clip reloaded since may have other curves
        std::vector<int> targets;  // per curve
    };

    const std::vector<int>& Bind(const AnimationClip& clip);
    int TargetIndex(const std::string& path);
    bool Resolve(Target& t);
    void ResolveMesh(Target& t);
    void Write(Target& t, float total);

    Ref<Transform> root_;
    std::vector<Target> targets_;
    std::unordered_map<uint64_t, Binding> bindings_;
    std::vector<Contribution> contributions_;
};

// The weights of a set of playing motions during cross-fades: a new motion fades in from 0 to 1
// over the fade time while every older one fades out from the weight it had when the fade began,
// so a fade that interrupts another fade never jumps. The newest entry is the current motion.
template <class Motion>
class CrossFadeList {
public:
    struct Entry {
        Motion motion;
        float weight = 1;
        float fadeFrom = 0;
    };

    void Clear() {
        entries_.clear();
        fading_ = false;
    }
    void Start(Motion motion, float fadeSeconds) {
        if (fadeSeconds <= 0 || entries_.empty()) {
            entries_.clear();
            entries_.push_back({std::move(motion), 1, 1});
            fading_ = false;
            return;
        }
        for (auto& e : entries_) e.fadeFrom = e.weight;
        // A long chain of interruptions keeps only the most recent fading motions.
        while (entries_.size() >= kMaxEntries) {
            float dropped = entries_.front().fadeFrom;
            entries_.erase(entries_.begin());
            entries_.front().fadeFrom += dropped;
        }
        entries_.push_back({std::move(motion), 0, 0});
        fading_ = true;
        fadeElapsed_ = 0;
        fadeDuration_ = fadeSeconds;
    }
    void AdvanceFade(float dt) {
        if (!fading_) return;
        fadeElapsed_ += dt;
        float t = fadeElapsed_ / fadeDuration_;
        if (t >= 1) {
            entries_.erase(entries_.begin(), entries_.end() - 1);
            entries_.back().weight = 1;
            fading_ = false;
            return;
        }
        for (size_t i = 0; i + 1 < entries_.size(); ++i) entries_[i].weight = entries_[i].fadeFrom * (1 - t);
        entries_.back().weight = t;
    }
    bool Empty() const { return entries_.empty(); }
    bool Fading() const { return fading_; }
    float FadeProgress() const { return fading_ ? fadeElapsed_ / fadeDuration_ : 1.0f; }
    Entry& Current() { return entries_.back(); }
    const Entry& Current() const { return entries_.back(); }
    std::vector<Entry>& Entries() { return entries_; }
    const std::vector<Entry>& Entries() const { return entries_; }

private:
    static constexpr size_t kMaxEntries = 8;
    std::vector<Entry> entries_;
    bool fading_ = false;
    float fadeElapsed_ = 0;
    float fadeDuration_ = 0;
};

}  // namespace Engine
