/*
 * Tests the "Cameras" sample in two ways. The first test runs a whole headless session, then
 * parses the trace it wrote and checks the states, view labels and countdown texts against the
 * expected times. The other tests load the scene through a fixture and step it frame by frame, so
 * that they can look at components between frames. Their moments are absolute game times derived
 * from the start of running and the win, usually a little before or after the event, so each check
 * brackets a change. Time only goes forwards within a test, so the order of its steps matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/Session.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/vcam/CameraBrain.h"
#include "engine/vcam/VirtualCamera.h"
#include "src/animation/MovementAnimation.h"
#include "src/animation/PunchAnimation.h"
#include "src/animation/RotateAnimation.h"
#include "src/core/GameState.h"
#include "src/core/GameStateMachine.h"
#include "src/level_scripting/SceneSetup.h"
#include "src/tools/CamerasSample.h"
#include "tests/support/EngineTest.h"

namespace {

using Engine::Testing::TempDir;

// Game time in seconds at which the running state is expected; the other moments of play are
// written relative to it.
constexpr double kRunAt = 1.5;
// 1.5 + 5 = 6.5 s; the five seconds are the span the countdown shows, from "5.0" to "0.0".
constexpr double kWinAt = kRunAt + 5;
// The step of every frame that the fixture runs, and the unit for the tolerances below.
constexpr float kDt = 1.0f / 60.0f;

// The sample as the executable plays it: headless, its driver pushing the game through running
// to the win, the view label naming each camera as the brain blends to it.
TEST(CamerasScenario, TheSamplePlaysThroughItsCamerasAndCountsDownToTheWin) {
    TempDir data, out;
    Game::SessionOptions o;
    o.headless = true;
    o.scene = "Cameras";
    // The win comes at 6.5 s, so 2.5 s remain for the blend to the win camera to end and its last
    // label to be traced.
    o.seconds = 9;
    o.dataDir = data.Path().string();
    o.trace = (out.Path() / "trace.jsonl").string();
    ASSERT_EQ(Game::RunSession(o), 0);
    std::vector<std::pair<std::string, double>> states;
    std::vector<std::string> views;
    std::vector<std::string> countdown;
    // -1 stands for "never seen": an event missing from the trace then fails its check, as -1 is
    // 5.5 away from 4.5.
    double laneBlendAt = -1, winWordAt = -1;
    std::ifstream in(o.trace);
    for (std::string line; std::getline(in, line);) {
        auto e = nlohmann::json::parse(line);
        if (e["event"] == "state") states.emplace_back(e["kind"], e["time"]);
        // A state event also stops here, so the label and text are read only from text events.
        if (e["event"] != "text") continue;
        const std::string label = e["label"], text = e["text"];
        if (label == "View" && !text.empty()) {
            views.push_back(text);
            // Only a text that starts this way counts, so the later plain "LANE CAM" label does
            // not overwrite the time at which the blend began.
            if (text.find("blending to LANE") == 0) laneBlendAt = e["time"];
        }
        if (label == "Countdown") countdown.push_back(text);
        // A later text event for this label would overwrite the time, so the check below also
        // fails if the word is written again long after the win.
        if (label == "Win Word") winWordAt = e["time"];
    }
    // Fatal, because the lines below index both entries.
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[0].first, "RunningState");
    EXPECT_NEAR(states[0].second, kRunAt, 0.05);
    EXPECT_EQ(states[1].first, "WinState");
    EXPECT_NEAR(states[1].second, kWinAt, 0.05);
    // The whole list is compared, so a label that is missing, repeated or out of order fails.
    // Apart from the first camera, each one appears twice: while blending, then once the blend is
    // over.
    const std::vector<std::string> expected = {
        "INTRO CAM: zooms in at the start", "blending to TURRET CAM: raised on run",
        "TURRET CAM: raised on run",        "blending to LANE CAM: raised after 4.5 s",
        "LANE CAM: raised after 4.5 s",     "blending to WIN CAM: raised on the win",
        "WIN CAM: raised on the win",
    };
    EXPECT_EQ(views, expected);
    EXPECT_NEAR(laneBlendAt, 4.5, 0.05);
    EXPECT_NEAR(winWordAt, kWinAt, 0.05) << "the win effect shows with the win";
    // Shown from the start of play, written with one decimal, down to zero.
    ASSERT_GE(countdown.size(), 40u);
    EXPECT_EQ(countdown.front(), "5.0");
    EXPECT_EQ(countdown.back(), "0.0");
    // The texts must fall strictly, so one written twice fails. In tenths, 5.0 down to 0.0 gives
    // at most 51 texts; the minimum of 40 leaves room for values that fall between two frames.
    for (size_t i = 1; i < countdown.size(); ++i) {
        EXPECT_LT(std::stof(countdown[i]), std::stof(countdown[i - 1])) << countdown[i];
        // Three characters, as in "4.9", means one digit, the point and one decimal.
        EXPECT_EQ(countdown[i].size(), 3u) << countdown[i];
    }
}

// The scene run frame by frame, to look at what each component did.
class CamerasScene : public Engine::Testing::EngineTest {
protected:
    // The base fixture is set up first, and the pointers are looked up only after the scene is
    // loaded, since they point into it. A fatal failure here keeps the test body from running, so
    // the tests use both pointers without checking them.
    void SetUp() override {
        EngineTest::SetUp();
        UseProjectAssets();
        app->LoadSceneNow("Cameras");
        director = scene().FindFirst<CamerasDirector>();
        brain = scene().FindFirst<Engine::CameraBrain>();
        ASSERT_NE(director, nullptr);
        ASSERT_NE(brain, nullptr);
    }
    // Throws instead of using ASSERT, which needs a function returning void; GoogleTest reports
    // the exception as a failure of the test. Callers therefore get a reference they need not
    // check.
    Engine::SceneObject& Named(const std::string& name) {
        Engine::SceneObject* o = scene().FindObject(name, true);
        if (!o) throw std::runtime_error("no object " + name);
        return *o;
    }
    template <class T>
    T& Get(const std::string& name) {
        // Fails in the same way as Named, so a wrong name and a missing component give different
        // messages.
        T* c = Named(name).GetComponent<T>();
        if (!c) throw std::runtime_error("no component on " + name);
        return *c;
    }
    Engine::VirtualCamera& Cam(const std::string& name) { return Get<Engine::VirtualCamera>(name); }
    // Steps until `time` of game time, calling `each` after every frame.
    void RunUntil(double time, const std::function<void()>& each = {}) {
        // The target is an absolute time, not a duration; a time already reached runs no frame.
        // The margin of 1e-6 absorbs rounding in the summed frame times, which could otherwise
        // cost one extra frame. The clock may end up to about one frame, 1/60 s, past the target.
        while (app->Time() < time - 1e-6) {
            Frame(kDt);
            if (each) each();
        }
    }
    // Gives "none" when no camera is active, so a failed comparison prints a readable name instead
    // of following a null pointer.
    std::string Active() const {
        Engine::VirtualCamera* cam = brain->ActiveCamera();
        return cam ? cam->GameObject().Name() : "none";
    }
    bool Finished() { return scene().FindFirst<Zub::Core::GameStateMachine>()->IsGameFinished(); }

    CamerasDirector* director = nullptr;
    Engine::CameraBrain* brain = nullptr;
};

// Follows the priorities through the scene: the active camera changes as 20, 30 and 40 are given
// to the turret, lane and win cameras in turn.
TEST_F(CamerasScene, EachMomentHasItsCameraAndTheDistancesAnimate) {
    Engine::VirtualCamera& intro = Cam("Intro Cam");
    Engine::VirtualCamera& lane = Cam("Lane Cam");
    Frame(kDt);
    EXPECT_EQ(Active(), "Intro Cam");
    // The zoom takes off 9 and ends at 15, so it starts at 24; after one frame it must still be
    // above 23.
    EXPECT_GT(intro.framing.cameraDistance, 23) << "the zoom starts from the authored distance";
    EXPECT_TRUE(Named("Main Camera").GetComponent<Engine::Camera>()->depthTexture);
    RunUntil(kRunAt - 0.05);
    EXPECT_EQ(Active(), "Intro Cam");
    EXPECT_NEAR(intro.framing.cameraDistance, 15, 1e-3f) << "zoomed in by 9";
    // 1.1 s after the switch the blend has to be over, which the IsBlending check confirms.
    RunUntil(kRunAt + 1.1);
    EXPECT_EQ(Active(), "Turret Cam");
    EXPECT_EQ(Cam("Turret Cam").Priority(), 20);
    EXPECT_FALSE(brain->IsBlending());
    // 4.45 and 4.55 lie on either side of the 4.5 s mark, so the priority must change between the
    // two.
    RunUntil(4.45);
    EXPECT_EQ(lane.Priority(), 0);
    EXPECT_FLOAT_EQ(lane.framing.cameraDistance, 11);
    RunUntil(4.55);
    EXPECT_EQ(lane.Priority(), 30) << "raised 4.5 s after the start";
    EXPECT_EQ(Active(), "Lane Cam");
    EXPECT_TRUE(brain->IsBlending()) << "the switch blends";
    RunUntil(kWinAt - 0.05);
    EXPECT_EQ(Cam("Win Cam").Priority(), 0);
    // By 7.6 s the push from 11 to 8.5, which starts at 4.5 s and lasts two seconds, is over, and
    // so is the blend to the win camera.
    RunUntil(kWinAt + 1.1);
    EXPECT_NEAR(lane.framing.cameraDistance, 8.5f, 1e-3f) << "pushed in over two seconds";
    EXPECT_TRUE(Finished());
    EXPECT_EQ(Active(), "Win Cam");
    EXPECT_EQ(Cam("Win Cam").Priority(), 40);
    // With the blend over, the brain's own transform must sit at the active camera's pose.
    EXPECT_LT(Engine::Vector3::Distance(brain->GetTransform().Position(), Cam("Win Cam").Pose().position),
              1e-3f);
}

// Records every bullet from its first to its last sighting while the scene runs, then checks the
// records once all bullets are gone.
TEST_F(CamerasScene, TheTurretFiresAtEachReleaseAndItsBulletsFlyEightUnitsAndGo) {
    // What was seen of one bullet. A negative born marks a record not filled yet; last and to are
    // overwritten each frame and so end up as the final sighting.
    struct Flight {
        double born = -1, last = 0;
        Engine::Vector3 from, to, forward, muzzle;
    };
    // Keyed by instance id, not by pointer, because the records must outlast the bullets.
    std::map<uint64_t, Flight> flights;
    Engine::Transform& muzzle = Named("Muzzle").GetTransform();
    Engine::Transform& focus = Named("Lane Focus").GetTransform();
    const Engine::Vector3 focusAt = focus.Position();
    // Runs to 9 s: a bullet fired just before the win at 6.5 s lives two seconds, so it is gone by
    // about 8.5 s.
    RunUntil(kWinAt + 2.5, [&] {
        for (BulletMover* b : scene().FindAll<BulletMover>()) {
            // The first lookup of an id creates the default record, whose born of -1 leads into
            // the branch below.
            Flight& f = flights[b->GameObject().InstanceId()];
            const Engine::Transform& t = b->GetTransform();
            if (f.born < 0) {
                f.born = app->Time();
                f.from = t.Position();
                f.forward = t.Forward();
                // Stored at the first sighting, because the muzzle turns with the turret and would
                // be elsewhere when the records are checked.
                f.muzzle = muzzle.Position();
            }
            f.last = app->Time();
            f.to = t.Position();
        }
        EXPECT_LT(Engine::Vector3::Distance(focus.Position(), focusAt), 1e-4f)
            << "the focus no longer swivels";
    });
    // Without a parent, the focus cannot be carried along by the turret's turning.
    EXPECT_EQ(focus.Parent(), nullptr);
    EXPECT_EQ(static_cast<int>(flights.size()), director->ShotsFired());
    // 5 / 0.6 = 8.33, so eight whole intervals fit into the running time.
    EXPECT_EQ(flights.size(), 8u) << "one shot every 0.6 s of the five running seconds";
    EXPECT_TRUE(scene().FindAll<BulletMover>().empty()) << "every bullet went";
    float leftmost = 0, rightmost = 0;
    for (const auto& [id, f] : flights) {
        SCOPED_TRACE(f.born);
        EXPECT_GT(f.born, kRunAt) << "nothing fires before the game runs";
        // Both times fall on whole frames, so the measured life may be off by a frame or two; 2.5
        // frames are about 0.042 s.
        EXPECT_NEAR(f.last - f.born, 2, 2.5 * kDt);
        // Speed 0.2 over two seconds: 0.2 x 40 units, give or take a frame's step of 0.067.
        EXPECT_LT(Engine::Vector3::Distance(f.from, f.muzzle), 0.07f) << "fired from the muzzle";
        EXPECT_NEAR(Engine::Vector3::Distance(f.from, f.to), 8, 0.07f);
        EXPECT_LT(Engine::Vector3::Distance((f.to - f.from).Normalized(), f.forward), 1e-3f)
            << "straight ahead";
        // Both extremes start at 0, so the checks after the loop need at least one shot clearly to
        // each side.
        leftmost = std::min(leftmost, f.forward.x);
        rightmost = std::max(rightmost, f.forward.x);
    }
    EXPECT_LT(leftmost, -0.1f) << "the turret swivelled between shots";
    EXPECT_GT(rightmost, 0.1f);
}

TEST_F(CamerasScene, TheCountdownShowsWhilePlayingAndTheWinShowsItsEffectAndTrophy) {
    Engine::SceneObject& countdown = Named("Countdown");
    Engine::SceneObject& winFx = Named("Win Effect");
    Engine::Transform& trophy = Named("Trophy").GetTransform();
    const Engine::Vector3 trophyFrom = trophy.Position();
    const float yawFrom = trophy.EulerAngles().y;
    RunUntil(kRunAt - 0.05);
    EXPECT_FALSE(countdown.ActiveSelf());
    RunUntil(kRunAt + 0.05);
    EXPECT_TRUE(countdown.ActiveSelf());
    RunUntil(kWinAt - 0.05);
    EXPECT_FALSE(winFx.ActiveSelf());
    // The countdown must still be visible just after the win, showing its final value; the step to
    // 1.3 s after the win then catches it hidden.
    RunUntil(kWinAt + 0.05);
    EXPECT_TRUE(countdown.ActiveSelf());
    EXPECT_EQ(countdown.GetComponent<Engine::Text>()->text, "0.0");
    EXPECT_TRUE(winFx.ActiveSelf());
    RunUntil(kWinAt + 1.3);
    EXPECT_FALSE(countdown.ActiveSelf()) << "hidden a little after the result";
    EXPECT_FALSE(Named("Lose Effect").ActiveSelf());
    EXPECT_NEAR(trophy.Position().y - trophyFrom.y, 0.9f, 1e-3f);
    EXPECT_NEAR(trophy.LocalScale().x, 1, 1e-3f);
    // Adding 360 before fmod keeps a turn through zero positive: from 300 to 30 degrees gives 30 -
    // 300 + 360 = 90, and from 10 to 100 gives 450, which fmod also brings to 90.
    EXPECT_NEAR(std::fmod(trophy.EulerAngles().y - yawFrom + 360, 360.0f), 90, 0.1f);
}

// Checks each animation both before and after its state begins, so one that plays too early fails
// as well as one that never plays.
TEST_F(CamerasScene, TheMascotAndTheStagePlayTheirAnimationsForEachState) {
    auto& player = Get<Engine::ClipPlayer>("Mascot");
    auto clip = [&] {
        return player.CurrentClip() ? player.CurrentClip()->AssetPath() : std::string("none");
    };
    auto& target = Get<Zub::Animations::MovementAnimation>("Target 1");
    auto& punch = Get<Zub::PunchAnimation>("Podium");
    auto& droop = Get<Zub::Animations::RotateAnimation>("Barrel Pivot");
    RunUntil(0.3);
    EXPECT_EQ(clip(), "Animations/CamerasMascotIdle.json");
    RunUntil(kRunAt - 0.05);
    EXPECT_EQ(target.Plays(), 0);
    RunUntil(kRunAt + 0.3);
    EXPECT_EQ(clip(), "Animations/CamerasMascotPoint.json");
    EXPECT_TRUE(target.IsPlaying());
    // These two wait for the end of the game, so their counts must still be zero while it runs.
    EXPECT_EQ(punch.Plays(), 0);
    EXPECT_EQ(droop.Plays(), 0);
    RunUntil(kWinAt + 0.3);
    EXPECT_EQ(clip(), "Animations/CamerasMascotCheer.json");
    EXPECT_EQ(punch.Plays(), 1);
    RunUntil(kWinAt + 1.0);
    EXPECT_NEAR(Named("Barrel Pivot").GetTransform().LocalEulerAngles().x, 28, 0.1f)
        << "the barrel drooped when the game finished";
}

// A person who presses L mid-game loses instead: the lose effect shows, the win camera stays down
// and the turret stops.
TEST_F(CamerasScene, ALossShowsTheLoseEffectAndLeavesTheView) {
    RunUntil(3);
    // The key is held for exactly one frame, at 3 s: after the turret has begun firing and before
    // the lane camera is raised at 4.5 s.
    app->GetInput().KeyDown(Engine::KeyCode::L);
    Frame(kDt);
    app->GetInput().KeyUp(Engine::KeyCode::L);
    // Read after the frame that handled the key, so even a single later shot breaks the equality
    // below.
    const int shots = director->ShotsFired();
    // 7.5 s is past the time at which the win would have come, so a win that still happened after
    // the loss would show.
    RunUntil(kWinAt + 1);
    EXPECT_TRUE(Finished());
    EXPECT_TRUE(Named("Lose Effect").ActiveSelf());
    EXPECT_FALSE(Named("Win Effect").ActiveSelf());
    EXPECT_EQ(Cam("Win Cam").Priority(), 0);
    // The lane camera is raised at 4.5 s although the game was lost at 3 s; its timing does not
    // depend on the game still running.
    EXPECT_EQ(Active(), "Lane Cam");
    EXPECT_EQ(director->ShotsFired(), shots);
    EXPECT_FALSE(Named("Countdown").ActiveSelf());
    EXPECT_EQ(Get<Engine::ClipPlayer>("Mascot").CurrentClip()->AssetPath(),
              "Animations/CamerasMascotSlump.json");
}

}  // namespace
