/*
 * Gives physics tests a fresh scene, a fixed time step and short builders for floors, balls and
 * crates, plus a behaviour that logs contacts. Builders place an object in the scene, add its
 * collider and, for moving things, a body. Tests then advance time through the step helpers and
 * read poses back from transforms. A derived fixture that overrides the setup has to call the one
 * here before it builds objects.
 */
#pragma once
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/support/EngineTest.h"

namespace Engine::Testing {

// Writes down every collision and trigger callback its object receives.
class ContactLog : public Behaviour {
public:
    // Names are held as strings of the entry's own. Trigger callbacks bring no contact data, so
    // their entries carry a default Collision.
    struct Entry {
        std::string kind;  // "enter", "exit", "trigger enter", "trigger exit"
        std::string other;
        Collision collision;
    };
    std::vector<Entry> entries;

    void OnCollisionEnter(const Collision& c) override {
        entries.push_back({"enter", c.gameObject->Name(), c});
    }
    void OnCollisionExit(const Collision& c) override {
        entries.push_back({"exit", c.gameObject->Name(), c});
    }
    void OnTriggerEnter(Collider& other) override {
        entries.push_back({"trigger enter", other.GameObject().Name(), {}});
    }
    void OnTriggerExit(Collider& other) override {
        entries.push_back({"trigger exit", other.GameObject().Name(), {}});
    }

    // Joins kind and name in the order received, such as "enter Floor", so a test can compare a
    // whole sequence at once.
    std::vector<std::string> Kinds() const {
        std::vector<std::string> out;
        for (auto& e : entries) out.push_back(e.kind + " " + e.other);
        return out;
    }
};

// A headless application with a fixed step of 0.02 s; every Step() runs exactly one.
class PhysicsTest : public EngineTest {
protected:
    static constexpr float kStep = 0.02f;

    void SetUp() override {
        EngineTest::SetUp();
        NewScene();
    }
    PhysicsWorld& World() { return app->Get<PhysicsWorld>(); }
    void Step(int steps = 1) { Frames(steps, kStep); }
    // Adding a half before the cut to int rounds to the nearest step: 0.5 s gives 25 even if the
    // float division lands just below it.
    void StepFor(float seconds) { Step(static_cast<int>(seconds / kStep + 0.5f)); }

    SceneObject* At(const std::string& name, Vector3 position, SceneObject* parent = nullptr) {
        SceneObject* o = Make(name, parent);
        // The position is set after the parent and in world space, so a child lands at the given
        // point wherever its parent is.
        o->GetTransform().SetPosition(position);
        return o;
    }
    // A static box whose top face is at y = top.
    BoxCollider* Floor(float top = 0, Vector3 size = {40, 1, 40}) {
        // The box is centred on its object, so the object sits half a height below the top: top 0
        // and height 1 give y = -0.5. Without a Rigidbody it stays static.
        SceneObject* o = At("Floor", {0, top - size.y / 2, 0});
        auto* box = o->AddComponent<BoxCollider>();
        box->SetSize(size);
        return box;
    }
    Rigidbody* Ball(const std::string& name, Vector3 position, float radius = 0.5f, float mass = 1) {
        SceneObject* o = At(name, position);
        o->AddComponent<SphereCollider>()->SetRadius(radius);
        // The body comes after its collider and gets its mass at once, so the shape is already
        // there when the body is added.
        auto* rb = o->AddComponent<Rigidbody>();
        rb->SetMass(mass);
        return rb;
    }
    Rigidbody* Crate(const std::string& name, Vector3 position, Vector3 size = {1, 1, 1}, float mass = 1) {
        SceneObject* o = At(name, position);
        o->AddComponent<BoxCollider>()->SetSize(size);
        auto* rb = o->AddComponent<Rigidbody>();
        rb->SetMass(mass);
        return rb;
    }
    // Reads the transform rather than the body, so a test sees the pose that other game code would
    // see.
    static Vector3 PositionOf(const Component* c) { return c->GetTransform().Position(); }
};

}  // namespace Engine::Testing
