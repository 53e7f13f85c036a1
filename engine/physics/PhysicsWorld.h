#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Service.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"

class btCollisionObject;
class btCollisionShape;
class btConvexShape;
class btDefaultCollisionConfiguration;
class btCollisionDispatcher;
class btBroadphaseInterface;
class btSequentialImpulseConstraintSolver;
class btTransform;
struct btOverlapFilterCallback;

namespace Engine {

class Application;
enum class CollisionFlags;
class CharacterController;
class Collider;
class Component;
class ConfigurableJoint;
class Rigidbody;

// The application's physics world on Bullet. Components register themselves when enabled; the
// Bullet objects are built lazily, before the next step or query, so that the order in which the
// components of a hierarchy wake up does not matter.
//
// Each fixed step: read poses set by code, apply the forces gathered since the last step, step
// Bullet once, write poses back to the transforms (parents first), then raise the collision and
// trigger callbacks.
class PhysicsWorld : public Service {
public:
    explicit PhysicsWorld(Application& app);
    // The world of the application that runs the component's scene.
    static PhysicsWorld& Of(const Component& c);
    ~PhysicsWorld() override;

    void FixedStep(float dt) override;
    void SceneUnloading(Scene& scene) override;

    Vector3 Gravity() const { return gravity_; }
    void SetGravity(Vector3 gravity);
    void IgnoreLayerCollision(int a, int b, bool ignore);
    bool GetIgnoreLayerCollision(int a, int b) const;
    bool QueriesHitTriggers() const { return queriesHitTriggers_; }
    void SetQueriesHitTriggers(bool hit) { queriesHitTriggers_ = hit; }
    // Brings the Bullet objects up to date with the components and transforms.
    void SyncTransforms();

    bool Raycast(Vector3 origin, Vector3 direction, RaycastHit* hit, float maxDistance, int layerMask,
                 QueryTriggerInteraction q);
    // Hits nearest first; at most `capacity` when results is given, all of them into `all` otherwise.
    int RaycastMany(Vector3 origin, Vector3 direction, float maxDistance, int layerMask,
                    QueryTriggerInteraction q, RaycastHit* results, int capacity,
                    std::vector<RaycastHit>* all);
    int OverlapSphere(Vector3 center, float radius, int layerMask, QueryTriggerInteraction q,
                      Collider** results, int capacity, std::vector<Collider*>* all);
    int OverlapBox(Vector3 center, Vector3 halfExtents, Quaternion orientation, int layerMask,
                   QueryTriggerInteraction q, Collider** results, int capacity, std::vector<Collider*>* all);

    int BodyCount() const { return static_cast<int>(bodies_.size()); }
    int ColliderCount() const { return static_cast<int>(colliders_.size()); }
    int JointCount() const { return static_cast<int>(joints_.size()); }

    // Used by the components.
    void Add(Rigidbody& body);
    void Remove(Rigidbody& body);
    void Add(Collider& collider);
    void Remove(Collider& collider);
    void Add(ConfigurableJoint& joint);
    void Remove(ConfigurableJoint& joint);
    void ColliderChanged(Collider& collider);
    void BodyChanged(Rigidbody& body);
    void JointChanged(ConfigurableJoint& joint);
    CollisionFlags MoveController(CharacterController& controller, Vector3 motion);
    // The collider's body as of the last synchronisation (AttachedRigidbody synchronises first).
    static Rigidbody* AttachedBody(const Collider& c);
    // World transform of a collider's shape as Bullet sees it.
    void ShapeTransform(const Collider& c, btTransform& out) const;
    bool LayersCollide(int a, int b) const { return (matrix_[a & 31] >> (b & 31)) & 1u; }
    uint32_t CollisionMask(uint32_t layers) const;

    class DynamicsWorld;
    struct FilterCallback;
    struct ContactRecord;
    struct PairState;
    struct RayCollector;

private:
    static bool ChildPairAllowed(const btCollisionShape* s0, const btCollisionShape* s1);
    float RayReach(Vector3 origin, float maxDistance) const;
    template <class T>
    static void AddTo(std::vector<T*>& list, T& item);
    template <class T>
    static void RemoveFrom(std::vector<T*>& list, T& item);
    void RebuildStructure();
    void SyncPoses();
    Rigidbody* FindBody(const Collider& c) const;
    void Place(Collider& c);
    void Detach(Collider& c);
    void UpdateShape(Collider& c);
    void PlaceStandalone(Collider& c);
    void UpdateMass(Rigidbody& rb);
    void CreateBody(Rigidbody& rb);
    void DestroyBody(Rigidbody& rb);
    void ApplyBodyProperties(Rigidbody& rb);
    void ReAdd(btCollisionObject* object);
    void ReAdd(Rigidbody& rb);
    void BuildJoint(ConfigurableJoint& j);
    void BuildPendingJoints();
    void DestroyJoint(ConfigurableJoint& j);
    void ShiftJointFrames(Rigidbody& rb, Vector3 comShift);
    void SortBodies();
    void PreStep(float dt);
    void PostStep();
    void Project(ConfigurableJoint& j);
    void LimitDriveForces(ConfigurableJoint& j);
    void WakeOnMaterialChanges();
    void GatherContacts();
    void RaiseEvents();
    Collider* ColliderOf(const btCollisionObject* object, int childIndex) const;
    bool QueryAccepts(const Collider& c, int layerMask, QueryTriggerInteraction q) const;
    int Overlap(const btConvexShape& shape, const btTransform& pose, int layerMask, QueryTriggerInteraction q,
                Collider** results, int capacity, std::vector<Collider*>* all);

    std::unique_ptr<btDefaultCollisionConfiguration> configuration_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<FilterCallback> filter_;
    std::unique_ptr<DynamicsWorld> world_;

    std::vector<Rigidbody*> bodies_;
    std::vector<Rigidbody*> writeOrder_;
    std::vector<Collider*> colliders_;
    std::vector<ConfigurableJoint*> joints_;
    bool structureDirty_ = false;
    bool resolveAll_ = false;
    bool orderDirty_ = true;
    bool pairsDirty_ = false;

    Vector3 gravity_{0, -9.81f, 0};
    uint32_t matrix_[32];
    bool queriesHitTriggers_ = true;

    // Reused by every overlap query.
    std::vector<const btCollisionObject*> overlapObjects_;
    std::vector<Collider*> overlapHits_;
    Application& app_;
    // Application::TransformChanges() when the poses were last read, to skip the read when nothing moved.
    uint64_t posesSeen_ = ~uint64_t{0};

    std::vector<ContactRecord> contacts_;
    std::vector<PairState> pairs_, nextPairs_;
    struct Event;
    std::vector<Event> events_;
};

}  // namespace Engine
