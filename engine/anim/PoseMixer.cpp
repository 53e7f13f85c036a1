/*
 * Turns a list of weighted clip samples into local transforms, blend-shape weights and active
 * flags below one root. A caller sets the root, then for each frame calls Begin, Add per playing
 * clip, and Apply. Apply works in passes: it binds curves to targets by path and marks what they
 * animate, resolves those targets, sums the contributions, and only then writes. Targets and
 * bindings persist between frames, and bindings hold indices into the target list, so the two are
 * dropped together.
 */
#include "engine/anim/PoseMixer.h"

#include <cmath>

#include "engine/core/SceneObject.h"

namespace Engine {

namespace {

// The enum's value serves both as index into the rest, sample and sum arrays and as bit number in
// the masks, so its order must match the channel layout in the header.
int ChannelOf(ClipProperty p) { return static_cast<int>(p); }

}  // namespace

void PoseMixer::SetRoot(Transform* root) {
    if (root_.Get() == root) return;
    root_ = root;
    Reset();
}

void PoseMixer::Reset() {
    targets_.clear();
    bindings_.clear();
    contributions_.clear();
}

void PoseMixer::Begin() { contributions_.clear(); }

// Dropping weights of 0 or less keeps the total that Write divides by above 0. The clip is held by
// plain pointer, so it must live until Apply.
void PoseMixer::Add(const AnimationClip& clip, float time, float weight) {
    if (weight > 0) contributions_.push_back({&clip, clip.LocalTime(time), weight});
}

// Curves of different clips with the same path share one target. Targets are only appended until
// Reset, so indices handed out earlier stay valid.
int PoseMixer::TargetIndex(const std::string& path) {
    for (size_t i = 0; i < targets_.size(); ++i)
        if (targets_[i].path == path) return static_cast<int>(i);
    Target t;
    t.path = path;
    targets_.push_back(std::move(t));
    return static_cast<int>(targets_.size()) - 1;
}

// Gives the target index of each curve, cached per clip. On a fresh mixer, curves with paths A, A,
// B give {0, 0, 1}. An entry is reused only while its clip, revision and curve count still match;
// otherwise it is rebuilt in place.
const std::vector<int>& PoseMixer::Bind(const AnimationClip& clip) {
    auto it = bindings_.find(clip.InstanceId());
    if (it != bindings_.end() && it->second.clip && it->second.revision == clip.Revision() &&
        it->second.targets.size() == clip.curves.size())
        return it->second.targets;
    Binding b;
    b.clip = const_cast<AnimationClip*>(&clip);
    b.revision = clip.Revision();
    for (const auto& c : clip.curves) b.targets.push_back(TargetIndex(c.path));
    Binding& stored = bindings_[clip.InstanceId()];
    stored = std::move(b);
    return stored.targets;
}

// Needs a root. The rest pose is captured here, before the mixer's first write to the object; a
// path that is not found is looked up again on the next Apply that needs it.
bool PoseMixer::Resolve(Target& t) {
    if (t.transform) return true;
    Transform* found = t.path.empty() ? root_.Get() : root_->Find(t.path);
    if (!found) return false;
    t.transform = found;
    t.mesh.Reset();
    t.restShapes.clear();
    Vector3 p = found->LocalPosition(), e = found->LocalEulerAngles(), s = found->LocalScale();
    float rest[kChannels] = {p.x, p.y, p.z, e.x, e.y,
                             e.z, s.x, s.y, s.z, found->GameObject().ActiveSelf() ? 1.0f : 0.0f};
    std::copy(rest, rest + kChannels, t.rest);
    t.restRotation = found->LocalRotation();
    return true;
}

void PoseMixer::ResolveMesh(Target& t) {
    if (t.mesh) return;
    // A replaced mesh (a new mask, say) brings its own rest weights.
    t.mesh = t.transform->GameObject().GetComponent<BlendShapeMesh>();
    t.restShapes.clear();
    if (t.mesh) t.restShapes = t.mesh->Weights();
}

void PoseMixer::Apply() {
    // With nothing to mix, the pose stays as it is, and so does the record of last-animated
    // channels; the return to rest waits for the next Apply that has a contribution.
    if (!root_ || contributions_.empty()) {
        contributions_.clear();
        return;
    }
    for (auto& t : targets_) {
        t.used = 0;
        t.shapesUsed.assign(t.shapesUsed.size(), false);
        t.live = false;
    }
    float total = 0;
    for (const auto& c : contributions_) {
        total += c.weight;
        // Bind may append to targets_ and move its elements, so it runs before a Target reference
        // is taken.
        const auto& targets = Bind(*c.clip);
        for (size_t i = 0; i < targets.size(); ++i) {
            const ClipCurve& curve = c.clip->curves[i];
            Target& t = targets_[static_cast<size_t>(targets[i])];
            if (curve.property == ClipProperty::BlendShape) {
                if (t.shapesUsed.size() <= static_cast<size_t>(curve.blendShape))
                    t.shapesUsed.resize(static_cast<size_t>(curve.blendShape) + 1, false);
                t.shapesUsed[static_cast<size_t>(curve.blendShape)] = true;
            } else {
                t.used |= 1u << ChannelOf(curve.property);
            }
        }
    }
    for (auto& t : targets_) {
        // A property animated last frame and no longer (the clip that moved it has faded out)
        // is written once more, at its rest value, so it does not stay where the fade left it.
        uint32_t animated = t.used;
        // If last frame used 0x7 and this one 0x38, used becomes 0x3f and lastUsed 0x38: position
        // is written at rest now and left alone from the next frame on.
        t.used |= t.lastUsed;
        t.lastUsed = animated;
        // Copied before last frame's shapes are merged in; recording the merged set would keep a
        // faded shape marked forever.
        std::vector<bool> shapesAnimated = t.shapesUsed;
        t.shapesUsed.resize(std::max(t.shapesUsed.size(), t.lastShapes.size()), false);
        for (size_t i = 0; i < t.lastShapes.size(); ++i)
            if (t.lastShapes[i]) t.shapesUsed[i] = true;
        t.lastShapes = std::move(shapesAnimated);

        bool anyShape = false;
        for (bool b : t.shapesUsed) anyShape |= b;
        if ((!t.used && !anyShape) || !Resolve(t)) continue;
        if (anyShape) {
            ResolveMesh(t);
            // Shapes without a known rest weight rest at 0.
            t.restShapes.resize(std::max(t.restShapes.size(), t.shapesUsed.size()), 0.0f);
        }
        t.live = true;
        std::fill(t.sum, t.sum + kChannels, 0.0f);
        t.rotation = {};
        t.shapeSum.assign(t.shapesUsed.size(), 0.0f);
        t.sampleShapes.resize(t.shapesUsed.size());
    }

    // Each contribution starts from the rest values and overwrites what its curves animate. With x
    // resting at 2, a clip of weight 0.25 putting it at 10 and another of weight 0.75 not touching
    // it, the sum is 2.5 + 1.5 = 4.
    for (const auto& c : contributions_) {
        for (auto& t : targets_) {
            if (!t.live) continue;
            std::copy(t.rest, t.rest + kChannels, t.sample);
            t.sampled = 0;
            for (size_t i = 0; i < t.sampleShapes.size(); ++i)
                t.sampleShapes[i] = i < t.restShapes.size() ? t.restShapes[i] : 0.0f;
        }
        // Relies on the first pass having bound every contribution.
        const auto& targets = bindings_[c.clip->InstanceId()].targets;
        for (size_t i = 0; i < targets.size(); ++i) {
            const ClipCurve& curve = c.clip->curves[i];
            Target& t = targets_[static_cast<size_t>(targets[i])];
            if (!t.live) continue;
            float v = curve.curve.Evaluate(c.time);
            if (curve.property == ClipProperty::BlendShape) {
                t.sampleShapes[static_cast<size_t>(curve.blendShape)] = v;
            } else {
                t.sample[ChannelOf(curve.property)] = v;
                t.sampled |= 1u << ChannelOf(curve.property);
            }
        }
        for (auto& t : targets_) {
            if (!t.live) continue;
            for (int ch = 0; ch < kChannels; ++ch)
                if (t.used & (1u << ch)) t.sum[ch] += c.weight * t.sample[ch];
            if (t.used & kRotation) {
                // Rotations mix as quaternions so that angles near 0 and 360 blend the short way.
                Quaternion q = (t.sampled & kRotation)
                                   ? Quaternion::Euler(t.sample[3], t.sample[4], t.sample[5])
                                   : t.restRotation;
                // A quaternion and its negative are the same rotation, so one pointing away from
                // the sum is subtracted. Turns of 10 and 350 degrees about one axis have w near
                // 0.996 and -0.996; added as they are, these would cancel and leave a half turn.
                float dot = t.rotation.x * q.x + t.rotation.y * q.y + t.rotation.z * q.z + t.rotation.w * q.w;
                float s = dot < 0 ? -c.weight : c.weight;
                t.rotation = t.rotation + Vector4(q.x, q.y, q.z, q.w) * s;
            }
            for (size_t i = 0; i < t.shapeSum.size(); ++i)
                if (t.shapesUsed[i]) t.shapeSum[i] += c.weight * t.sampleShapes[i];
        }
    }
    contributions_.clear();
    // Writing may switch objects on or off and so run their components' hooks; the targets
    // were all resolved above.
    for (auto& t : targets_)
        if (t.live) Write(t, total);
}

// The transform is fetched again because hooks run by an earlier target's write may have removed
// it. Position and scale start from the current values, so axes that no clip animates keep what
// scripts gave them.
void PoseMixer::Write(Target& t, float total) {
    Transform* tr = t.transform.Get();
    if (!tr) return;
    auto avg = [&](int ch) { return t.sum[ch] / total; };
    if (t.used & kPosition) {
        Vector3 p = tr->LocalPosition();
        for (int a = 0; a < 3; ++a)
            if (t.used & (1u << a)) p[a] = avg(a);
        tr->SetLocalPosition(p);
    }
    if (t.used & kRotation) {
        Quaternion q(t.rotation.x, t.rotation.y, t.rotation.z, t.rotation.w);
        tr->SetLocalRotation(q);
    }
    if (t.used & kScale) {
        Vector3 s = tr->LocalScale();
        for (int a = 0; a < 3; ++a)
            if (t.used & (1u << (6 + a))) s[a] = avg(6 + a);
        tr->SetLocalScale(s);
    }
    if (BlendShapeMesh* mesh = t.mesh.Get()) {
        // Shapes beyond the mesh's own count are skipped, as a clip may name more than this mesh
        // has.
        for (size_t i = 0; i < t.shapeSum.size() && i < static_cast<size_t>(mesh->BlendShapeCount()); ++i)
            if (t.shapesUsed[i]) mesh->SetBlendShapeWeight(static_cast<int>(i), t.shapeSum[i] / total);
    }
    // Comes last, so hooks run by the switch find this target's new pose in place. An even mix of
    // on and off averages 0.5 and counts as off.
    if (t.used & kActive) {
        bool on = avg(9) > 0.5f;
        if (tr->GameObject().ActiveSelf() != on) tr->GameObject().SetActive(on);
    }
}

}  // namespace Engine
