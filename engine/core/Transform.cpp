/*
 * Composes world poses by walking the parent_ links, and turns world values back into local ones
 * when a setter is given them. Nothing in world space is stored, so a getter costs one step per
 * ancestor. Going out to world space runs from the node up to the root; coming back runs from the
 * root down, through FromOutermost. Changes of pose, parent or sibling order pass through Touch,
 * which raises the change counters and flags layout nodes.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

namespace Engine {

Vector3 Transform::TransformPoint(Vector3 p) const {
    // Each level scales, then rotates, then moves: with scale 2, no rotation and position (1,0,0),
    // the point (3,0,0) becomes (7,0,0) in the parent's space.
    for (const Transform* t = this; t; t = t->parent_)
        p = t->localRotation_ * Vector3::Scale(t->localScale_, p) + t->localPosition_;
    return p;
}

namespace {
// An axis with zero scale has no inverse; it yields 0 instead of infinity or NaN.
Vector3 SafeDivide(Vector3 v, Vector3 s) {
    return {s.x != 0 ? v.x / s.x : 0, s.y != 0 ? v.y / s.y : 0, s.z != 0 ? v.z / s.z : 0};
}

// Calls f on t and its ancestors, outermost first. Every moving body's pose goes through here each
// physics step, so an ordinary chain stays on the stack and only a deep one takes heap memory.
template <class F>
void FromOutermost(const Transform* t, F&& f) {
    constexpr size_t kNear = 32;
    const Transform* near[kNear];
    size_t n = 0;
    std::vector<const Transform*> far;
    for (; t; t = t->Parent()) {
        if (n < kNear)
            near[n++] = t;
        else
            far.push_back(t);
    }
    // far holds the ancestors past the nearest 32, so it goes first, from its back. In a chain of
    // 40, counted from t, nodes 39 to 32 are visited and then 31 to 0.
    for (auto it = far.rbegin(); it != far.rend(); ++it) f(**it);
    while (n > 0) f(*near[--n]);
}
}  // namespace

Vector3 Transform::InverseTransformPoint(Vector3 p) const {
    FromOutermost(this, [&](const Transform& t) {
        // Undoes the steps of TransformPoint in reverse order: (7,0,0) less position 1, divided by
        // scale 2, is (3,0,0) again.
        p = SafeDivide(Quaternion::Inverse(t.localRotation_) * (p - t.localPosition_), t.localScale_);
    });
    return p;
}

Vector3 Transform::TransformVector(Vector3 v) const {
    for (const Transform* t = this; t; t = t->parent_)
        v = t->localRotation_ * Vector3::Scale(t->localScale_, v);
    return v;
}

Vector3 Transform::InverseTransformVector(Vector3 v) const {
    FromOutermost(this, [&](const Transform& t) {
        v = SafeDivide(Quaternion::Inverse(t.localRotation_) * v, t.localScale_);
    });
    return v;
}

Vector3 Transform::Position() const {
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(Vector3 world) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(world) : world;
    Touch();
}

Quaternion Transform::Rotation() const {
    Quaternion q = localRotation_;
    for (const Transform* t = parent_; t; t = t->parent_) q = t->localRotation_ * q;
    return q;
}

void Transform::SetRotation(Quaternion world) {
    localRotation_ = (parent_ ? Quaternion::Inverse(parent_->Rotation()) * world : world).Normalized();
    Touch();
}

Vector3 Transform::LossyScale() const {
    Vector3 s = localScale_;
    // Multiplies axis by axis and leaves rotations out, so below a rotated node with uneven scale
    // the result is only an approximation.
    for (const Transform* t = parent_; t; t = t->parent_) s = Vector3::Scale(s, t->localScale_);
    return s;
}

void Transform::Translate(Vector3 d, Space space) {
    SetPosition(Position() + (space == Space::Self ? TransformDirection(d) : d));
}

void Transform::Rotate(Vector3 euler, Space space) {
    Quaternion r = Quaternion::Euler(euler);
    if (space == Space::Self) {
        SetLocalRotation(localRotation_ * r);
    } else {
        SetRotation(r * Rotation());
    }
}

void Transform::LookAt(Vector3 target, Vector3 up) {
    Vector3 d = target - Position();
    if (d.SqrMagnitude() > 1e-12f) SetRotation(Quaternion::LookRotation(d, up));
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // Checked before anything changes, so a throw leaves the hierarchy as it was. The walk starts
    // at the new parent itself, which also refuses a node as its own parent.
    for (Transform* t = parent; t; t = t->parent_)
        if (t == this) throw std::invalid_argument("SetParent: '" + Name() + "' cannot be its own ancestor");
    // These getters climb parent_, so they must run before it is replaced.
    Vector3 wp = Position();
    Quaternion wr = Rotation();
    Vector3 ws = LossyScale();
    Transform* old = parent_;
    if (old) std::erase(old->children_, this);
    parent_ = parent;
    if (parent) parent->children_.push_back(this);
    GameObject().GetScene().NoteOrderChange();
    if (worldPositionStays) {
        localPosition_ = parent ? parent->InverseTransformPoint(wp) : wp;
        localRotation_ = (parent ? Quaternion::Inverse(parent->Rotation()) * wr : wr).Normalized();
        Vector3 ps = parent ? parent->LossyScale() : Vector3::One();
        localScale_ = SafeDivide(ws, ps);
    }
    // Runs after parent_ is set, so the layout flags climb the new parent's chain.
    Touch();
    GameObject().GetScene().Reparented(GameObject(), old);
}

Transform* Transform::Root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &ancestor) return true;
    return false;
}

int Transform::SiblingIndex() const {
    if (parent_) {
        auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
        return static_cast<int>(it - parent_->children_.begin());
    }
    auto& roots = GameObject().GetScene().RootObjects();
    for (size_t i = 0; i < roots.size(); ++i)
        if (&roots[i]->GetTransform() == this) return static_cast<int>(i);
    return 0;
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;  // root order is creation order
    auto& list = parent_->children_;
    std::erase(list, this);
    // Clamped after the removal, so the index counts the other siblings: moving A to 2 in A B C D
    // gives B C A D, and 1 << 30 lands at the end.
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, this);
    GameObject().GetScene().NoteOrderChange();
    Touch();
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        // Only the first child of a given name is followed; a later one of the same name is not
        // tried when the rest of the path fails.
        for (Transform* c : cur->children_)
            if (c->GameObject().Name() == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(cur);
}

void Transform::MarkLayoutPending() {
    layout_ |= kLayoutSelf | kLayoutBelow;
    // A node's own flag may be stale from a time it lay outside any canvas, so the climb always
    // reaches its parent; above that, a flagged ancestor has its own ancestors flagged too.
    for (Transform* t = parent_; t && (t->layout_ & kRectNode); t = t->parent_) {
        if (t->layout_ & kLayoutBelow) break;
        t->layout_ |= kLayoutBelow;
    }
}

uint64_t Transform::Version() const {
    uint64_t v = 0;
    // The + 1 makes each level count even when untouched: version 3 below a parent at 0 gives 4 +
    // 1 = 5.
    for (const Transform* t = this; t; t = t->parent_) v += t->version_ + 1;
    return v;
}

}  // namespace Engine
