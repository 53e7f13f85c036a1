/*
 * Checks rays and sphere and box overlaps against a known row of boxes: which colliders they find,
 * in what order, and how masks, trigger settings and buffer sizes limit them. No test here calls
 * Step(), so moves, layer changes and new shapes have to reach the queries straight away. One test
 * also proves that the buffer variants take no heap memory. For that, the global operator new is
 * replaced and Bullet's allocator is swapped for a while, both feeding one counter.
 */
#include <LinearMath/btAlignedAllocator.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/physics/MeshCollider.h"
#include "tests/engine/physics/PhysicsTestSupport.h"

// Counts heap allocations while a test asks for it, ours and Bullet's alike.
namespace {
// Atomic because the replaced operator new serves every thread of the program, and any of them may
// read the flag or raise the count.
std::atomic<bool> g_counting{false};
std::atomic<int> g_allocations{0};
// Has the signature Bullet expects of a custom allocator. Its blocks come from malloc, so
// CountedBulletFree can hand them to free.
void* CountedBulletAlloc(size_t size) {
    if (g_counting) ++g_allocations;
    return std::malloc(size);
}
void CountedBulletFree(void* p) { std::free(p); }
}  // namespace

// The sanitizers bring their own allocator; there only Bullet's allocations are counted.
#ifndef __SANITIZE_ADDRESS__
// The replacements pair malloc with free, which the compiler cannot see through.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(size_t size) {
    // The default array and nothrow forms of new forward to this one, so allocations made through
    // them are counted too.
    if (g_counting) ++g_allocations;
    // malloc(0) may return null, which would look like running out of memory, while operator new
    // has to return a usable pointer even for size 0.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
