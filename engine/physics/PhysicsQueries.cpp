/*
 * Answers ray and overlap queries and moves character controllers through the Bullet world. Each
 * of these entry points first syncs the transforms, then lets Bullet's broad phase pick
 * candidates, and finally applies layer and trigger rules to single colliders, because a body may
 * hold several with different layers. Rays report through RayCollector, overlaps through scratch
 * lists that are sorted into collider order, and controllers through repeated sweeps that slide
 * along whatever they hit.
 */
#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsInternal.h"

namespace Engine {

using detail::BodyOf;
using detail::FromBt;
using detail::StandaloneOf;
using detail::ToBt;

bool PhysicsWorld::QueryAccepts(const Collider& c, int layerMask, QueryTriggerInteraction q) const {
    // The mask becomes unsigned so that shifting -1, all layers, brings in zeros. With the mask
    // ~(1 << 2), layer 2 yields bit 0 and is refused, while layer 3 yields 1.
    if (!((static_cast<uint32_t>(layerMask) >> (c.layer_ & 31)) & 1u)) return false;
    if (!c.isTrigger_) return true;
    return q == QueryTriggerInteraction::Collide ||
           (q == QueryTriggerInteraction::UseGlobal && queriesHitTriggers_);
}

// Collects ray hits in one of three ways: closestOnly keeps the nearest hit and shortens the ray
// each time, `all` appends every hit unsorted, and otherwise `results` is kept as a sorted buffer.
// The last two leave the hit fraction alone so that Bullet goes on searching the full length.
struct PhysicsWorld::RayCollector : btCollisionWorld::RayResultCallback {
    const PhysicsWorld& world;
    int mask;
    QueryTriggerInteraction triggers;
    btVector3 from, to;
    float length;
    bool closestOnly;
    RaycastHit closest;
    RaycastHit* results = nullptr;  // sorted, nearest first
    int capacity = 0;
    int count = 0;
    std::vector<RaycastHit>* all = nullptr;

    RayCollector(const PhysicsWorld& w, int layerMask, QueryTriggerInteraction q, btVector3 f, btVector3 t,
                 float len, bool closestOnly_)
        : world(w), mask(layerMask), triggers(q), from(f), to(t), length(len), closestOnly(closestOnly_) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        // A rough test for the whole body: one child on a wanted layer lets it through. The exact
        // layer and the trigger rule are checked for the child that is hit.
        if (const Rigidbody* rb = BodyOf(o)) return (rb->layers_ & static_cast<uint32_t>(mask)) != 0;
        const Collider* c = StandaloneOf(o);
        return c && world.QueryAccepts(*c, mask, triggers);
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = world.ColliderOf(r.m_collisionObject, child);
        // Returning the unchanged fraction ignores this hit without shortening the ray, so
        // colliders behind it can still be found.
        if (!c || !world.QueryAccepts(*c, mask, triggers)) return m_closestHitFraction;
        btVector3 normal = normalInWorldSpace
                               ? r.m_hitNormalLocal
                               : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        RaycastHit hit;
        hit.point = FromBt(from.lerp(to, r.m_hitFraction));
        hit.normal = FromBt(normal.normalized());
        // The fraction counts along the shortened ray: 0.25 of a ray of length 40 is a distance of
        // 10.
        hit.distance = r.m_hitFraction * length;
        hit.collider = c;
        hit.rigidbody = c->body_;
        hit.transform = &c->GetTransform();
        if (closestOnly) {
            // Bullet now ignores anything farther away, so the last hit stored is the nearest one.
            m_closestHitFraction = r.m_hitFraction;
            m_collisionObject = r.m_collisionObject;
            closest = hit;
            return r.m_hitFraction;
        }
        m_collisionObject = r.m_collisionObject;
        if (all) {
            all->push_back(hit);
        } else if (capacity > 0) {
            // Keep the nearest `capacity` hits in order.
            if (count == capacity && results[capacity - 1].distance <= hit.distance)
                return m_closestHitFraction;
            // The new hit takes the next free slot, or the last one when the buffer is full, and
            // moves forward past farther hits. With capacity 3 and distances 2, 5, 9, a hit at 4
            // replaces the 9 and ends up as 2, 4, 5.
            int i = count < capacity ? count++ : capacity - 1;
            results[i] = hit;
            while (i > 0 && results[i - 1].distance > results[i].distance) {
                std::swap(results[i - 1], results[i]);
                --i;
            }
        }
        return m_closestHitFraction;
    }
};

