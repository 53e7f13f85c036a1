/*
 * Checks that engine state reached through static calls belongs to one application, by keeping two
 * applications alive in the same process. Building an application makes it the current one, and
 * stepping an application makes that one current again; the tests switch between the two this way.
 * The first test runs a table of paired functions, one that changes some state and one that asks
 * the current application whether the change shows. The second test holds on to objects and
 * services of the first application and uses them while the second is current.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"
#include "engine/data/SceneLoader.h"
#include "engine/platform/AnalyticsLog.h"
#include "engine/platform/PlatformClasses.h"
#include "engine/platform/Quelvane.h"
#include "engine/platform/Vibration.h"
#include "engine/platform/WatchValues.h"
#include "engine/render/Camera.h"
#include "engine/routine/Routine.h"
#include "engine/routine/RoutineRunner.h"

namespace Engine {
namespace {

// Each call builds a separate application, and the tests count on the newest one being current as
// soon as it is built.
std::unique_ptr<Application> Headless() {
    ApplicationOptions o;
    o.headless = true;
    o.inMemoryStores = true;
    return std::make_unique<Application>(o);
}

// The co_return is never reached, but it makes this function a coroutine, so the throw goes to the
// routine's promise instead of straight out of the call to Failing().
Routine Failing() {
    throw std::runtime_error("routine failed");
    co_return;
}

// Ten seconds is far longer than the time stepped after this starts, so the routine cannot end by
// itself during the test.
Routine Waiting() { co_await Seconds(10); }

// Whether the current application's unobserved-error handler caught the routine's failure.
bool HandlerCaught(const int& caught) {
    // The count grows over the whole case, so just a rise during this call matters: the first
    // check takes it from 0 to 1, the second application leaves it at 1, and the return to the
    // first takes it to 2. No frame is stepped here, so the routine has to fail inside
    // StartRoutine.
    const int before = caught;
    // The captured text is thrown away. Each capture must be ended before the next call begins
    // one, because GoogleTest allows a single stderr capture at a time.
    testing::internal::CaptureStderr();
    StartRoutine(Failing());
    testing::internal::GetCapturedStderr();
    return caught > before;
}

bool HasDesignEvent(Application& app, const std::string& name) {
    for (const AnalyticsEvent& e : app.Get<AnalyticsLog>().Events())
        if (e.name == name) return true;
    return false;
}

// State that one run sets up, set in a first application: a second one, alive at the same time,
// starts without it, and the first still has its own once it is current again.
TEST(ApplicationState, ASecondApplicationStartsCleanAndTheFirstKeepsItsOwn) {
    // The handler and the camera checks below hold references to these two locals, so they are
    // declared ahead of the table and outlive it.
    int caught = 0;
    Camera* camera = nullptr;
    struct Case {
        const char* kind;
        std::function<void(Application&)> change;
        // True when the current application shows the change.
        std::function<bool()> changed;
    };
    const std::vector<Case> cases = {
        {"watch values", [](Application&) { WatchValues::Set("hp", "3"); },
         [] { return WatchValues::Get("hp") == "3" && WatchValues::All().size() == 1; }},
        {"platform class reader",
         [](Application&) {
             PlatformClasses::SetStaticIntReader([](const std::string&, const std::string&) { return 29; });
         },
         [] { return PlatformClasses::ReadStaticInt("android.os.Build$VERSION", "SDK_INT") == 29; }},
        {"unobserved error handler",
         [&](Application&) { SetUnobservedErrorHandler([&](std::exception_ptr) { ++caught; }); },
         [&] { return HandlerCaught(caught); }},
        {"main camera",
         [&](Application& app) {
             camera = app.CreateScene("Cameras").CreateObject("Camera")->AddComponent<Camera>();
         },
         [&] { return Camera::Main() == camera && Camera::AllCameras().size() == 1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        auto first = Headless();
        c.change(*first);
        // Proves that the check can see the change at all; without this, the EXPECT_FALSE lines
        // below could pass for a check that is never true.
        ASSERT_TRUE(c.changed());
        {
            auto second = Headless();
            EXPECT_FALSE(c.changed());
            // Reading the change again after this step also shows that building the second
            // application did not overwrite the first one's state.
            first->Step(0.01f);  // the first is current again
            EXPECT_TRUE(c.changed());
        }
        // The first application is destroyed before the next is built, so this last check catches
        // state that outlives its application.
        first.reset();
        auto later = Headless();
        EXPECT_FALSE(c.changed());
    }
}

// What a scene's objects or a service start reaches the application that runs them, even while
// another one is current.
TEST(ApplicationState, ObjectsAndServicesReachTheirOwnApplication) {
    auto first = Headless();
    // Moves the first clock to about one second. The second application is not stepped before the
    // vibration below, so the recorded time tells the two clocks apart.
    first->StepFrames(10, 0.1f);
    Scene& scene = first->CreateScene("First");
    Ref<SceneObject> holder = scene.CreateObject("Holder");
    auto* owner = holder->AddComponent<Camera>();
    // Both references are taken while the first application is current and are used after the
    // second has taken over.
    Quelvane& facade = Quelvane::Instance();
    Vibration& motor = first->Get<Vibration>();

    auto second = Headless();
    ASSERT_EQ(&Application::Current(), second.get());
    EXPECT_NE(&Quelvane::Instance(), &facade);
    // Without an argument Main asks the current application, which has no camera; with one it asks
    // the application given.
    EXPECT_EQ(Camera::Main(), nullptr);
    EXPECT_EQ(Camera::Main(*first), owner);

    // The runner is chosen by the application of the owning component, not by the current one.
    StartRoutine(*owner, Waiting());
    EXPECT_EQ(first->Get<RoutineRunner>().RunningCount(), 1u);
    EXPECT_EQ(second->Get<RoutineRunner>().RunningCount(), 0u);

    facade.TrackDesignEvent("tap", 1);
    EXPECT_TRUE(HasDesignEvent(*first, "tap"));
    EXPECT_FALSE(HasDesignEvent(*second, "tap"));

    motor.Vibrate(20, 100);
    ASSERT_EQ(motor.Recorder()->Records().size(), 1u);
    EXPECT_DOUBLE_EQ(motor.Recorder()->Records()[0].time, first->Time());

    // Destruction is carried out by the frames of the application that owns the object, so
    // stepping the second leaves the Ref valid. Once the holder is gone its waiting routine is
    // gone too, long before its ten seconds are over.
    Destroy(holder.Get());
    second->Step(0.1f);
    EXPECT_TRUE(holder);
    first->StepFrames(2, 0.1f);
    EXPECT_FALSE(holder);
    EXPECT_EQ(first->Get<RoutineRunner>().RunningCount(), 0u);
}

}  // namespace
}  // namespace Engine
