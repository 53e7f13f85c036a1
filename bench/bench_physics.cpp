// One physics step of the duel: two jointed hands pressing their thumbs together on a table.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "engine/core/Application.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace {

using namespace Engine;

// The first joint is the one that ties the palm to the knob and the digit joints follow it;
// BM_HandRigStep relies on that order.
struct Hand {
    Rigidbody* knob = nullptr;
    std::vector<ConfigurableJoint*> joints;
    // The knob's starting position, the centre of the path it is moved along.
    Vector3 rest;
};

Rigidbody* Body(SceneObject* o, float mass) {
    auto* rb = o->AddComponent<Rigidbody>();
    rb->SetMass(mass);
    return rb;
}

// Locks the three linear axes, so the two bodies can only turn about the anchor. X is limited to
// 60 degrees either way and Y to 30, while Z stays free for the curl that BM_HandRigStep sets as a
// target rotation. The second drive value is a tenth of the spring, so a spring of 2 gives 0.2.
ConfigurableJoint* Joint(SceneObject* o, Rigidbody* to, Vector3 anchor, float spring) {
    auto* j = o->AddComponent<ConfigurableJoint>();
    j->SetConnectedBody(to);
    j->SetAnchor(anchor);
    j->SetXMotion(ConfigurableJointMotion::Locked);
    j->SetYMotion(ConfigurableJointMotion::Locked);
    j->SetZMotion(ConfigurableJointMotion::Locked);
    j->SetAngularXMotion(ConfigurableJointMotion::Limited);
    j->SetLowAngularXLimit({-60, 0});
    j->SetHighAngularXLimit({60, 0});
    j->SetAngularYMotion(ConfigurableJointMotion::Limited);
    j->SetAngularYLimit({30, 0});
    j->SetAngularZMotion(ConfigurableJointMotion::Free);
    j->SetAngularXDrive({spring, spring * 0.1f, 50});
    j->SetAngularYZDrive({spring, spring * 0.1f, 50});
    return j;
}

// A chain of capsule segments, each with a sphere at its tip, nested under `parent`.
void Digit(Scene& scene, Hand& hand, SceneObject* parent, Rigidbody* parentBody, Vector3 base, int segments,
           float length, float radius, int side) {
    // These three walk along the chain: the object to nest under, the body to joint to and the
    // world position of the next segment's base.
    SceneObject* holder = parent;
    Rigidbody* previous = parentBody;
    Vector3 at = base;
    for (int i = 0; i < segments; ++i) {
        SceneObject* seg = scene.CreateObject("Segment", holder);
        seg->GetTransform().SetPosition(at);
        auto* capsule = seg->AddComponent<CapsuleCollider>();
        capsule->SetRadius(radius);
        capsule->SetHeight(length);
        capsule->SetDirection(0);
        // A segment's origin is at its base, so the capsule is shifted by half its length. `side`
        // is 1 or -1 and mirrors the chain: a length of 0.18 with side -1 gives -0.09.
        capsule->SetCenter({side * length * 0.5f, 0, 0});
        SceneObject* tip = scene.CreateObject("Tip", seg);
        tip->GetTransform().SetLocalPosition({side * length, 0, 0});
        tip->AddComponent<SphereCollider>()->SetRadius(radius * 0.9f);
        Rigidbody* rb = Body(seg, 0.05f);
        // The anchor is the segment's own origin, so it turns where it meets the end of the
        // previous one.
        hand.joints.push_back(Joint(seg, previous, {0, 0, 0}, 2));
        holder = seg;
        previous = rb;
        at = at + Vector3{side * length, 0, 0};
    }
}

