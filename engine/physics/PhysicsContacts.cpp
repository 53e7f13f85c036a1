/*
 * Turns Bullet's contact manifolds into enter and exit events for pairs of colliders.
 * GatherContacts flattens the manifold points, sorts them by the colliders' instance ids and
 * merges them with the pairs of the previous step, which are in the same order; what differs
 * between the two lists becomes events. RaiseEvents later hands these to the components on both
 * sides. Friction and bounce are combined from the two materials both when a point is created and
 * when it is gathered again, and WakeOnMaterialChanges uses the stored pairs to rouse bodies whose
 * surfaces changed.
 */
#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsInternal.h"

namespace Engine {

using detail::BodyOf;
using detail::FromBt;
using detail::StandaloneOf;
using detail::ToBt;

namespace {

// A new pair counts as touching once its shapes are this close; it then lasts as long as Bullet
// keeps any contact point between them, so resting contacts do not flicker in and out.
constexpr float kEnterDistance = 0.001f;
// Below this sliding speed two surfaces hold each other with their static friction.
constexpr float kStaticSpeed = 0.05f;

// Bullet wants the point relative to the centre of mass, hence the subtraction. Objects that are
// not rigid bodies count as standing still.
btVector3 PointVelocity(const btCollisionObject* o, const btVector3& p) {
    if (auto* b = btRigidBody::upcast(o)) return b->getVelocityInLocalPoint(p - b->getCenterOfMassPosition());
    return btVector3(0, 0, 0);
}

// Accepts null: a missing collider and a collider without a material both get the default values.
const PhysicMaterial& MaterialOf(const Collider* c) {
    PhysicMaterial* m = c ? c->Material() : nullptr;
    return m ? *m : PhysicMaterial::Default();
}

void CombineMaterials(btManifoldPoint& cp, const Collider* c0, const Collider* c1,
                      const btCollisionObject* o0, const btCollisionObject* o1) {
    const PhysicMaterial& m0 = MaterialOf(c0);
    const PhysicMaterial& m1 = MaterialOf(c1);
    btVector3 rel = PointVelocity(o0, cp.getPositionWorldOnA()) - PointVelocity(o1, cp.getPositionWorldOnB());
    const btVector3& n = cp.m_normalWorldOnB;
    // Taking away the part along the normal leaves the sliding velocity. The squares are compared
    // to avoid a root: sliding at 0.06 gives 0.0036, above 0.0025, so the dynamic values apply.
    bool sliding = (rel - n * rel.dot(n)).length2() > kStaticSpeed * kStaticSpeed;
    cp.m_combinedFriction =
        PhysicMaterial::Combine(sliding ? m0.dynamicFriction : m0.staticFriction, m0.frictionCombine,
                                sliding ? m1.dynamicFriction : m1.staticFriction, m1.frictionCombine);
    cp.m_combinedRestitution =
        PhysicMaterial::Combine(m0.bounciness, m0.bounceCombine, m1.bounciness, m1.bounceCombine);
}

}  // namespace

// Bullet calls this for every new contact point; existing points are refreshed after each step.
bool MaterialContactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                          const btCollisionObjectWrapper* w1, int, int) {
    // The wrapper holds the shape that really touched, which for a compound is the child, so its
    // user pointer leads to the exact collider and not just to the body.
    CombineMaterials(cp, static_cast<const Collider*>(w0->getCollisionShape()->getUserPointer()),
                     static_cast<const Collider*>(w1->getCollisionShape()->getUserPointer()),
                     w0->getCollisionObject(), w1->getCollisionObject());
    return true;
}

Rigidbody* PhysicsWorld::AttachedBody(const Collider& c) { return c.body_; }

// For a body, `child` is an index into children_. When it is out of range, as with -1, the answer
// is clear only if the body has a single collider; with three it is null, and callers have to
// handle that.
Collider* PhysicsWorld::ColliderOf(const btCollisionObject* o, int child) const {
    if (Rigidbody* rb = BodyOf(o)) {
        if (child >= 0 && child < static_cast<int>(rb->children_.size())) return rb->children_[child];
        return rb->children_.size() == 1 ? rb->children_[0] : nullptr;
    }
    return StandaloneOf(o);
}

