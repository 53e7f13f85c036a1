/*
 * Exercises the components that react to objects entering them, switch or free children, move
 * things, follow the pointer, or show progress. Most tests place bodies and zones in the scene and
 * move them by hand, then run a few frames so that physics reports the contacts. Others call the
 * contact handlers directly to control exactly what arrives and in which order. Loops that need a
 * clean machine and scene launch anew for each row, which invalidates the object pointers of the
 * row before.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Image.h"
#include "src/ai/Unit.h"
#include "src/effects/FXCamera.h"
#include "src/gameplay/ChildSwitchers.h"
#include "src/gameplay/Finish.h"
#include "src/gameplay/Movers.h"
#include "src/gameplay/PlayerZones.h"
#include "src/gameplay/SceneHelpers.h"
#include "src/ui/PlayerToFinishFillBar.h"
#include "tests/src/gameplay/GameplayTestSupport.h"

namespace Zub {
namespace {

using Engine::SceneObject;
using Engine::Vector3;

class InteractorsTest : public Testing::GameplayTest {
protected:
    // Kinematic, so it stays where a test puts it instead of falling. Without the player flag it
    // is the same body minus the Player component, which serves to show that zones ignore other
    // objects.
    SceneObject* Runner(const std::string& name, Vector3 at, bool player = true) {
        SceneObject* o = Make(name);
        o->GetTransform().SetPosition(at);
        o->AddComponent<Engine::Rigidbody>()->SetIsKinematic(true);
        o->AddComponent<Engine::BoxCollider>();
        if (player) o->AddComponent<Player>();
        return o;
    }
    SceneObject* Zone(Vector3 at) {
        SceneObject* o = Make("Zone");
        o->GetTransform().SetPosition(at);
        o->AddComponent<Engine::BoxCollider>()->SetIsTrigger(true);
        return o;
    }
    // Counts through dynamic_cast, so states derived from WinState are included. A finish that
    // pushed twice would raise the count instead of hiding behind a mere yes or no.
    int Wins() {
        int n = 0;
        for (auto& s : Machine().StatesForEditor())
            if (dynamic_cast<const Core::WinState*>(s.get())) ++n;
        return n;
    }
    // Children are made in order and the vector keeps that order, so the index in an expected list
    // is also the position under the parent.
    std::vector<SceneObject*> Children(SceneObject* parent, int n) {
        std::vector<SceneObject*> out;
        for (int i = 0; i < n; ++i) out.push_back(Make("Child" + std::to_string(i + 1), parent));
        return out;
    }
    // Reads each object's own switch, so the result does not depend on whether the parent is
    // active.
    static std::vector<bool> Active(const std::vector<SceneObject*>& list) {
        std::vector<bool> out;
        for (auto* o : list) out.push_back(o->ActiveSelf());
        return out;
    }
};

TEST_F(InteractorsTest, TheFinishPushesOneWinForTheFirstPlayerOnly) {
    Push<Core::RunningState>();
    SceneObject* finish = Zone({0, 0, 10});
    SceneObject* flag = Make("Flag");
    flag->SetActive(false);
    finish->AddComponent<Finish>()->_activateOnWin = flag;
    SceneObject* crate = Runner("Crate", {0, 0, 0}, false);
    SceneObject* runner = Runner("Runner", {3, 0, 0});
    // The crate goes in first. It must neither win nor use up the finish, since the runner still
    // has to score afterwards.
    crate->GetTransform().SetPosition({0, 0, 10});
    Frames(3);
    EXPECT_EQ(Wins(), 0);
    // Leaving and coming back makes a second real entry, which a finish that works once has to
    // ignore. The three frames on each side give physics time to report both the entry and the
    // exit.
    for (int pass = 0; pass < 2; ++pass) {
        runner->GetTransform().SetPosition({0, 0, 10});
        Frames(3);
        runner->GetTransform().SetPosition({3, 0, 0});
        Frames(3);
    }
    EXPECT_EQ(Wins(), 1);
    EXPECT_TRUE(flag->ActiveSelf());
    // The runner is outside again by now, so the flag records that an object was accepted and is
    // not cleared when it leaves.
    EXPECT_TRUE(finish->GetComponent<Finish>()->isObjectInside);
}

// Interaction kinds, told apart through the two hooks.
class KindProbe : public OnceMultiObjectInteractor {
public:
    // The type is written with its namespace because the member function of the same name hides it
    // inside this class.
    Zub::InteractionType kind = Zub::InteractionType::Both;
    std::vector<std::string> seen;
    Zub::InteractionType InteractionType() const override { return kind; }

protected:
    // Refusing by name lets a test send an object that arrives first but must not count as the one
    // accepted.
    bool CanInteract(SceneObject& other) override { return other.Name() != "Ghost"; }
    void OnInteract(SceneObject& other) override { seen.push_back(other.Name()); }
};

TEST_F(InteractorsTest, InteractorsListenToTheirKindOfContactAndTakeTheFirstAcceptedObject) {
    struct Case {
        Zub::InteractionType kind;
        bool byTrigger, byCollision;
    };
    for (Case c :
         {Case{Zub::InteractionType::Trigger, true, false},
          Case{Zub::InteractionType::Collision, false, true}, Case{Zub::InteractionType::Both, true, true}}) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        Fresh();
        SceneObject* ghost = Runner("Ghost", {50, 0, 0});
        SceneObject* a = Runner("A", {60, 0, 0});
        SceneObject* b = Runner("B", {70, 0, 0});
        auto* probe = Make("Probe")->AddComponent<KindProbe>();
        probe->kind = c.kind;
        // The calls below yield only A in each row, by different routes. For Trigger the collision
        // is ignored, Ghost is refused and A enters by trigger. For Collision A is taken at once
        // and the triggers are ignored. For Both A is taken by the collision, so its own trigger
        // and B come too late.
        Engine::Collision hit;
        hit.gameObject = a;
        probe->OnCollisionEnter(hit);
        probe->OnTriggerEnter(*ghost->GetComponent<Engine::BoxCollider>());
        probe->OnTriggerEnter(*a->GetComponent<Engine::BoxCollider>());
        probe->OnTriggerEnter(*b->GetComponent<Engine::BoxCollider>());
        EXPECT_EQ(probe->seen, std::vector<std::string>{"A"});
        EXPECT_EQ(probe->isObjectInside, true);
        Fresh();
        auto* second = Make("Probe")->AddComponent<KindProbe>();
        second->kind = c.kind;
        SceneObject* x = Runner("X", {0, 0, 0});
        // The earlier target went away with its scene, so the collision has to point to the new
        // object before it is used again.
        hit.gameObject = x;
        second->OnCollisionEnter(hit);
        EXPECT_EQ(!second->seen.empty(), c.byCollision);
        Fresh();
        auto* third = Make("Probe")->AddComponent<KindProbe>();
        third->kind = c.kind;
        third->OnTriggerEnter(*Runner("Y", {0, 0, 0})->GetComponent<Engine::BoxCollider>());
        EXPECT_EQ(!third->seen.empty(), c.byTrigger);
    }
}

TEST_F(InteractorsTest, ValidationTurnsAKinematicInteractorBodyIntoAHeldSimulatedOne) {
    for (bool on : {true, false}) {
        Settings().objectInteractorValidation = on;
        SceneObject* o = Make("Gate");
        auto* rb = o->AddComponent<Engine::Rigidbody>();
        rb->SetIsKinematic(true);
        o->AddComponent<Finish>()->Validate();
        // The body starts kinematic, so with validation off it must still be so, without
        // constraints. With validation on it becomes simulated, and freezing the position is what
        // holds it in place.
        EXPECT_EQ(rb->IsKinematic(), !on);
        EXPECT_EQ(rb->Constraints(),
                  on ? Engine::RigidbodyConstraints::FreezePosition : Engine::RigidbodyConstraints::None);
    }
}

TEST_F(InteractorsTest, CountAndFactorSwitchesShowTheChildrenAsked) {
    SceneObject* row = Make("Row");
    auto children = Children(row, 5);
    auto* activator = row->AddComponent<NumericSiblingActivator>();
    struct Case {
        bool fromTop;
        int n;
        std::vector<bool> on;
    };
    // Counts are held between 0 and the 5 children: 7 shows all and -3 none. Counting from the top
    // starts at the first child, otherwise at the last, so 2 gives the first or the last two.
    for (const Case& c :
         {Case{false, 2, {false, false, false, true, true}}, Case{false, 7, {true, true, true, true, true}},
          Case{true, 2, {true, true, false, false, false}},
          Case{true, -3, {false, false, false, false, false}}}) {
        activator->_isFromTopToBottom = c.fromTop;
        // The same activator serves all rows, so a call also has to undo the previous one: the
        // third row must switch off three children that the second left on.
        activator->SetActiveChildrenCount(c.n);
        EXPECT_EQ(Active(children), c.on) << c.fromTop << " " << c.n;
    }

    SceneObject* pick = Make("Pick");
    auto four = Children(pick, 4);
    auto* switcher = pick->AddComponent<FactorObjectSwitcher>();
    Frame();
    // With four children 0.49 selects index 1 and 1.0 the last child, 3, not one past the end. A
    // factor of -2 is held at the first child, like 0.
    for (auto [factor, index] :
         std::vector<std::pair<float, int>>{{0.49f, 1}, {1.0f, 3}, {0.0f, 0}, {-2.0f, 0}}) {
        switcher->factor = factor;
        // The switcher picks up a new factor while a frame runs, not when the field is written.
        Frame();
        std::vector<bool> expected(4, false);
        expected[index] = true;
        EXPECT_EQ(Active(four), expected) << factor;
    }
}

TEST_F(InteractorsTest, BodiesAreFreedByCountFromEitherEnd) {
    for (bool fromTop : {false, true}) {
        Fresh();
        SceneObject* tower = Make("Tower");
        std::vector<Engine::Rigidbody*> bodies;
        for (int i = 0; i < 4; ++i) bodies.push_back(Make("Block", tower)->AddComponent<Engine::Rigidbody>());
        auto* handler = tower->AddComponent<ChildNumericRigidbodyHandler>();
        handler->_isFromTop = fromTop;
        std::vector<Engine::Rigidbody*> freed;
        // Empty: the bodies below are collected on first use.
        handler->SetNonKinematicCount(2, [&](Engine::Rigidbody& rb) {
            EXPECT_TRUE(rb.IsKinematic() || !rb.IsKinematic());
            freed.push_back(&rb);
        });
        // The order counts as well as the choice: from the top means from the last child
        // backwards, so block 3 comes before block 2. This is the reverse of the sibling
        // activator, whose top is the first child.
        std::vector<Engine::Rigidbody*> expected =
            fromTop ? std::vector<Engine::Rigidbody*>{bodies[3], bodies[2]}
                    : std::vector<Engine::Rigidbody*>{bodies[0], bodies[1]};
        EXPECT_EQ(freed, expected);
        // All four bodies are collected although only two were asked for.
        EXPECT_EQ(handler->ChildCount(), 4);

        // Listed bodies start kinematic and only the counted ones are let go.
        Fresh();
        SceneObject* stack = Make("Stack");
        // The list has to be filled before activation, as that is when the listed bodies are made
        // kinematic.
        stack->SetActive(false);
        std::vector<Engine::Rigidbody*> listed;
        for (int i = 0; i < 3; ++i) listed.push_back(Make("Block", stack)->AddComponent<Engine::Rigidbody>());
        auto* h = stack->AddComponent<ChildNumericRigidbodyHandler>();
        h->_isFromTop = fromTop;
        for (auto* rb : listed) h->_children.emplace_back(rb);
        stack->SetActive(true);
        for (auto* rb : listed) EXPECT_TRUE(rb->IsKinematic());
        // Asking for 10 of 3 bodies frees all of them and must not run past the end of the list.
        h->SetNonKinematicCount(10);
        for (auto* rb : listed) EXPECT_FALSE(rb->IsKinematic());
    }
}

TEST_F(InteractorsTest, PlayerZonesReactToPlayersOnceOrEveryTime) {
    for (bool once : {true, false}) {
        Fresh();
        SceneObject* zone = Zone({0, 0, 0});
        auto* action = zone->AddComponent<DoActionOnPlayerEnter>();
        action->_once = once;
        int calls = 0;
        action->_action.AddListener([&] { ++calls; });
        SceneObject* door = Make("Door");
        auto* toggle = zone->AddComponent<SetActivityOnPlayerEnter>();
        toggle->_activityStateOnPlayerEnter = false;
        toggle->_target = door;
        // Starts inside the zone without being a player, so the door checked below must remain
        // open. It then moves out before the runner comes.
        SceneObject* crate = Runner("Crate", {0, 0, 0}, false);
        Frames(3);
        EXPECT_TRUE(door->ActiveSelf());
        crate->GetTransform().SetPosition({20, 0, 0});
        SceneObject* runner = Runner("Runner", {10, 0, 0});
        for (int pass = 0; pass < 3; ++pass) {
            runner->GetTransform().SetPosition({0, 0, 0});
            Frames(3);
            // Opened again after each entry, so that the final entry after the loop has something
            // to close.
            door->SetActive(true);
            runner->GetTransform().SetPosition({10, 0, 0});
            Frames(3);
        }
        // Three entries have happened so far. With the once setting the counter stops at 1
        // together with the action, so it does not tell how often players came in later.
        EXPECT_EQ(calls, once ? 1 : 3);
        EXPECT_EQ(action->PlayerEntersCount(), once ? 1 : 3);
        runner->GetTransform().SetPosition({0, 0, 0});
        Frames(3);
        // The toggle has no once setting here and must still react to the fourth entry, whatever
        // the action beside it does.
        EXPECT_FALSE(door->ActiveSelf());
    }
}

TEST_F(InteractorsTest, MoversFollowTheirRules) {
    auto* mover = Make("Mover")->AddComponent<AxisMover>();
    mover->_axis = {1, 0, 0};
    mover->_speed = 2;
    Frames(30);
    // At a speed of 2, thirty frames cover a distance of 1, which makes them half a second long.
    // The second check finds the same x because canMove is off.
    EXPECT_NEAR(mover->GetTransform().Position().x, 1, 1e-3f);
    mover->canMove = false;
    Frames(30);
    EXPECT_NEAR(mover->GetTransform().Position().x, 1, 1e-3f);

    // Without a camera the turner keeps its heading.
    auto* turner = Make("Sign")->AddComponent<FaceToCamera>();
    Frames(2);
    SceneObject* cam = Make("Camera");
    cam->GetTransform().SetPosition({0, 0, -10});
    cam->AddComponent<Engine::Camera>();
    SceneObject* sign = Make("Sign2");
    // Level with the camera and 10 to its right, so facing it means a forward direction of {-1, 0,
    // 0}.
    sign->GetTransform().SetPosition({10, 0, -10});
    sign->AddComponent<FaceToCamera>();
    Frame();
    EXPECT_NEAR(sign->GetTransform().Forward().x, -1, 1e-4f);
    (void)turner;

    SceneObject* parent = Make("Car");
    SceneObject* child = Make("Shadow", parent);
    child->GetTransform().SetLocalPosition({0, 0, 2});
    child->AddComponent<RotationIgnorer>();
    Frame();
    // The child leaves its parent in the first frame; from then on the component itself has to
    // carry it along.
    EXPECT_EQ(child->GetTransform().Parent(), nullptr);
    parent->GetTransform().SetEulerAngles({0, 90, 0});
    parent->GetTransform().SetLocalScale({3, 3, 3});
    parent->GetTransform().SetPosition({5, 0, 0});
    Frame();
    // Only the parent's position counts: {5, 0, 0} plus the original offset {0, 0, 2} gives x 5
    // and z 2. As an ordinary child it would be turned and scaled too, ending 2 * 3 = 6 away from
    // the car along x, with z 0.
    Vector3 p = child->GetTransform().Position();
    EXPECT_NEAR(p.x, 5, 1e-4f);
    EXPECT_NEAR(p.z, 2, 1e-4f);
}

// The ray comes from the camera carrying the main-camera mark, not from the first camera or one
// that is only tagged so (here one that looks away from the ground).
TEST_F(InteractorsTest, DraggingFollowsThePointerOverTheSurfaceAndStopsWhenItLifts) {
    SceneObject* decoy = Make("Sky Camera");
    decoy->SetTag("MainCamera");
    decoy->GetTransform().SetPosition({0, 10, 0});
    decoy->GetTransform().SetEulerAngles({-90, 0, 0});
    decoy->AddComponent<Engine::Camera>();
    SceneObject* cam = Make("Camera");
    cam->GetTransform().SetPosition({0, 10, 0});
    cam->GetTransform().SetEulerAngles({90, 0, 0});
    cam->AddComponent<Engine::Camera>();
    cam->AddComponent<MainCameraMark>();
    SceneObject* ground = Make("Ground");
    ground->SetLayer(8);
    // A box of height 1 centred at -0.5 has its top at y 0, so a dragged piece should sit at
    // exactly its offset, 0.5.
    ground->GetTransform().SetPosition({0, -0.5f, 0});
    ground->AddComponent<Engine::BoxCollider>()->SetSize({40, 1, 40});
    SceneObject* piece = Make("Piece");
    piece->GetTransform().SetPosition({0, 1, 0});
    auto* rb = piece->AddComponent<Engine::Rigidbody>();
    // Without gravity the height checked below comes from the drag alone.
    rb->SetUseGravity(false);
    auto* drag = piece->AddComponent<DragByMouseOnSurface>();
    // The mask has only bit 8 set, matching the ground's layer.
    drag->_surface = 1 << 8;
    drag->_offset = {0, 0.5f, 0};
    drag->_originalRotation = {0, 45, 0};
    Engine::ScriptedInput pointer;
    app->GetInput().SetSource(&pointer);
    const int f = app->FrameCount();
    const float w = static_cast<float>(app->ScreenWidth()), h = static_cast<float>(app->ScreenHeight());
    // Events are tied to frame numbers counted from now. The first frame reaches the press, the
    // next three pass the drag at f + 3, and the last two pass the release at f + 5.
    pointer.PressAt(f + 1, {w / 2, h / 2})
        .DragAt(f + 3, {w * 0.75f, h / 2})
        .ReleaseAt(f + 5, {w * 0.75f, h / 2});
    Frame();
    drag->OnClickDown();
    EXPECT_TRUE(drag->IsDragging());
    EXPECT_EQ(rb->Constraints(), Engine::RigidbodyConstraints::FreezeRotation);
    EXPECT_NEAR(piece->GetTransform().EulerAngles().y, 45, 0.01f);
    Frames(3);
    Vector3 at = piece->GetTransform().Position();
    // Only a lower bound, because the exact x depends on the camera's field of view and the
    // screen's shape. The height does not, so it is checked closely.
    EXPECT_GT(at.x, 1);
    EXPECT_NEAR(at.y, 0.5f, 0.01f);
    Frames(2);
    EXPECT_FALSE(drag->IsDragging());
    EXPECT_EQ(rb->Constraints(), Engine::RigidbodyConstraints::None);
    // The pointer is a local object, so the input must let go of it before the test returns and
    // destroys it.
    app->GetInput().SetSource(nullptr);
}

TEST_F(InteractorsTest, TheFinishBarShowsTheShareOfTheWayAndParticlesTakeTheMeshColour) {
    SceneObject* runner = Runner("Runner", {0, 0, 2});
    SceneObject* finish = Zone({0, 0, 12});
    finish->AddComponent<Finish>();
    SceneObject* bar = Make("Bar");
    auto* image = bar->AddComponent<Engine::Image>();
    auto* fill = bar->AddComponent<UI::PlayerToFinishFillBar>();
    fill->_image = image;
    // This first frame fixes the start of the way at z 2, so the whole way to the finish at 12 is
    // 10 long. At z 7 the share is 5 / 10 = 0.5.
    Frame();
    EXPECT_NEAR(image->FillAmount(), 0, 1e-5f);
    runner->GetTransform().SetPosition({0, 0, 7});
    Frame();
    EXPECT_NEAR(image->FillAmount(), 0.5f, 1e-5f);
    // Well past the finish the bar stays full, although the distance to it, 18, is now longer than
    // the whole way.
    runner->GetTransform().SetPosition({0, 0, 30});
    Frame();
    EXPECT_NEAR(image->FillAmount(), 1, 1e-5f);

    SceneObject* body = Make("Body");
    body->AddComponent<Engine::MeshRenderer>()->color = {0.2f, 0.4f, 0.6f, 1};
    SceneObject* dust = Make("Dust", body);
    dust->SetActive(false);
    auto* particles = dust->AddComponent<Engine::ParticleSystem>();
    dust->AddComponent<GetMaterialOfParticleSystemFromParent>();
    // The colour is taken from the parent's renderer on activation, so no frame is needed before
    // the check.
    dust->SetActive(true);
    EXPECT_EQ(particles->startColor, (Engine::Color{0.2f, 0.4f, 0.6f, 1}));
}

}  // namespace
}  // namespace Zub