// Compilers may call the sized form instead of the plain one, so both have to free what malloc
// gave.
void operator delete(void* p, size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
#endif

namespace Engine::Testing {
namespace {

// A row of unit boxes along +x at x = 2, 4, 6, 8 on layers 0, 8, 9 and 0 (the last a trigger).
class QueryTest : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        const int layers[] = {0, 8, 9, 0};
        for (int i = 0; i < 4; ++i) {
            // Box i is centred at 2(i + 1), so the faces towards the origin lie at x = 1.5, 3.5,
            // 5.5 and 7.5. The distances expected below build on these.
            SceneObject* o = At("Box" + std::to_string(i), {2.0f * static_cast<float>(i + 1), 0, 0});
            o->SetLayer(layers[i]);
            boxes.push_back(o->AddComponent<BoxCollider>());
        }
        boxes[3]->SetIsTrigger(true);
    }
    std::vector<BoxCollider*> boxes;
};

TEST_F(QueryTest, RaycastFindsTheNearestColliderItsMaskAllows) {
    // Mask ~1 drops boxes 0 and 3, both on layer 0, which leaves box 1 as the nearest. The lengths
    // 1.4 and 1.6 lie on either side of the first face at 1.5, and 5 falls short of box 2 at 5.5.
    struct Case {
        const char* name;
        int mask;
        float maxDistance;
        int expected;  // index of the box hit, -1 for none
    };
    const std::vector<Case> cases = {
        {"everything", Physics::AllLayers, Physics::Infinity, 0},
        {"without layer 0", ~1, Physics::Infinity, 1},
        {"only layer 9", 1 << 9, Physics::Infinity, 2},
        {"too short", Physics::AllLayers, 1.4f, -1},
        {"just long enough", Physics::AllLayers, 1.6f, 0},
        {"layer 9 out of reach", 1 << 9, 5, -1},
        {"nothing", 0, Physics::Infinity, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RaycastHit hit;
        // The direction has length 2 on purpose. Range and hit distance still count in world
        // units: the first face is reported at 1.5, not at 0.75 direction lengths.
        bool found = Physics::Raycast({0, 0, 0}, {2, 0, 0}, hit, c.maxDistance, c.mask);
        // An assertion that ends the test, so that an expected -1 is not used as an index below.
        ASSERT_EQ(found, c.expected >= 0);
        if (!found) continue;
        EXPECT_EQ(hit.collider, boxes[c.expected]);
        EXPECT_EQ(hit.transform, &boxes[c.expected]->GetTransform());
        EXPECT_NEAR(hit.distance, 2.0f * static_cast<float>(c.expected + 1) - 0.5f, 1e-3f);
        EXPECT_NEAR(hit.point.x, hit.distance, 1e-3f);
        EXPECT_NEAR(hit.normal.x, -1, 1e-3f);
    }
}

TEST_F(QueryTest, RaycastAllReturnsEveryHitNearestFirstAndTriggersOnRequest) {
    // From x = 20 looking left, the far face of box 3 at 8.5 comes first, 11.5 away. The trigger
    // counts here, and the order of the row is reversed.
    std::vector<RaycastHit> hits = Physics::RaycastAll({20, 0, 0}, Vector3::Left());
    ASSERT_EQ(hits.size(), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(hits[i].collider, boxes[3 - i]);
    EXPECT_NEAR(hits[0].distance, 11.5f, 1e-3f);

    EXPECT_EQ(Physics::RaycastAll({20, 0, 0}, Vector3::Left(), Physics::Infinity, Physics::AllLayers,
                                  QueryTriggerInteraction::Ignore)
                  .size(),
              3u);
    // Changes only the default. A call that names its trigger behaviour overrides it, as the
    // Collide call below shows by finding box 3 again.
    Physics::SetQueriesHitTriggers(false);
    EXPECT_EQ(Physics::RaycastAll({20, 0, 0}, Vector3::Left()).size(), 3u);
    EXPECT_EQ(Physics::RaycastAll({20, 0, 0}, Vector3::Left(), Physics::Infinity, Physics::AllLayers,
                                  QueryTriggerInteraction::Collide)
                  .size(),
              4u);

    RaycastHit nearest[2];
    // More boxes lie on the ray than the buffer holds, so the two returned have to be the nearest
    // ones and not just the first two met.
    ASSERT_EQ(Physics::RaycastNonAlloc({-20, 0, 0}, Vector3::Right(), nearest, 2), 2);
    EXPECT_EQ(nearest[0].collider, boxes[0]);
    EXPECT_EQ(nearest[1].collider, boxes[1]);
    boxes[1]->GameObject().SetLayer(Physics::IgnoreRaycastLayer);
    // Asking for AllLayers by name includes the ignore-raycast layer, so only the trigger is
    // missing. With the default mask below, box 1 goes as well and two remain.
    EXPECT_EQ(Physics::RaycastAll({20, 0, 0}, Vector3::Left(), Physics::Infinity, Physics::AllLayers).size(),
              3u);
    EXPECT_EQ(Physics::RaycastAll({20, 0, 0}, Vector3::Left()).size(), 2u)
        << "ignore-raycast is off by default";
}

TEST_F(QueryTest, RaysNameTheChildColliderAndItsBody) {
    SceneObject* root = At("Root", {0, 10, 0});
    auto* body = root->AddComponent<Rigidbody>();
    // The sphere and the arm's box belong to one body. A hit therefore names the collider that was
    // struck and the body it shares with the other.
    body->SetIsKinematic(true);
    root->AddComponent<SphereCollider>()->SetRadius(0.5f);
    SceneObject* arm = At("Arm", {3, 10, 0}, root);
    auto* armBox = arm->AddComponent<BoxCollider>();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({3, 20, 0}, Vector3::Down(), hit));
    EXPECT_EQ(hit.collider, armBox);
    EXPECT_EQ(hit.rigidbody, body);
    EXPECT_NEAR(hit.point.y, 10.5f, 1e-3f);
    ASSERT_TRUE(Physics::Raycast({0, 20, 0}, Vector3::Down(), hit));
    EXPECT_EQ(hit.collider, root->GetComponent<SphereCollider>());
    // A child on a masked-out layer is skipped, its siblings are not.
    arm->SetLayer(8);
    EXPECT_FALSE(Physics::Raycast({3, 20, 0}, Vector3::Down(), 100, ~(1 << 8)));
    EXPECT_TRUE(Physics::Raycast({0, 20, 0}, Vector3::Down(), 100, ~(1 << 8)));
}

TEST_F(QueryTest, SphereOverlapFillsTheCallersBufferWithoutAllocating) {
    Physics::RaycastAll({-20, 0, 0}, Vector3::Right());  // Bullet sizes its ray stacks once
    Collider* buffer[8] = {};
    // Touching counts: box 0 spans x 1.5..2.5, so a sphere reaching 1.5 finds it.
    EXPECT_EQ(Physics::OverlapSphereNonAlloc({0, 0, 0}, 1.49f, buffer, 8), 0);
    // The two radii lie on either side of the gap of 1.5 to the first face.
    EXPECT_EQ(Physics::OverlapSphereNonAlloc({0, 0, 0}, 1.51f, buffer, 8), 1);
    EXPECT_EQ(buffer[0], boxes[0]);
    // A corner is further away than a face.
    EXPECT_EQ(Physics::OverlapSphereNonAlloc({1, 1, 1}, 0.8f, buffer, 8), 0);
    // The nearest corner (1.5, 0.5, 0.5) is √0.75 = 0.87 away, between the two radii. A test by
    // bounding boxes alone would already report the sphere of 0.8, as the gap along each axis is
    // only 0.5.
    EXPECT_EQ(Physics::OverlapSphereNonAlloc({1, 1, 1}, 0.9f, buffer, 8), 1);

    EXPECT_EQ(Physics::OverlapSphereNonAlloc({5, 0, 0}, 10, buffer, 8), 4);
    EXPECT_EQ(Physics::OverlapSphereNonAlloc({5, 0, 0}, 10, buffer, 8, ~(1 << 8)), 3);
    EXPECT_EQ(Physics::OverlapSphereNonAlloc({5, 0, 0}, 10, buffer, 8, Physics::AllLayers,
                                             QueryTriggerInteraction::Ignore),
              3);
    // Earlier calls have filled this slot. Clearing it lets the check below notice a write past
    // the given size of 2.
    buffer[2] = nullptr;
    EXPECT_EQ(Physics::OverlapSphereNonAlloc({5, 0, 0}, 10, buffer, 2), 2)
        << "a full buffer stops the search";
    EXPECT_EQ(buffer[2], nullptr);
    // The top of box 3 is at 0.5, so the gap of 0.4 is within reach. That box is the trigger,
    // which counts here by default.
    EXPECT_TRUE(Physics::CheckSphere({8, 0.9f, 0}, 0.5f));
    EXPECT_EQ(Physics::OverlapSphere({5, 0, 0}, 10).size(), 4u);

    btAlignedAllocSetCustom(CountedBulletAlloc, CountedBulletFree);
    g_allocations = 0;
    // Counting starts once Bullet's allocator is swapped and stops before it is put back. The
    // results wait in locals, because a gtest check could allocate and spoil the count.
    g_counting = true;
    int found = Physics::OverlapSphereNonAlloc({5, 0, 0}, 10, buffer, 8);
    RaycastHit hits[2];
    int hit = Physics::RaycastNonAlloc({-20, 0, 0}, Vector3::Right(), hits, 2);
    g_counting = false;
    // Null pointers make Bullet return to its default allocator, so later tests run without the
    // counter.
    btAlignedAllocSetCustom(nullptr, nullptr);
    EXPECT_EQ(found, 4);
    EXPECT_EQ(hit, 2);
    EXPECT_EQ(g_allocations, 0);
}

TEST_F(QueryTest, RepeatedOverlapsSeeMovesAndLayerChangesMadeBetweenThem) {
    Collider* buffer[8] = {};
    // Asked again and again with nothing moving, then after each change without a step between.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Physics::OverlapSphereNonAlloc({2, 0, 0}, 0.6f, buffer, 8), 1);
    // Box 1 now begins at z = 0.5, within the radius of 0.6, so a result kept from the loop above
    // would be out of date.
    boxes[1]->GameObject().GetTransform().SetPosition({2, 0, 1});
    EXPECT_EQ(Physics::OverlapSphereNonAlloc({2, 0, 0}, 0.6f, buffer, 8), 2);
    boxes[1]->GameObject().SetLayer(9);
    // The mask leaves only the box that has just changed layer, so an old layer value would give
    // 0.
    EXPECT_EQ(Physics::OverlapSphereNonAlloc({2, 0, 0}, 0.6f, buffer, 8, 1 << 9), 1);
    EXPECT_EQ(buffer[0], boxes[1]);
    // A body's colliders come in the world's collider order, after the static box made first.
    SceneObject* body = At("Body", {2, 0, -1});
    body->AddComponent<Rigidbody>()->SetUseGravity(false);
    auto* a = body->AddComponent<SphereCollider>();
    // The two spheres have their centres 1 and about 0.92 from the query centre. With radius 0.5
    // each, both lie within the reach of 1.1.
    auto* b = At("Part", {2.2f, 0, -0.9f}, body)->AddComponent<SphereCollider>();
    ASSERT_EQ(Physics::OverlapSphereNonAlloc({2, 0, 0}, 0.6f, buffer, 8), 4);
    EXPECT_EQ(buffer[0], boxes[0]);
    EXPECT_EQ(buffer[1], boxes[1]);
    EXPECT_EQ(buffer[2], a);
    EXPECT_EQ(buffer[3], b);
}

TEST_F(QueryTest, BoxOverlapHonoursItsRotation) {
    // A long thin box through (4, 0, 0): laid along x it covers boxes 0 to 2, turned to lie
    // along z it touches box 1 only.
    Vector3 half{3.4f, 0.1f, 0.1f};
    EXPECT_EQ(Physics::OverlapBox({4, 0, 3}, half).size(), 0u);
    // Along x the box spans 0.6 to 7.4 and stops 0.1 short of box 3. Turned by 90° about y it is
    // only 0.2 wide in x, all of it within box 1.
    std::vector<Collider*> along = Physics::OverlapBox({4, 0, 0}, half);
    EXPECT_EQ(along.size(), 3u);
    std::vector<Collider*> across = Physics::OverlapBox({4, 0, 0}, half, Quaternion::Euler(0, 90, 0));
    ASSERT_EQ(across.size(), 1u);
    EXPECT_EQ(across[0], boxes[1]);
    Collider* buffer[1];
    // Three boxes overlap but the buffer has one place. Box 2 can only be found if the mask is
    // applied before a place is used up.
    EXPECT_EQ(Physics::OverlapBoxNonAlloc({4, 0, 0}, half, buffer, 1, Quaternion::Identity(), 1 << 9), 1);
    EXPECT_EQ(buffer[0], boxes[2]);
}

TEST_F(QueryTest, QueriesSeeEveryShapeKindWhereItIs) {
    SceneObject* capsule = At("Capsule", {0, 0, 10});
    auto* cap = capsule->AddComponent<CapsuleCollider>();
    cap->SetDirection(2);  // 2 long along z
    SceneObject* hull = At("Hull", {0, 0, 20});
    auto* mesh = hull->AddComponent<MeshCollider>();
    // A tetrahedron with its apex at y = 2.
    mesh->SetVertices({{-1, 0, -1}, {1, 0, -1}, {0, 0, 1}, {0, 2, 0}});
    SceneObject* scaled = At("Scaled", {0, 0, 30});
    scaled->GetTransform().SetLocalScale({2, 2, 2});
    auto* sphere = scaled->AddComponent<SphereCollider>();

    RaycastHit hit;
    // The length of 2 along z puts the near end at 10 - 1 = 9, a distance of 4 from the ray's
    // start and inside the range of 4.5.
    ASSERT_TRUE(Physics::Raycast({0, 0, 5}, Vector3::Forward(), hit, 4.5f));
    EXPECT_EQ(hit.collider, cap);
    EXPECT_NEAR(hit.point.z, 9, 1e-3f);
    // The ray runs straight through the apex, where the hull narrows to a point, hence the looser
    // tolerance.
    ASSERT_TRUE(Physics::Raycast({0, 5, 20}, Vector3::Down(), hit));
    EXPECT_EQ(hit.collider, mesh);
    EXPECT_NEAR(hit.point.y, 2, 0.01f);
    ASSERT_TRUE(Physics::Raycast({0, 5, 30}, Vector3::Down(), hit));
    EXPECT_EQ(hit.collider, sphere);
    EXPECT_NEAR(hit.point.y, 1, 1e-3f) << "radius 0.5 scaled by 2";

    scaled->GetTransform().SetPosition({0, 3, 30});
    ASSERT_TRUE(Physics::Raycast({0, 5, 30}, Vector3::Down(), hit)) << "queries see code's moves at once";
    EXPECT_NEAR(hit.point.y, 4, 1e-3f);
    Vector3 lo, hi;
    ASSERT_TRUE(sphere->GetBounds(lo, hi));
    // Centre 3 minus the scaled radius 1 gives 2, so the bounds follow both the scale and the move
    // made just before.
    EXPECT_NEAR(lo.y, 2, 1e-3f);
    EXPECT_NEAR(hi.x, 1, 1e-3f);
}

}  // namespace
}  // namespace Engine::Testing