// Materials are plain shared data that can be written at any time, so changes are found by
// comparing each collider's values with the copy taken when they last differed.
void PhysicsWorld::WakeOnMaterialChanges() {
    for (Collider* c : colliders_) {
        const PhysicMaterial* m = c->material_.Get();
        const PhysicMaterial& values = m ? *m : PhysicMaterial::Default();
        // The two modes are packed into one integer. Each lies between 0 and 3, so a factor of 4
        // keeps them apart: Multiply for friction and Maximum for bounce give 2 * 4 + 3 = 11.
        Collider::MaterialSeen seen{
            m, values.dynamicFriction, values.staticFriction, values.bounciness,
            static_cast<int>(values.frictionCombine) * 4 + static_cast<int>(values.bounceCombine)};
        if (seen == c->materialSeen_) continue;
        c->materialSeen_ = seen;
        // Sleeping bodies keep their old contacts, so a surface that lost its grip wakes what
        // rests on it.
        if (c->body_ && c->body_->body_) c->body_->body_->activate(true);
        uint64_t id = c->InstanceId();
        // The scan over all pairs runs only for a collider whose values changed. The partner is
        // woken too, since it may be the one that rests on the changed surface.
        for (const PairState& pair : pairs_) {
            if (pair.idA != id && pair.idB != id) continue;
            Collider* other = (pair.idA == id ? pair.b : pair.a).Get();
            if (other && other->body_ && other->body_->body_) other->body_->body_->activate(true);
        }
    }
}