// A ray ends at the far side of the world at the latest, which keeps Bullet's hit fraction precise.
float PhysicsWorld::RayReach(Vector3 origin, float maxDistance) const {
    // The reach is the distance to the farthest corner of the broad phase's bounds plus 1. From
    // the centre of a box from -100 to 100, an infinite ray is cut to about 174.2.
    btVector3 lo, hi;
    broadphase_->getBroadphaseAabb(lo, hi);
    float reach = 0;
    for (int i = 0; i < 8; ++i) {
        // The bits of i choose the low or high side for x, y and z: i = 5 takes high x, low y and
        // high z.
        Vector3 corner{(i & 1) ? hi.x() : lo.x(), (i & 2) ? hi.y() : lo.y(), (i & 4) ? hi.z() : lo.z()};
        reach = std::max(reach, Vector3::Distance(origin, corner));
    }
    return std::min(maxDistance, reach + 1);
}

bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, RaycastHit* hit, float maxDistance,
                           int layerMask, QueryTriggerInteraction q) {
    SyncTransforms();
    Vector3 dir = direction.Normalized();
    // Written as a negated comparison so that a NaN distance is refused along with zero and
    // negative ones.
    if (dir.SqrMagnitude() == 0 || !(maxDistance > 0)) return false;
    float reach = RayReach(origin, maxDistance);
    btVector3 from = ToBt(origin), to = ToBt(origin + dir * reach);
    RayCollector cb(*this, layerMask, q, from, to, reach, true);
    world_->rayTest(from, to, cb);
    if (!cb.hasHit()) return false;
    // The caller's record is touched only after a hit.
    if (hit) *hit = cb.closest;
    return true;
}