Hand BuildHand(Scene& scene, Vector3 at, int side) {
    Hand hand;
    hand.rest = at + Vector3{0, 0.6f, 0};
    SceneObject* knob = scene.CreateObject("Knob");
    knob->GetTransform().SetPosition(hand.rest);
    knob->AddComponent<SphereCollider>()->SetRadius(0.05f);
    hand.knob = Body(knob, 1);
    // Kinematic, so contacts and the palm's springs cannot move it; it goes only where
    // MovePosition sends it.
    hand.knob->SetIsKinematic(true);

    SceneObject* palm = scene.CreateObject("Palm");
    palm->GetTransform().SetPosition(at + Vector3{0, 0.25f, 0});
    palm->AddComponent<BoxCollider>()->SetSize({0.5f, 0.2f, 0.6f});
    for (float z : {-0.2f, 0.2f}) {
        SceneObject* knuckle = scene.CreateObject("Knuckle", palm);
        knuckle->GetTransform().SetLocalPosition({side * 0.25f, 0, z});
        knuckle->AddComponent<SphereCollider>()->SetRadius(0.08f);
    }
    SceneObject* pad = scene.CreateObject("Pad", palm);
    // The palm's underside is 0.1 below its centre. The pad reaches 0.08 + 0.06 = 0.14, so it
    // sticks out 0.04 and meets the table first.
    pad->GetTransform().SetLocalPosition({0, -0.08f, 0});
    auto* padCapsule = pad->AddComponent<CapsuleCollider>();
    padCapsule->SetRadius(0.06f);
    padCapsule->SetHeight(0.4f);
    padCapsule->SetDirection(0);
    // The forearm follows the animation and only pushes.
    SceneObject* arm = scene.CreateObject("Forearm");
    arm->GetTransform().SetPosition(at + Vector3{-side * 0.6f, 0.3f, 0});
    auto* armCapsule = arm->AddComponent<CapsuleCollider>();
    armCapsule->SetRadius(0.12f);
    armCapsule->SetHeight(0.7f);
    armCapsule->SetDirection(0);
    Body(arm, 2)->SetIsKinematic(true);
    Rigidbody* palmBody = Body(palm, 0.5f);
    auto* drive = palm->AddComponent<ConfigurableJoint>();
    drive->SetConnectedBody(hand.knob);
    // No axis is locked here: springs pull the palm towards the knob, so it can lag behind or be
    // pushed aside by contacts.
    drive->SetXDrive({60, 6, 200});
    drive->SetYDrive({60, 6, 200});
    drive->SetZDrive({60, 6, 200});
    drive->SetAngularXDrive({5, 0.5f, 50});
    drive->SetAngularYZDrive({5, 0.5f, 50});
    // Has to be added before any digit, so that it is joint 0. With three thumb joints and two in
    // each of two fingers, a hand has eight.
    hand.joints.push_back(drive);

    // The thumb points at the other hand; two fingers curl over the table.
    Digit(scene, hand, palm, palmBody, at + Vector3{side * 0.3f, 0.35f, 0}, 3, 0.18f, 0.06f, side);
    // These end at x = 0.15 short of the middle of the table, so the fingers of the two hands do
    // not reach each other.
    for (float z : {-0.2f, 0.2f})
        Digit(scene, hand, palm, palmBody, at + Vector3{side * 0.3f, 0.2f, z}, 2, 0.15f, 0.05f, side);
    return hand;
}

void BM_HandRigStep(benchmark::State& state) {
    Application app(BenchSupport::Headless(std::filesystem::temp_directory_path()));
    Scene& scene = app.CreateScene("Duel");
    SceneObject* table = scene.CreateObject("Table");
    table->GetTransform().SetPosition({0, -0.1f, 0});
    table->AddComponent<BoxCollider>()->SetSize({4, 0.2f, 2});
    // Each thumb starts 0.3 from its hand's centre and is 3 x 0.18 long, so the left one runs from
    // -0.45 to 0.09 and the right one from 0.45 to -0.09. They overlap by 0.18 and press from the
    // start.
    std::vector<Hand> hands = {BuildHand(scene, {-0.75f, 0, 0}, 1), BuildHand(scene, {0.75f, 0, 0}, -1)};
    PhysicsWorld& world = app.Get<PhysicsWorld>();

    // Shared by the untimed and the timed steps, so the motion goes on without a jump between
    // them.
    int step = 0;
    auto drive = [&] {
        // The knobs circle as a joystick would steer them, and the digits curl back and forth.
        float t = static_cast<float>(step++) * 0.02f;
        for (size_t h = 0; h < hands.size(); ++h) {
            // The second hand runs 1.3 radians ahead, so the two do not move as mirror images.
            float phase = t * 2 + static_cast<float>(h) * 1.3f;
            hands[h].knob->MovePosition(hands[h].rest + Vector3{0.15f * std::cos(phase),
                                                                0.05f * std::sin(phase * 2),
                                                                0.15f * std::sin(phase)});
            Quaternion curl = Quaternion::Euler(0, 0, 25 * std::sin(phase));
            // Starts at 1 because joint 0 holds the palm to the knob and must not curl.
            for (size_t j = 1; j < hands[h].joints.size(); ++j) hands[h].joints[j]->SetTargetRotation(curl);
        }
        world.FixedStep(0.02f);
    };
    // Two simulated seconds outside the timing, so that the start from the built pose is not
    // measured.
    for (int i = 0; i < 100; ++i) drive();
    state.counters["bodies"] = world.BodyCount();
    state.counters["joints"] = world.JointCount();
    state.counters["colliders"] = world.ColliderCount();
    for (auto _ : state) drive();
}
BENCHMARK(BM_HandRigStep)->Unit(benchmark::kMicrosecond);

}  // namespace