// The records point straight into Bullet's manifolds, so they are usable only until Bullet changes
// those; the list is therefore rebuilt from scratch on each call.
void PhysicsWorld::GatherContacts() {
    contacts_.clear();
    int manifolds = dispatcher_->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        int n = m->getNumContacts();
        // A manifold can exist without points, because Bullet keeps one while the bounds of two
        // objects overlap.
        if (n == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        for (int k = 0; k < n; ++k) {
            btManifoldPoint& p = m->getContactPoint(k);
            Collider* c0 = ColliderOf(o0, p.m_index0);
            Collider* c1 = ColliderOf(o1, p.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            // Bullet keeps a point for several steps; its materials may have changed meanwhile.
            CombineMaterials(p, c0, c1, o0, o1);
            // Ordering by id gives a pair the same key whichever object Bullet lists first.
            // aIsBody0 remembers the original side, which decides the direction of the normal
            // later.
            bool aFirst = c0->InstanceId() < c1->InstanceId();
            contacts_.push_back({aFirst ? c0 : c1, aFirst ? c1 : c0, &p, aFirst});
        }
    }
    // Sorting puts all points of a pair next to each other, even from different manifolds, and in
    // the order of pairs_. The merge below depends on both.
    std::sort(contacts_.begin(), contacts_.end(), [](const ContactRecord& x, const ContactRecord& y) {
        uint64_t xa = x.a->InstanceId(), ya = y.a->InstanceId();
        return xa != ya ? xa < ya : x.b->InstanceId() < y.b->InstanceId();
    });

    // For a body this is v + ω × r, taken from its step fields and not from Bullet's present
    // velocity. A character controller reports its own velocity, and other colliders count as
    // still.
    auto velocityAt = [](const Collider* c, Vector3 p) -> Vector3 {
        if (const Rigidbody* rb = c->body_)
            return rb->stepVelocity_ + Vector3::Cross(rb->stepAngularVelocity_, p - rb->stepCenter_);
        if (auto* cc = dynamic_cast<const CharacterController*>(c)) return cc->Velocity();
        return {};
    };

    nextPairs_.clear();
    events_.clear();
    // `prev` moves through pairs_ once, as in a merge of two sorted lists. nextPairs_ is filled in
    // ascending key order, so it is already sorted when it becomes pairs_.
    size_t prev = 0;
    auto endPrevious = [&](const PairState& s) {
        Collider* a = s.a.Get();
        Collider* b = s.b.Get();
        // A collider that left the world ends its contacts without a callback.
        if (!a || !b || a->world_ != this || b->world_ != this) return;
        Event e{s.trigger ? Event::Kind::TriggerExit : Event::Kind::CollisionExit, s.a, s.b, {}, {}};
        // The shapes have parted, so the exit data names the other side but has no points, impulse
        // or velocity.
        if (!s.trigger) {
            e.forA = {b, b->body_, &b->GameObject(), &b->GetTransform(), {}, {}, {}};
            e.forB = {a, a->body_, &a->GameObject(), &a->GetTransform(), {}, {}, {}};
        }
        events_.push_back(std::move(e));
    };
    for (size_t i = 0; i < contacts_.size();) {
        // The points from i up to, but not including, j belong to one pair, and `closest` is the
        // smallest distance among them.
        size_t j = i;
        Collider* a = contacts_[i].a;
        Collider* b = contacts_[i].b;
        float closest = contacts_[i].point->getDistance();
        while (j < contacts_.size() && contacts_[j].a == a && contacts_[j].b == b) {
            closest = std::min(closest, contacts_[j].point->getDistance());
            ++j;
        }
        bool trigger = a->isTrigger_ || b->isTrigger_;
        // Previous pairs with smaller keys no longer touch and are ended first. With (1,2) and
        // (3,4) stored and (3,4) found now, (1,2) ends and (3,4) is recognised as known.
        PairState key{a->InstanceId(), b->InstanceId(), {}, {}, false};
        while (prev < pairs_.size() && pairs_[prev] < key) endPrevious(pairs_[prev++]);
        bool known = prev < pairs_.size() && !(key < pairs_[prev]);
        // A shape that became a trigger (or stopped being one) ends one kind of contact and
        // starts the other.
        if (known && pairs_[prev].trigger != trigger) {
            endPrevious(pairs_[prev++]);
            known = false;
        }
        // A known pair lives on whatever its distance and raises nothing. A new pair that is still
        // too far apart is not stored, so it is judged afresh next time.
        if (known) {
            nextPairs_.push_back(pairs_[prev++]);
        } else if (closest <= kEnterDistance) {
            nextPairs_.push_back({key.idA, key.idB, a, b, trigger});
            Event e{trigger ? Event::Kind::TriggerEnter : Event::Kind::CollisionEnter, a, b, {}, {}};
            if (!trigger) {
                Collision& ca = e.forA;
                Collision& cb = e.forB;
                ca = {b, b->body_, &b->GameObject(), &b->GetTransform(), {}, {}, {}};
                cb = {a, a->body_, &a->GameObject(), &a->GetTransform(), {}, {}, {}};
                for (size_t k = i; k < j; ++k) {
                    const btManifoldPoint& p = *contacts_[k].point;
                    Vector3 n = FromBt(p.m_normalWorldOnB);
                    // Bullet's normal points from its second object to its first. After the flip
                    // it points from b to a, the direction in which a is pushed.
                    if (!contacts_[k].aIsBody0) n = -n;
                    Vector3 point = FromBt((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f);
                    float separation = p.getDistance();
                    ca.contacts.push_back({point, n, separation, a, b});
                    cb.contacts.push_back({point, -n, separation, b, a});
                    // The applied impulse is a length along the normal. Two points with normal
                    // (0,1,0) and impulses 2 and 3 give a (0,5,0), and b gets the opposite.
                    ca.impulse += n * p.getAppliedImpulse();
                }
                cb.impulse = -ca.impulse;
                // The first point stands for the whole pair. It exists because a run holds at
                // least one contact.
                Vector3 at = ca.contacts.front().point;
                ca.relativeVelocity = velocityAt(b, at) - velocityAt(a, at);
                cb.relativeVelocity = -ca.relativeVelocity;
            }
            events_.push_back(std::move(e));
        }
        i = j;
    }
    while (prev < pairs_.size()) endPrevious(pairs_[prev++]);
    pairs_.swap(nextPairs_);
}

namespace {
// Every component of the collider's object, and of its body's object when that is another one.
template <class F>
void Deliver(Collider& self, const Ref<Collider>& other, F&& call) {
    std::vector<SceneObject*> targets{&self.GameObject()};
    if (Rigidbody* rb = PhysicsWorld::AttachedBody(self); rb && &rb->GameObject() != targets[0])
        targets.push_back(&rb->GameObject());
    // The receivers are collected as weak references before the first call, because a callback may
    // destroy components or change the lists being walked. Each is checked again just before its
    // turn.
    std::vector<Ref<Component>> receivers;
    for (SceneObject* o : targets)
        for (auto& c : o->Components())
            if (c->HasAwoken() && !c->IsBeingDestroyed()) receivers.emplace_back(c.get());
    for (auto& r : receivers)
        if (Component* c = r.Get(); c && !c->IsBeingDestroyed() && other) call(*c, *other);
}
}  // namespace

void PhysicsWorld::RaiseEvents() {
    if (events_.empty()) return;
    // The events move to a local list first, so a callback that causes events_ to be refilled or
    // cleared cannot disturb this loop.
    std::vector<Event> events;
    events.swap(events_);
    for (Event& e : events) {
        for (int side = 0; side < 2; ++side) {
            // Resolved anew for each side, since the callbacks of side 0 may have destroyed the
            // collider that side 1 needs.
            Collider* self = (side == 0 ? e.a : e.b).Get();
            if (!self) continue;
            const Collision& data = side == 0 ? e.forA : e.forB;
            const Ref<Collider>& otherRef = side == 0 ? e.b : e.a;
            switch (e.kind) {
                case Event::Kind::CollisionEnter:
                    Deliver(*self, otherRef, [&](Component& c, Collider&) { c.OnCollisionEnter(data); });
                    break;
                case Event::Kind::CollisionExit:
                    Deliver(*self, otherRef, [&](Component& c, Collider&) { c.OnCollisionExit(data); });
                    break;
                case Event::Kind::TriggerEnter:
                    Deliver(*self, otherRef, [](Component& c, Collider& o) { c.OnTriggerEnter(o); });
                    break;
                case Event::Kind::TriggerExit:
                    Deliver(*self, otherRef, [](Component& c, Collider& o) { c.OnTriggerExit(o); });
                    break;
            }
        }
    }
}

}  // namespace Engine
