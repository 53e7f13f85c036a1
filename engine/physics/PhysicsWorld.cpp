/*
 * Keeps a Bullet dynamics world in step with the scene's bodies, colliders and joints. Adding or
 * changing a component mostly sets dirty flags; SyncTransforms later turns these into Bullet
 * objects and copies moved transforms in. FixedStep syncs first, then applies queued moves and
 * forces, lets Bullet simulate, and writes poses back before contacts are gathered and events
 * raised. Solid colliders under a body become children of its compound shape, while triggers,
 * controller shapes and colliders without a body get a collision object of their own. Recorded
 * transform versions keep the world's own writes from being read back as outside moves.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/PhysicsInternal.h"

namespace Engine {

using detail::BodyOf;
using detail::FromBt;
using detail::StandaloneOf;
using detail::ToBt;

namespace {

Vector3 Abs(Vector3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

bool Near(Vector3 a, Vector3 b, float eps) { return (a - b).SqrMagnitude() <= eps * eps; }
bool Near(const Quaternion& a, const Quaternion& b, float eps) {
    return std::fabs(Quaternion::Dot(a, b)) >= 1 - eps;
}

// Multiplied on the right of a pose, this moves it along the pose's own axes, which is how centre
// of mass offsets are added and taken off below.
btTransform Offset(Vector3 v) { return btTransform(btQuaternion::getIdentity(), ToBt(v)); }

}  // namespace

// Child shapes of compounds report their collider's layer to Bullet's per-child pair test.
bool PhysicsWorld::ChildPairAllowed(const btCollisionShape* s0, const btCollisionShape* s1) {
    // Bullet calls this through a bare function pointer, so the world is reached through the
    // collider. A shape without a collider behind it is let through.
    auto* c0 = static_cast<const Collider*>(s0->getUserPointer());
    auto* c1 = static_cast<const Collider*>(s1->getUserPointer());
    if (!c0 || !c1 || !c0->world_) return true;
    return c0->world_->LayersCollide(c0->GameObject().Layer(), c1->GameObject().Layer());
}

bool MaterialContactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                          const btCollisionObjectWrapper* w1, int, int);

// Caps each simulated body's spin without changing its axis. With a limit of 7 and a spin of (0,
// 14, 0), 196 > 49 holds and the factor 0.5 gives (0, 7, 0). Comparing squares spares slower
// bodies the root, and a body that passes the test has a length above zero to divide by.
void PhysicsWorld::DynamicsWorld::integrateTransforms(btScalar timeStep) {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* b = m_nonStaticRigidBodies[i];
        auto* rb = BodyOf(b);
        if (!rb || b->isStaticOrKinematicObject()) continue;
        btScalar limit = rb->MaxAngularVelocity();
        btVector3 w = b->getAngularVelocity();
        btScalar l2 = w.length2();
        if (l2 > limit * limit) b->setAngularVelocity(w * (limit / btSqrt(l2)));
    }
    btDiscreteDynamicsWorld::integrateTransforms(timeStep);
}

// Decides whether two broadphase proxies may form a pair. Bullet asks only when a pair is about to
// form, so a change to anything read here needs the object to go through ReAdd.
bool PhysicsWorld::FilterCallback::needBroadphaseCollision(btBroadphaseProxy* p0,
                                                           btBroadphaseProxy* p1) const {
    struct Actor {
        const Rigidbody* body = nullptr;  // owning or followed body
        bool trigger = false;
        bool moving = false;   // has a body or is a controller
        bool dynamic = false;  // the collision object of a non-kinematic body
        uint32_t layers = 0;
    };
    auto describe = [](const btBroadphaseProxy* p) {
        auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
        Actor a;
        if (const Rigidbody* rb = BodyOf(o)) {
            a.body = rb;
            a.moving = true;
            a.dynamic = !rb->isKinematic_;
            // The union of the layers of the body's solid colliders, as left by UpdateMass. It is
            // 0 for a body without any, which makes the mask test below reject its pairs.
            a.layers = rb->layers_;
        } else if (const Collider* c = StandaloneOf(o)) {
            // Standalone objects leave `dynamic` false, even triggers that follow a dynamic body.
            a.body = c->body_;
            a.trigger = c->isTrigger_;
            a.moving = c->body_ || c->controller_;
            a.layers = 1u << (c->GameObject().Layer() & 31);
        }
        return a;
    };
    Actor a = describe(p0), b = describe(p1);
    // Keeps a trigger from meeting the body it follows, or another trigger of that body.
    if (a.body && a.body == b.body) return false;
    if (!a.moving && !b.moving) return false;
    // Solid shapes only meet when one of them is simulated; kinematic and static ones pass.
    if (!a.trigger && !b.trigger && !a.dynamic && !b.dynamic) return false;
    // A coarse test: one colliding pair of layers is enough. A body with layers 3 and 5 passes
    // against layer 4 if either collides with 4, and ChildPairAllowed then sorts out the single
    // children.
    return (a.layers & world->CollisionMask(b.layers)) != 0;
}

ENGINE_REGISTER_SERVICE(PhysicsWorld);

PhysicsWorld& PhysicsWorld::Of(const Component& c) {
    return Application::Of(c.GetScene()).Get<PhysicsWorld>();
}

PhysicsWorld::PhysicsWorld(Application& app) : app_(app) {
    // Bullet's own pools hold 4096 contact manifolds and pair algorithms (4.4 MB, every byte
    // touched as the world is made); a scene that needs more gets the rest from the heap.
    btDefaultCollisionConstructionInfo pools;
    pools.m_defaultMaxPersistentManifoldPoolSize = 512;
    pools.m_defaultMaxCollisionAlgorithmPoolSize = 512;
    configuration_ = std::make_unique<btDefaultCollisionConfiguration>(pools);
    dispatcher_ = std::make_unique<btCollisionDispatcher>(configuration_.get());
    auto broadphase = std::make_unique<btDbvtBroadphase>();
    // When most bodies move at once (a crowd of ragdolls knocked over), one pass over the tree
    // finds the new pairs for less than a query per moved body.
    broadphase->m_deferedcollide = true;
    broadphase_ = std::move(broadphase);
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    filter_ = std::make_unique<FilterCallback>();
    filter_->world = this;
    // Bullet keeps plain pointers to these parts and to the filter without owning them, so they
    // have to outlive world_.
    world_ = std::make_unique<DynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                             configuration_.get());
    world_->getPairCache()->setOverlapFilterCallback(filter_.get());
    world_->setGravity(ToBt(gravity_));
    // Bullet now refreshes the boxes of active objects only, so code that moves an object between
    // steps calls updateSingleAabb itself.
    world_->setForceUpdateAllAabbs(false);
    // All bits set: every layer collides with every other until IgnoreLayerCollision clears a
    // pair.
    for (auto& row : matrix_) row = ~0u;
    // These hooks are globals of Bullet, shared by all worlds in the process, so they can't be
    // bound to this one.
    gContactAddedCallback = &MaterialContactAdded;
    gCompoundChildShapePairCallback = &ChildPairAllowed;
    gCompoundCompoundChildShapePairCallback = &ChildPairAllowed;
}

// Joints go first because constraints refer to bodies, then colliders, whose shapes must leave
// their compound before they are deleted, then bodies. Clearing world_ turns a later Remove call
// from a component into a no-op.
PhysicsWorld::~PhysicsWorld() {
    for (ConfigurableJoint* j : joints_) {
        DestroyJoint(*j);
        j->world_ = nullptr;
        j->index_ = -1;
    }
    for (Collider* c : colliders_) {
        Detach(*c);
        delete c->shape_;
        c->shape_ = nullptr;
        c->world_ = nullptr;
        c->index_ = -1;
    }
    for (Rigidbody* rb : bodies_) {
        DestroyBody(*rb);
        rb->world_ = nullptr;
        rb->index_ = -1;
    }
}

// --- registration -------------------------------------------------------------------------

template <class T>
void PhysicsWorld::AddTo(std::vector<T*>& list, T& item) {
    // The item stores its own position in the list, so RemoveFrom needs no search.
    item.index_ = static_cast<int>(list.size());
    list.push_back(&item);
}
template <class T>
void PhysicsWorld::RemoveFrom(std::vector<T*>& list, T& item) {
    int i = item.index_;
    if (i < 0 || i >= static_cast<int>(list.size()) || list[i] != &item) return;
    // The last item fills the gap, so order isn't kept: removing A from [A, B, C] leaves [C, B].
    // When the item is itself the last, the next line gives it its old index again, so -1 must be
    // written at the end.
    list[i] = list.back();
    list[i]->index_ = i;
    list.pop_back();
    item.index_ = -1;
}

void PhysicsWorld::Add(Rigidbody& rb) {
    if (rb.world_) return;
    rb.world_ = this;
    AddTo(bodies_, rb);
    rb.massDirty_ = true;
    // The new body may sit between a collider and its present owner, so all colliders look for
    // their body again. The Bullet body itself is made in RebuildStructure.
    resolveAll_ = structureDirty_ = orderDirty_ = true;
}

void PhysicsWorld::Remove(Rigidbody& rb) {
    if (rb.world_ != this) return;
    // Colliders of the body are detached and flagged here, so the next rebuild hands them to a
    // body further up or makes them standalone.
    DestroyBody(rb);
    RemoveFrom(bodies_, rb);
    // The write order holds plain pointers and is only rebuilt later, so the body has to leave it
    // now.
    std::erase(writeOrder_, &rb);
    rb.world_ = nullptr;
    // CreateBody starts from these velocities, so a body that is added again begins at rest.
    rb.velocity_ = rb.angularVelocity_ = Vector3{};
    resolveAll_ = structureDirty_ = true;
}

void PhysicsWorld::Add(Collider& c) {
    if (c.world_) return;
    c.world_ = this;
    AddTo(colliders_, c);
    c.placeDirty_ = true;
    structureDirty_ = true;
}

void PhysicsWorld::Remove(Collider& c) {
    if (c.world_ != this) return;
    // The compound or collision object still points at the shape, so it is detached before the
    // shape is freed.
    Detach(c);
    delete c.shape_;
    c.shape_ = nullptr;
    c.shapeDirty_ = true;
    RemoveFrom(colliders_, c);
    c.world_ = nullptr;
}

void PhysicsWorld::Add(ConfigurableJoint& j) {
    if (j.world_) return;
    j.world_ = this;
    AddTo(joints_, j);
    j.restart_ = true;
    structureDirty_ = true;
}

void PhysicsWorld::Remove(ConfigurableJoint& j) {
    if (j.world_ != this) return;
    DestroyJoint(j);
    RemoveFrom(joints_, j);
    j.world_ = nullptr;
}

void PhysicsWorld::ColliderChanged(Collider& c) {
    c.placeDirty_ = true;
    structureDirty_ = true;
}

void PhysicsWorld::BodyChanged(Rigidbody& rb) {
    // The dirty mass also carries other settings to Bullet, since UpdateMass ends by calling
    // ApplyBodyProperties.
    rb.massDirty_ = true;
    structureDirty_ = true;
}

void PhysicsWorld::JointChanged(ConfigurableJoint& j) {
    // The constraint goes at once, but its replacement waits for BuildPendingJoints in the next
    // sync.
    DestroyJoint(j);
    j.restart_ = true;
    structureDirty_ = true;
}

// --- settings -----------------------------------------------------------------------------

void PhysicsWorld::SetGravity(Vector3 gravity) {
    gravity_ = gravity;
    world_->setGravity(ToBt(gravity));
    for (Rigidbody* rb : bodies_)
        if (rb->body_) {
            // Bodies carry BT_DISABLE_WORLD_GRAVITY, so the world's setting passes them by and
            // each is given its own value. Waking them lets resting bodies respond to the change.
            rb->body_->setGravity(rb->useGravity_ && !rb->isKinematic_ ? ToBt(gravity) : btVector3(0, 0, 0));
            rb->body_->activate();
        }
}

// Keeps the matrix symmetric: ignoring 3 and 5 clears bit 5 in row 3 and bit 3 in row 5. Because
// of that, comparing row `a` alone shows whether anything changed.
void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a > 31 || b < 0 || b > 31) throw std::out_of_range("layers are numbered 0 to 31");
    uint32_t before = matrix_[a];
    if (ignore) {
        matrix_[a] &= ~(1u << b);
        matrix_[b] &= ~(1u << a);
    } else {
        matrix_[a] |= 1u << b;
        matrix_[b] |= 1u << a;
    }
    if (matrix_[a] != before) pairsDirty_ = true;
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
    if (a < 0 || a > 31 || b < 0 || b > 31) throw std::out_of_range("layers are numbered 0 to 31");
    return !LayersCollide(a, b);
}

// Joins the rows of all layers in the set: 0b101 gives matrix_[0] | matrix_[2], and an empty set
// gives 0. The loop ends once no bits are left, so `i` stays below 32.
uint32_t PhysicsWorld::CollisionMask(uint32_t layers) const {
    uint32_t mask = 0;
    for (int i = 0; layers; ++i, layers >>= 1)
        if (layers & 1u) mask |= matrix_[i];
    return mask;
}

void PhysicsWorld::SceneUnloading(Scene&) {
    // Pairs and events hold references to colliders; they are dropped here without raising exit
    // events.
    pairs_.clear();
    events_.clear();
}

// --- structure ----------------------------------------------------------------------------

Rigidbody* PhysicsWorld::FindBody(const Collider& c) const {
    // The nearest body wins, starting at the collider's own object. One that belongs to another
    // world or is being destroyed is passed over, and the search goes on upwards.
    for (const SceneObject* o = &c.GameObject(); o; o = o->ParentObject())
        for (auto& comp : o->Components())
            if (auto* rb = dynamic_cast<Rigidbody*>(comp.get());
                rb && rb->world_ == this && !rb->IsBeingDestroyed())
                return rb;
    return nullptr;
}

void PhysicsWorld::ShapeTransform(const Collider& c, btTransform& out) const {
    const Rigidbody* rb = c.body_;
    if (rb && rb->body_) {
        // The child index can run ahead of the compound between Place and UpdateMass; the stored
        // local pose serves then, as it does for triggers. Bullet's body pose sits at the centre
        // of mass, so comOffset_ is taken off.
        if (c.child_ >= 0 && c.child_ < rb->compound_->getNumChildShapes()) {
            out = rb->body_->getWorldTransform() * rb->compound_->getChildTransform(c.child_);
        } else {
            out = rb->body_->getWorldTransform() * Offset(c.localPosition_ - rb->comOffset_) *
                  btTransform(ToBt(c.localRotation_));
        }
        return;
    }
    const Transform& t = c.GetTransform();
    // A controller's shape takes no rotation from its object.
    Quaternion rotation = c.controller_ ? Quaternion::Identity() : t.Rotation();
    out = ToBt(t.TransformPoint(c.ShapeCenter()), rotation);
}

// Takes the collider out of its compound or deletes its own collision object, but leaves the shape
// alive for the caller to free or reuse.
void PhysicsWorld::Detach(Collider& c) {
    if (Rigidbody* rb = c.body_; rb && c.child_ >= 0) {
        if (rb->compound_ && c.shape_) rb->compound_->removeChildShape(c.shape_);
        auto& list = rb->children_;
        if (c.child_ < static_cast<int>(list.size()) && list[c.child_] == &c)
            list.erase(list.begin() + c.child_);
        for (size_t i = 0; i < list.size(); ++i) list[i]->child_ = static_cast<int>(i);
        // Bullet fills the gap in a compound with the last child, while this list shifts down:
        // taking A from A, B, C leaves C, B there and B, C here. The dirty mass makes UpdateMass
        // refill the compound, so that indices match again.
        rb->massDirty_ = true;
        structureDirty_ = true;
    }
    c.child_ = -1;
    if (c.object_) {
        world_->removeCollisionObject(c.object_);
        delete c.object_;
        c.object_ = nullptr;
    }
    c.body_ = nullptr;
}

void PhysicsWorld::UpdateShape(Collider& c) {
    // Only valid after Detach, since Bullet would otherwise keep a pointer to the deleted shape.
    delete c.shape_;
    c.scale_ = Abs(c.GetTransform().LossyScale());
    c.shape_ = c.CreateShape(c.scale_);
    // This pointer is how ChildPairAllowed gets from a shape to its collider.
    if (c.shape_) c.shape_->setUserPointer(&c);
    c.shapeDirty_ = false;
}

// Puts a collider where it belongs now: out of its old body, with a fresh shape if the old one no
// longer fits, then into a compound or an object of its own.
void PhysicsWorld::Place(Collider& c) {
    c.placeDirty_ = false;
    Detach(c);
    if (c.shapeDirty_ || !c.shape_ || !Near(c.scale_, Abs(c.GetTransform().LossyScale()), 1e-6f))
        UpdateShape(c);
    Transform& t = c.GetTransform();
    c.version_ = t.Version();
    c.layer_ = c.GameObject().Layer();
    // Without a shape the collider stays out of the world. Version and layer are already recorded,
    // so SyncPoses tries again only once one of them changes.
    if (!c.shape_) return;
    Rigidbody* rb = c.controller_ ? nullptr : FindBody(c);
    c.body_ = rb;
    if (rb) {
        Transform& bt = rb->GetTransform();
        // The pose is kept in the body's axes but in world units. For a body at (2, 0, 0) turned
        // 180 degrees about y, a shape centre at (5, 0, 0) becomes (-3, 0, 0).
        Quaternion inv = Quaternion::Inverse(bt.Rotation());
        c.localPosition_ = inv * (t.TransformPoint(c.ShapeCenter()) - bt.Position());
        c.localRotation_ = (inv * t.Rotation()).Normalized();
    }
    if (rb && !c.isTrigger_) {
        // Only the list is extended here; UpdateMass adds the shape to the compound. A trigger
        // keeps body_ set so that it follows, but stays out of the compound, whose contacts push.
        c.child_ = static_cast<int>(rb->children_.size());
        rb->children_.push_back(&c);
        rb->massDirty_ = true;
    } else {
        PlaceStandalone(c);
    }
}

void PhysicsWorld::PlaceStandalone(Collider& c) {
    auto* o = new btCollisionObject();
    o->setCollisionShape(c.shape_);
    o->setUserPointer(&c);
    o->setUserIndex(detail::kColliderTag);
    int flags = o->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    // Overlaps are still found, but the solver doesn't push anything apart.
    if (c.isTrigger_) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o->setCollisionFlags(flags);
    c.object_ = o;
    btTransform pose;
    ShapeTransform(c, pose);
    // Set before the object is added, because Bullet computes the broadphase box from the pose at
    // that moment.
    o->setWorldTransform(pose);
    // Static shapes never move by themselves; shapes that follow a body or a controller do.
    o->forceActivationState(c.body_ || c.controller_ ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    world_->addCollisionObject(o);
}

// Makes the Bullet body around an empty compound, with its origin at the object's own position.
// The dirty mass has UpdateMass fill in shapes, centre of mass and inertia later in the same pass.
void PhysicsWorld::CreateBody(Rigidbody& rb) {
    rb.compound_ = new btCompoundShape(true);
    rb.compound_->setUserPointer(nullptr);
    btRigidBody::btRigidBodyConstructionInfo info(rb.mass_, nullptr, rb.compound_, btVector3(1, 1, 1));
    info.m_friction = 0.6f;
    rb.body_ = new btRigidBody(info);
    rb.body_->setUserPointer(&rb);
    rb.body_->setUserIndex(detail::kBodyTag);
    rb.body_->setFlags(rb.body_->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    Transform& t = rb.GetTransform();
    rb.comOffset_ = Vector3{};
    rb.body_->setCenterOfMassTransform(ToBt(t.Position(), t.Rotation()));
    rb.body_->setLinearVelocity(ToBt(rb.velocity_));
    rb.body_->setAngularVelocity(ToBt(rb.angularVelocity_));
    rb.version_ = t.Version();
    rb.layers_ = 0;
    rb.massDirty_ = true;
    // Has to come before addRigidBody, which reads the static and kinematic flags to sort the
    // body. addedKinematic_ remembers that choice, so that UpdateMass can tell when it is out of
    // date.
    ApplyBodyProperties(rb);
    rb.addedKinematic_ = rb.isKinematic_;
    world_->addRigidBody(rb.body_);
    orderDirty_ = true;
}

void PhysicsWorld::DestroyBody(Rigidbody& rb) {
    // Bullet constraints point at the body, so they go before it; `restart_` marks the joints for
    // building again.
    for (ConfigurableJoint* j : joints_)
        if (j->ownBody_ == &rb || j->otherBody_ == &rb) {
            DestroyJoint(*j);
            j->restart_ = true;
        }
    // All colliders are searched because children_ lists solid ones only, not the triggers that
    // follow the body.
    for (Collider* c : colliders_)
        if (c->body_ == &rb) {
            Detach(*c);
            c->placeDirty_ = true;
        }
    rb.children_.clear();
    if (rb.body_) {
        world_->removeRigidBody(rb.body_);
        delete rb.body_;
        rb.body_ = nullptr;
    }
    delete rb.compound_;
    rb.compound_ = nullptr;
    resolveAll_ = structureDirty_ = orderDirty_ = true;
}

void PhysicsWorld::ApplyBodyProperties(Rigidbody& rb) {
    btRigidBody* b = rb.body_;
    int flags = b->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (rb.isKinematic_) {
        b->setMassProps(0, btVector3(0, 0, 0));
        // Setting a mass of 0 makes Bullet flag the body as static, so that flag is taken off
        // again. Using flags read before the call also keeps it from lingering when the body turns
        // dynamic.
        flags = (flags | btCollisionObject::CF_KINEMATIC_OBJECT) & ~btCollisionObject::CF_STATIC_OBJECT;
        b->setCollisionFlags(flags);
        b->forceActivationState(DISABLE_DEACTIVATION);
        b->setLinearVelocity(btVector3(0, 0, 0));
        b->setAngularVelocity(btVector3(0, 0, 0));
    } else {
        // Bullet reads a mass of 0 as immovable, so a dynamic body gets at least a tiny one.
        b->setMassProps(std::max(rb.mass_, 1e-7f), ToBt(rb.inertia_));
        b->setCollisionFlags(flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        // DISABLE_DEACTIVATION is only left by force; an ordinary state change, such as the one in
        // activate, doesn't override it.
        if (b->getActivationState() == DISABLE_DEACTIVATION && !rb.keepAwake_)
            b->forceActivationState(ACTIVE_TAG);
        b->activate(true);
    }
    if (rb.keepAwake_) b->forceActivationState(DISABLE_DEACTIVATION);
    b->updateInertiaTensor();
    // PreStep applies drag itself, so Bullet's damping stays off.
    b->setDamping(0, 0);
    b->setGravity(rb.useGravity_ && !rb.isKinematic_ ? ToBt(gravity_) : btVector3(0, 0, 0));
    // The threshold is taken as kinetic energy per unit of mass, v²/2, and turned into a speed:
    // 0.005 gives sqrt(0.01) = 0.1.
    btScalar sleep = std::sqrt(std::max(0.0f, 2 * rb.sleepThreshold_));
    b->setSleepingThresholds(sleep, sleep);
    auto factor = [&](RigidbodyConstraints f) { return HasFlag(rb.constraints_, f) ? 0.0f : 1.0f; };
    using RC = RigidbodyConstraints;
    b->setLinearFactor(
        btVector3(factor(RC::FreezePositionX), factor(RC::FreezePositionY), factor(RC::FreezePositionZ)));
    b->setAngularFactor(
        btVector3(factor(RC::FreezeRotationX), factor(RC::FreezeRotationY), factor(RC::FreezeRotationZ)));
}

// Rebuilds the compound around a new centre of mass and derives inertia from the children. The
// Bullet body's origin moves to that centre, while the object's own pose and motion stay as they
// were.
void PhysicsWorld::UpdateMass(Rigidbody& rb) {
    rb.massDirty_ = false;
    btCompoundShape* compound = rb.compound_;
    Vector3 scale = Abs(rb.GetTransform().LossyScale());
    // Uniform density: each shape weighs in by its volume.
    float totalVolume = 0;
    for (Collider* c : rb.children_) totalVolume += c->Volume(c->scale_);
    auto share = [&](Collider* c) {
        // Volumes of 1 and 3 give shares of 0.25 and 0.75. If no shape has volume, all weigh the
        // same, which avoids dividing by zero.
        return totalVolume > 0 ? c->Volume(c->scale_) / totalVolume
                               : 1.0f / static_cast<float>(rb.children_.size());
    };
    Vector3 com;
    if (rb.centerOfMassSet_) {
        com = Vector3::Scale(rb.centerOfMass_, scale);
    } else {
        for (Collider* c : rb.children_) com += c->localPosition_ * share(c);
        // Stored without the object's scale, as a centre set by hand is: 2 units at scale 2 is
        // kept as 1. An axis with zero scale gets 0.
        rb.centerOfMass_ = {scale.x > 0 ? com.x / scale.x : 0, scale.y > 0 ? com.y / scale.y : 0,
                            scale.z > 0 ? com.z / scale.z : 0};
    }
    // Refilling in the order of children_ makes each child_ the matching index in the compound
    // again.
    while (compound->getNumChildShapes() > 0)
        compound->removeChildShapeByIndex(compound->getNumChildShapes() - 1);
    btMatrix3x3 inertia(0, 0, 0, 0, 0, 0, 0, 0, 0);
    uint32_t layers = 0;
    for (Collider* c : rb.children_) {
        // Bullet turns a body about its shape's origin, so children are placed relative to the
        // centre of mass.
        btTransform local = Offset(c->localPosition_ - com) * btTransform(ToBt(c->localRotation_));
        compound->addChildShape(local, c->shape_);
        layers |= 1u << (c->GameObject().Layer() & 31);
        c->layer_ = c->GameObject().Layer();
        float m = rb.mass_ * share(c);
        btVector3 principal;
        c->shape_->calculateLocalInertia(m, principal);
        btMatrix3x3 r = local.getBasis();
        btMatrix3x3 d(principal.x(), 0, 0, 0, principal.y(), 0, 0, 0, principal.z());
        // Turns the shape's principal inertia from its own axes into the body's.
        inertia += r * d * r.transpose();
        btVector3 o = local.getOrigin();
        btScalar o2 = o.length2();
        // The parallel axis theorem, for a shape away from the centre: mass 2 at (3, 0, 0) adds 0
        // about x and 18 about y and z.
        inertia += btMatrix3x3(m * (o2 - o.x() * o.x()), -m * o.x() * o.y(), -m * o.x() * o.z(),
                               -m * o.y() * o.x(), m * (o2 - o.y() * o.y()), -m * o.y() * o.z(),
                               -m * o.z() * o.x(), -m * o.z() * o.y(), m * (o2 - o.z() * o.z()));
    }
    // Bullet takes a zero inertia as no rotation about that axis, so each axis gets a small
    // minimum scaled by mass. Only the diagonal is passed on.
    float floor = std::max(rb.mass_, 1e-7f) * 1e-6f;
    rb.inertia_ = rb.children_.empty()
                      ? Vector3{1, 1, 1}
                      : Vector3{std::max<float>(inertia[0][0], floor), std::max<float>(inertia[1][1], floor),
                                std::max<float>(inertia[2][2], floor)};
    Vector3 shift = com - rb.comOffset_;
    // Taking off the old offset gives the object's own pose, from which the new centre is placed.
    // Going from offset 0 to (0, 1, 0) moves the Bullet body up by 1 but not the object.
    btTransform objectPose = rb.body_->getWorldTransform() * Offset(-rb.comOffset_);
    rb.comOffset_ = com;
    btTransform worldCom = objectPose * Offset(com);
    btVector3 v = rb.body_->getLinearVelocity(), w = rb.body_->getAngularVelocity();
    // Bullet reads a kinematic body's speed off the pose it had at the last step; that pose moves
    // with the centre of mass too, or the shift would count as a jump (and the body would leave
    // with it once it turns dynamic).
    btTransform lastPose = rb.body_->getInterpolationWorldTransform() * Offset(shift);
    rb.body_->setCenterOfMassTransform(worldCom);
    if (rb.body_->isKinematicObject()) rb.body_->setInterpolationWorldTransform(lastPose);
    // On a spinning body the new centre moves at another speed than the old one. With no rotation,
    // a spin of (0, 0, 2) and a shift of (1, 0, 0) add (0, 2, 0).
    rb.body_->setLinearVelocity(
        v + w.cross(worldCom.getOrigin() - (objectPose * Offset(com - shift)).getOrigin()));
    // Removing children by index doesn't shrink the compound's bounds, so they are computed anew.
    compound->recalculateLocalAabb();
    ApplyBodyProperties(rb);
    // Bullet sorts a body by kind when it is added and filters pairs as they form, so a change of
    // layers or kinematic state needs the body added again. Otherwise a new box is enough.
    bool readd = layers != rb.layers_ || rb.addedKinematic_ != rb.isKinematic_;
    rb.layers_ = layers;
    if (readd) {
        ReAdd(rb);
    } else {
        world_->updateSingleAabb(rb.body_);
    }
    // Constraint frames are relative to the centre of mass, which has just moved.
    if (!Near(shift, Vector3{}, 1e-7f)) ShiftJointFrames(rb, shift);
}

// Leaving and re-entering the world drops the object's pairs, so the filter is asked about them
// afresh.
void PhysicsWorld::ReAdd(btCollisionObject* o) {
    if (auto* b = btRigidBody::upcast(o)) {
        world_->removeRigidBody(b);
        world_->addRigidBody(b);
        if (Rigidbody* rb = BodyOf(b)) rb->addedKinematic_ = rb->isKinematic_;
    } else {
        world_->removeCollisionObject(o);
        world_->addCollisionObject(o);
    }
}

void PhysicsWorld::ReAdd(Rigidbody& rb) {
    if (rb.body_) ReAdd(rb.body_);
}

void PhysicsWorld::SortBodies() {
    orderDirty_ = false;
    writeOrder_ = bodies_;
    for (Rigidbody* rb : writeOrder_) {
        int depth = 0;
        for (const Transform* t = rb->GetTransform().Parent(); t; t = t->Parent()) ++depth;
        rb->depth_ = depth;
    }
    // Parents come before their descendants, and bodies of equal depth keep their order in
    // bodies_.
    std::stable_sort(writeOrder_.begin(), writeOrder_.end(),
                     [](const Rigidbody* a, const Rigidbody* b) { return a->depth_ < b->depth_; });
}

void PhysicsWorld::RebuildStructure() {
    // Work in a pass can raise structureDirty_ again, as Detach does when a child leaves a body,
    // so flags are cleared before the work and further passes follow. After four, what is left
    // waits for the next sync.
    for (int pass = 0; pass < 4 && structureDirty_; ++pass) {
        structureDirty_ = false;
        // The order counts: colliders join bodies that already have a compound, and mass is
        // computed once the lists of children are settled.
        for (Rigidbody* rb : bodies_)
            if (!rb->body_) CreateBody(*rb);
        bool all = resolveAll_;
        resolveAll_ = false;
        for (Collider* c : colliders_)
            if (all || c->placeDirty_) Place(*c);
        for (Rigidbody* rb : bodies_)
            if (rb->massDirty_) UpdateMass(*rb);
    }
    if (orderDirty_) SortBodies();
    // Followers are posed last, because UpdateMass may have changed the centre of mass their pose
    // is computed from.
    for (Collider* c : colliders_)
        if (c->object_ && c->body_) {
            btTransform pose;
            ShapeTransform(*c, pose);
            c->object_->setWorldTransform(pose);
            world_->updateSingleAabb(c->object_);
        }
}

// --- poses --------------------------------------------------------------------------------

void PhysicsWorld::SyncTransforms() {
    bool rebuilt = false;
    if (structureDirty_) {
        RebuildStructure();
        rebuilt = true;
    }
    if (pairsDirty_) {
        pairsDirty_ = false;
        rebuilt = true;
        // Bullet doesn't ask the filter again about pairs it already holds, so a changed layer
        // matrix means adding everything again.
        for (Rigidbody* rb : bodies_) ReAdd(*rb);
        for (Collider* c : colliders_)
            if (c->object_) ReAdd(c->object_);
    }
    // Queries run many times between steps; once nothing has moved (no transform, no layer) and
    // nothing was rebuilt, reading every pose again would find nothing new.
    if (rebuilt || app_.TransformChanges() != posesSeen_) {
        // Read before the sync, so that a change counted meanwhile still shows up as new next
        // time.
        const uint64_t seen = app_.TransformChanges();
        SyncPoses();
        posesSeen_ = seen;
    }
    if (structureDirty_) {
        RebuildStructure();
        // Set apart from the running count, so the next sync reads the poses again after this
        // rebuild.
        posesSeen_ = ~uint64_t{0};
    }
    // Joints come last, when the bodies they connect exist and have their final frames.
    BuildPendingJoints();
}

void PhysicsWorld::SyncPoses() {
    for (Rigidbody* rb : bodies_) {
        if (!rb->body_) continue;
        Transform& t = rb->GetTransform();
        uint64_t v = t.Version();
        // PostStep records the version after its own writes, so a difference means that something
        // else moved the transform.
        if (v == rb->version_) continue;
        rb->version_ = v;
        // The change may be a new parent, so the depths can be out of date.
        orderDirty_ = true;
        btTransform pose = ToBt(t.Position(), t.Rotation()) * Offset(rb->comOffset_);
        if (rb->isKinematic_) {
            // Bullet derives the kinematic velocity from the last step's pose, so the body pushes.
            rb->body_->setWorldTransform(pose);
        } else {
            // Unlike the kinematic case, this also resets the interpolation pose, so the jump
            // isn't taken for motion. The velocity is kept.
            rb->body_->setCenterOfMassTransform(pose);
            rb->body_->activate(true);
        }
        world_->updateSingleAabb(rb->body_);
    }
    for (Collider* c : colliders_) {
        if (c->placeDirty_) continue;
        Transform& t = c->GetTransform();
        uint64_t v = t.Version();
        int layer = c->GameObject().Layer();
        if (v == c->version_ && layer == c->layer_) continue;
        c->version_ = v;
        if (layer != c->layer_) {
            c->layer_ = layer;
            if (c->object_) {
                ReAdd(c->object_);
            } else if (c->body_) {
                // The body filters by the union of its children's layers, which only UpdateMass
                // recomputes.
                c->body_->massDirty_ = true;
                structureDirty_ = true;
            }
        }
        // A missing shape, a different owning body or a new scale can't be mended by moving the
        // shape, so the collider is placed afresh.
        if (!c->shape_ || (!c->controller_ && FindBody(*c) != c->body_) ||
            !Near(c->scale_, Abs(t.LossyScale()), 1e-6f)) {
            c->placeDirty_ = true;
            structureDirty_ = true;
            continue;
        }
        if (Rigidbody* rb = c->body_) {
            Transform& bt = rb->GetTransform();
            Quaternion inv = Quaternion::Inverse(bt.Rotation());
            Vector3 p = inv * (t.TransformPoint(c->ShapeCenter()) - bt.Position());
            Quaternion q = (inv * t.Rotation()).Normalized();
            // A collider carried along by its body has a new version but the same local pose. The
            // tolerances keep rounding from triggering a rebuild each time.
            if (!Near(p, c->localPosition_, 1e-5f) || !Near(q, c->localRotation_, 1e-6f)) {
                c->localPosition_ = p;
                c->localRotation_ = q;
                // Only solid children count towards mass; a trigger just gets its new pose below.
                if (c->child_ >= 0) {
                    rb->massDirty_ = true;
                    structureDirty_ = true;
                }
            }
        }
        if (c->object_) {
            btTransform pose;
            ShapeTransform(*c, pose);
            c->object_->setWorldTransform(pose);
            world_->updateSingleAabb(c->object_);
        }
    }
}

// --- the step -----------------------------------------------------------------------------

void PhysicsWorld::FixedStep(float dt) {
    SyncTransforms();
    WakeOnMaterialChanges();
    PreStep(dt);
    // With the substep equal to dt, Bullet makes one step of that length instead of splitting or
    // saving up time.
    world_->stepSimulation(dt, 1, dt);
    PostStep();
    GatherContacts();
    RaiseEvents();
}

void PhysicsWorld::PreStep(float dt) {
    for (Rigidbody* rb : bodies_) {
        btRigidBody* b = rb->body_;
        if (!b) continue;
        rb->moved_ = false;
        if (rb->movePositionPending_ || rb->moveRotationPending_) {
            // Requested moves refer to the object, not its centre of mass, so the offset comes off
            // first and goes back on afterwards. If only position or rotation was requested, the
            // other keeps its present value.
            btTransform objectPose = b->getWorldTransform() * Offset(-rb->comOffset_);
            if (rb->movePositionPending_) objectPose.setOrigin(ToBt(rb->movePosition_));
            if (rb->moveRotationPending_) objectPose.setRotation(ToBt(rb->moveRotation_.Normalized()));
            btTransform pose = objectPose * Offset(rb->comOffset_);
            if (rb->isKinematic_) {
                b->setWorldTransform(pose);
            } else {
                b->setCenterOfMassTransform(pose);
                b->activate(true);
            }
            world_->updateSingleAabb(b);
            // Tells PostStep to write this pose to the transform, which it does for a kinematic
            // body only after such a move.
            rb->moved_ = true;
            rb->movePositionPending_ = rb->moveRotationPending_ = false;
        }
        if (!rb->isKinematic_) {
            if (rb->hasPending_) {
                // Torques act through the world-space inertia, which has to match the present
                // rotation.
                b->updateInertiaTensor();
                b->applyCentralForce(ToBt(rb->force_));
                b->applyTorque(ToBt(rb->torque_));
                // Setting a velocity bypasses Bullet's axis factors, so they are applied here to
                // keep frozen axes still.
                b->setLinearVelocity(b->getLinearVelocity() +
                                     ToBt(rb->velocityChange_) * b->getLinearFactor());
                b->applyTorqueImpulse(ToBt(rb->angularImpulse_));
                b->setAngularVelocity(b->getAngularVelocity() +
                                      ToBt(rb->angularVelocityChange_) * b->getAngularFactor());
                b->activate(true);
            }
            // Dividing, rather than subtracting, means that strong drag can't reverse the motion:
            // a speed of 10 with drag 1 and dt 0.02 becomes 10 / 1.02, about 9.8, and drag 100
            // still leaves a third.
            if (rb->drag_ > 0) b->setLinearVelocity(b->getLinearVelocity() * (1 / (1 + rb->drag_ * dt)));
            if (rb->angularDrag_ > 0)
                b->setAngularVelocity(b->getAngularVelocity() * (1 / (1 + rb->angularDrag_ * dt)));
        }
        // Cleared for kinematic bodies too, so that forces queued in that state don't all act once
        // the body turns dynamic.
        rb->force_ = rb->torque_ = rb->velocityChange_ = rb->angularImpulse_ = rb->angularVelocityChange_ =
            Vector3{};
        rb->hasPending_ = false;
        // Taken before the solver runs, so these hold the motion from before this step's contacts
        // change it.
        rb->stepVelocity_ = FromBt(b->getLinearVelocity());
        rb->stepAngularVelocity_ = FromBt(b->getAngularVelocity());
        rb->stepCenter_ = FromBt(b->getCenterOfMassPosition());
    }
    // Followers take up the moves made above. They are never put to sleep, so Bullet refreshes
    // their boxes during the step.
    for (Collider* c : colliders_)
        if (c->object_ && c->body_) {
            btTransform pose;
            ShapeTransform(*c, pose);
            c->object_->setWorldTransform(pose);
        }
    for (ConfigurableJoint* j : joints_)
        if (j->constraint_) LimitDriveForces(*j);
}

// Carries the result of the step back to the scene. Joint projection comes first, so that a pose
// it changes is still written out.
void PhysicsWorld::PostStep() {
    for (ConfigurableJoint* j : joints_)
        if (j->constraint_ && j->projectionMode_ != JointProjectionMode::None) Project(*j);
    if (orderDirty_) SortBodies();
    // Parents first, so that a child's world pose is set against its parent's new one.
    for (Rigidbody* rb : writeOrder_) {
        btRigidBody* b = rb->body_;
        if (!b) continue;
        Transform& t = rb->GetTransform();
        // A sleeping body is also written if its version changed, as when a parent written earlier
        // in this loop carried it along; this puts it back where the simulation has it.
        bool write = rb->isKinematic_ ? rb->moved_ : (b->isActive() || t.Version() != rb->version_);
        if (write) {
            btTransform pose = b->getWorldTransform() * Offset(-rb->comOffset_);
            t.SetRotation(FromBt(pose.getRotation()));
            t.SetPosition(FromBt(pose.getOrigin()));
        }
        // Recorded even when nothing was written, so that SyncPoses doesn't take a change from
        // this loop for an outside move.
        rb->version_ = t.Version();
    }
    // Colliders moved with their bodies, so their versions are brought up to date once all poses
    // are written.
    for (Collider* c : colliders_)
        if (c->body_) c->version_ = c->GetTransform().Version();
}

}  // namespace Engine