int PhysicsWorld::RaycastMany(Vector3 origin, Vector3 direction, float maxDistance, int layerMask,
                              QueryTriggerInteraction q, RaycastHit* results, int capacity,
                              std::vector<RaycastHit>* all) {
    SyncTransforms();
    Vector3 dir = direction.Normalized();
    if (dir.SqrMagnitude() == 0 || !(maxDistance > 0)) return 0;
    float reach = RayReach(origin, maxDistance);
    btVector3 from = ToBt(origin), to = ToBt(origin + dir * reach);
    RayCollector cb(*this, layerMask, q, from, to, reach, false);
    cb.results = results;
    // A buffer takes precedence over the vector when both are given.
    cb.capacity = results ? capacity : 0;
    cb.all = results ? nullptr : all;
    world_->rayTest(from, to, cb);
    if (cb.all) {
        // The whole vector is sorted and counted, so it has to come in empty for the returned
        // number to mean this query's hits.
        std::sort(all->begin(), all->end(),
                  [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
        return static_cast<int>(all->size());
    }
    return cb.count;
}

namespace {
// Whether two convex shapes touch. Bullet's distance works on the shapes without their margins,
// which are added back here (a sphere is a point with its radius as margin).
bool ConvexOverlap(const btConvexShape& a, const btTransform& ta, const btConvexShape& b,
                   const btTransform& tb) {
    btGjkEpaSolver2::sResults r;
    btVector3 guess = tb.getOrigin() - ta.getOrigin();
    // GJK needs a starting direction, and shapes with the same centre would give it a zero vector.
    if (guess.length2() < 1e-12f) guess.setValue(1, 0, 0);
    // A false result means that the cores already overlap and no distance exists, which is
    // certainly a touch.
    if (!btGjkEpaSolver2::Distance(&a, ta, &b, tb, guess, r)) return true;
    // With margins 0.5 and 0.04, cores that are 0.53 apart still touch, since the limit is 0.54.
    // The tiny extra absorbs rounding.
    return r.distance <= a.getMargin() + b.getMargin() + 1e-5f;
}
}  // namespace

namespace {
// Gathers the collision objects whose bounds the query's bounds touch.
struct BoundsCollector : btBroadphaseAabbCallback {
    std::vector<const btCollisionObject*>& found;
    explicit BoundsCollector(std::vector<const btCollisionObject*>& f) : found(f) {}
    bool process(const btBroadphaseProxy* proxy) override {
        found.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
};

// Exact answers for a query sphere against spheres and boxes, which GJK would only approximate
// at many times the cost; -1 when the shape needs the general test.
int SphereTouches(const btVector3& centre, btScalar radius, const btCollisionShape& shape,
                  const btTransform& t) {
    if (shape.getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
        // Two spheres touch when their centres are no farther apart than the sum of the radii;
        // comparing squares avoids the root.
        const btScalar reach = radius + static_cast<const btSphereShape&>(shape).getRadius() + 1e-5f;
        return (t.getOrigin() - centre).length2() <= reach * reach;
    }
    if (shape.getShapeType() == BOX_SHAPE_PROXYTYPE) {
        const btVector3 half = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
        // In the box's own space the nearest point is the centre clamped to the half extents. For
        // half extents of 1, centre (3,0,0) and radius 2 it is (1,0,0), whose squared distance 4
        // just counts as touching. A centre inside the box is its own nearest point, so the
        // distance is 0.
        const btVector3 local = t.invXform(centre);
        const btVector3 nearest(btClamped(local.x(), -half.x(), half.x()),
                                btClamped(local.y(), -half.y(), half.y()),
                                btClamped(local.z(), -half.z(), half.z()));
        const btScalar reach = radius + 1e-5f;
        return (local - nearest).length2() <= reach * reach;
    }
    return -1;
}
}  // namespace

int PhysicsWorld::Overlap(const btConvexShape& shape, const btTransform& pose, int layerMask,
                          QueryTriggerInteraction q, Collider** results, int capacity,
                          std::vector<Collider*>* all) {
    SyncTransforms();
    // Nothing could be reported without an output or with an empty buffer.
    if ((!results && !all) || (results && capacity <= 0)) return 0;
    btVector3 qlo, qhi;
    shape.getAabb(pose, qlo, qhi);
    // Only what the broad phase puts near the query is tested; the scratch lists keep their
    // memory from one query to the next, so a query into a caller's buffer allocates nothing.
    overlapObjects_.clear();
    // These lists are members shared by all overlap queries of this world, so one query has to
    // finish before the next begins.
    overlapHits_.clear();
    BoundsCollector collect(overlapObjects_);
    broadphase_->aabbTest(qlo, qhi, collect);
    const bool sphere = shape.getShapeType() == SPHERE_SHAPE_PROXYTYPE;
    const btScalar radius = sphere ? static_cast<const btSphereShape&>(shape).getRadius() : 0;
    auto test = [&](Collider* c) {
        // Skips colliders without a shape, those whose placement is still pending, and those with
        // neither a child slot nor a collision object of their own. Layers and triggers are
        // checked last.
        if (!c || !c->shape_ || c->placeDirty_ || (c->child_ < 0 && !c->object_) ||
            !QueryAccepts(*c, layerMask, q))
            return;
        btTransform t;
        // A static shape's pose is already in its collision object, synced above.
        if (!c->body_ && c->object_ && !c->controller_)
            t = c->object_->getWorldTransform();
        else
            ShapeTransform(*c, t);
        int touches = sphere ? SphereTouches(pose.getOrigin(), radius, *c->shape_, t) : -1;
        if (touches < 0) {
            btVector3 lo, hi;
            c->shape_->getAabb(t, lo, hi);
            // A body's bounds enclose all its children, so each child's own bounds are compared
            // before the costly GJK test. The cast requires every collider shape that gets here to
            // be convex.
            touches = TestAabbAgainstAabb2(qlo, qhi, lo, hi) &&
                      ConvexOverlap(shape, pose, *static_cast<const btConvexShape*>(c->shape_), t);
        }
        if (touches) overlapHits_.push_back(c);
    };
    for (const btCollisionObject* o : overlapObjects_) {
        if (Rigidbody* rb = BodyOf(o)) {
            // The broad phase knows only the body, so each of its colliders is tested on its own
            // and may be reported separately.
            for (Collider* c : rb->children_) test(c);
        } else {
            test(StandaloneOf(o));
        }
    }
    // In the world's collider order, whatever order the broad phase found them in.
    std::sort(overlapHits_.begin(), overlapHits_.end(),
              [](const Collider* a, const Collider* b) { return a->index_ < b->index_; });
    if (all) {
        all->insert(all->end(), overlapHits_.begin(), overlapHits_.end());
        return static_cast<int>(overlapHits_.size());
    }
    // The cut comes after sorting, so a small buffer gets the lowest collider indices and not the
    // nearest colliders: hits 7, 2 and 5 with capacity 2 give 2 and 5.
    const int count = std::min(capacity, static_cast<int>(overlapHits_.size()));
    std::copy_n(overlapHits_.begin(), count, results);
    return count;
}

int PhysicsWorld::OverlapSphere(Vector3 center, float radius, int layerMask, QueryTriggerInteraction q,
                                Collider** results, int capacity, std::vector<Collider*>* all) {
    // Refuses negative radii and NaN. A radius of 0 is allowed and becomes a tiny sphere, so it
    // works as a point test.
    if (!(radius >= 0)) return 0;
    btSphereShape sphere(std::max(radius, 1e-6f));
    return Overlap(sphere, btTransform(btQuaternion::getIdentity(), ToBt(center)), layerMask, q, results,
                   capacity, all);
}

int PhysicsWorld::OverlapBox(Vector3 center, Vector3 halfExtents, Quaternion orientation, int layerMask,
                             QueryTriggerInteraction q, Collider** results, int capacity,
                             std::vector<Collider*>* all) {
    // Negative extents count by their size, and zero ones are raised to a tiny thickness so that a
    // flat box remains a valid shape.
    Vector3 half{std::fabs(halfExtents.x), std::fabs(halfExtents.y), std::fabs(halfExtents.z)};
    half = Vector3::Max(half, Vector3{1e-6f, 1e-6f, 1e-6f});
    btBoxShape box(ToBt(half));
    // The margin is part of the box's size, so it has to stay well below the thinnest side: a half
    // extent of 0.1 gets 0.02, while anything from 0.2 up gets the full 0.04.
    box.setMargin(std::min(0.04f, 0.2f * std::min({half.x, half.y, half.z})));
    return Overlap(box, ToBt(center, orientation.Normalized()), layerMask, q, results, capacity, all);
}

// --- character controller -----------------------------------------------------------------

namespace {
// Finds the first obstacle on the controller's path. `blocks` is asked twice: with child -1 for
// the whole object before the shape test, and with the child's index once a surface is hit.
struct SweepCollector : btCollisionWorld::ClosestConvexResultCallback {
    const btCollisionObject* self;
    btVector3 direction;
    std::function<bool(const btCollisionObject*, int)> blocks;

    SweepCollector(const btCollisionObject* s, const btVector3& from, const btVector3& to)
        : ClosestConvexResultCallback(from, to), self(s), direction((to - from).normalized()) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return o != self && blocks(o, -1);
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        btVector3 n = normalInWorldSpace
                          ? r.m_hitNormalLocal
                          : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // Surfaces the capsule is leaving do not hold it back.
        if (n.dot(direction) >= -1e-4f) return m_closestHitFraction;
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        if (!blocks(r.m_hitCollisionObject, child)) return m_closestHitFraction;
        // The base class records the hit and shortens the sweep, so only nearer obstacles count
        // from here on.
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }
};
}  // namespace

// Moves the capsule by sweeping it along the motion, stopping just short of the first obstacle and
// spending the rest of the motion along its surface, again and again. The returned flags gather
// the sides touched on the way.
CollisionFlags PhysicsWorld::MoveController(CharacterController& cc, Vector3 motion) {
    SyncTransforms();
    CollisionFlags flags = CollisionFlags::None;
    Transform& t = cc.GetTransform();
    // Without a collision object there is nothing to sweep, so the motion is applied in full and
    // no contact is reported.
    if (!cc.object_ || !cc.shape_) {
        t.SetPosition(t.Position() + motion);
        return flags;
    }
    auto* shape = static_cast<btConvexShape*>(cc.shape_);
    int layer = cc.GameObject().Layer();
    auto blocks = [&](const btCollisionObject* o, int child) {
        if (const Rigidbody* rb = BodyOf(o)) {
            if (child < 0) return (rb->layers_ & matrix_[layer & 31]) != 0;
            Collider* c = ColliderOf(o, child);
            // A child that cannot be resolved blocks, so the capsule stops instead of passing
            // through.
            return !c || LayersCollide(layer, c->GameObject().Layer());
        }
        const Collider* c = StandaloneOf(o);
        return c && !c->isTrigger_ && LayersCollide(layer, c->GameObject().Layer());
    };

    btTransform pose = cc.object_->getWorldTransform();
    // `position` follows the capsule's centre, which may lie away from the object's origin. The
    // offset between them stays fixed and is taken off again at the end.
    Vector3 offset = FromBt(pose.getOrigin()) - t.Position();
    Vector3 position = FromBt(pose.getOrigin());
    float skin = std::max(cc.SkinWidth(), 1e-4f);
    // A normal's y is the cosine of the slope, so a limit of 45 degrees becomes about 0.707 and a
    // surface whose normal has y = 0.8 can be walked on.
    float walkable = std::cos(cc.SlopeLimit() * 0.017453292519943295f);
    Vector3 remaining = motion;
    // Each pass deals with one surface. The limit of six ends the back and forth in a narrow
    // corner, where any motion left over is dropped.
    for (int iteration = 0; iteration < 6 && remaining.SqrMagnitude() > 1e-12f; ++iteration) {
        float length = remaining.Magnitude();
        Vector3 dir = remaining / length;
        // The sweep reaches one skin width beyond the motion, so a surface just past the end is
        // noticed and the gap to it is kept.
        btVector3 from = ToBt(position), to = ToBt(position + dir * (length + skin));
        SweepCollector sweep(cc.object_, from, to);
        sweep.blocks = blocks;
        world_->convexSweepTest(shape, btTransform(btQuaternion::getIdentity(), from),
                                btTransform(btQuaternion::getIdentity(), to), sweep);
        if (!sweep.hasHit()) {
            position += remaining;
            break;
        }
        // Stops a skin width short of the hit: with length 1, skin 0.1 and fraction 0.5 the
        // capsule travels 0.55 - 0.1 = 0.45. The clamp prevents a backward move when it starts
        // inside the skin.
        float travel = std::clamp(sweep.m_closestHitFraction * (length + skin) - skin, 0.0f, length);
        position += dir * travel;
        Vector3 n = FromBt(sweep.m_hitNormalWorld).Normalized();
        Vector3 slide = n;
        if (n.y >= walkable) {
            flags = flags | CollisionFlags::Below;
        } else if (n.y < -0.05f) {
            flags = flags | CollisionFlags::Above;
        } else {
            flags = flags | CollisionFlags::Sides;
            // A slope too steep to walk is a wall: slide along it, never up it.
            Vector3 flat{n.x, 0, n.z};
            // Without its vertical part the normal cannot turn forward motion into a climb.
            if (flat.SqrMagnitude() > 1e-8f) slide = flat.Normalized();
        }
        remaining = dir * (length - travel);
        float into = Vector3::Dot(remaining, slide);
        // Only motion into the surface is removed: (1,-1,0) on a floor with normal (0,1,0) leaves
        // (1,0,0). Motion away from it is kept whole.
        if (into < 0) remaining -= slide * into;
        // On a slope too steep to walk the upward rest is dropped and the downward part stays. A
        // vertical wall has n.y = 0, so a jump along it goes on.
        if (slide.y == 0 && n.y > 0 && remaining.y > 0) remaining.y = 0;
    }

    pose.setOrigin(ToBt(position));
    cc.object_->setWorldTransform(pose);
    // Refreshes the bounds at once, so that queries made before the next step find the capsule in
    // its new place.
    world_->updateSingleAabb(cc.object_);
    t.SetPosition(position - offset);
    // Read after SetPosition, so the stored version already includes this move.
    cc.version_ = t.Version();
    return flags;
}

}  // namespace Engine
