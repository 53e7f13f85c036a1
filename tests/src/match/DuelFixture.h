/*
 * Builds a complete duel from a scene written as JSON and gives tests the means to play and
 * observe it. SetUp writes the assets, seeds the random numbers, loads the scene and binds
 * pointers to its components. Tests then place the player's nail, tap, and advance time through
 * Step, which also moves newly set animator triggers into logs. Sounds are read back from the
 * audio recorder. Time should be advanced through Step and its relatives and not through Frame,
 * because the trigger logs are filled only there.
 */
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/BlendShapeMesh.h"
#include "engine/audio/AudioEngine.h"
#include "engine/input/Input.h"
#include "engine/math/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "src/control/JoystickOnUiTolvar.h"
#include "src/core/GameStateMachine.h"
#include "src/match/EmotionChanger.h"
#include "src/match/EnemyFightSystem.h"
#include "src/match/MatchSystem.h"
#include "src/match/MatchTimer.h"
#include "src/match/RandomAnimAttackPlayer.h"
#include "tests/support/EngineTest.h"

namespace MatchTesting {

// The opponent hand's triggers, then the match's own.
inline const std::vector<std::string> kTriggers = {"DownAttack", "LeftAttack", "RightAttack", "CircleAttack",
                                                   "Struggling", "Pinning",    "Idle",        "LookBack"};

// A whole duel authored as a level scene: referee, opponent hand with its timer, both faces, the
// joystick, the hands' colliders, the labels, the match with its clock and the state machine.
// Nails: the opponent's sits at the origin and the player's is placed by the tests.
inline const char* kDuelScene = R"({"objects": [
  {"id": "machine", "name": "GameStateMachine", "components": [{"type": "GameStateMachine", "_startState": "Running"}]},
  {"id": "heroNail", "name": "HeroNail", "position": [3, 0, 0]},
  {"id": "enemyNail", "name": "EnemyNail"},
  {"id": "hand", "name": "EnemyHand", "components": [
     {"type": "Animator", "controller": {"asset": "anim/hand"}},
     {"type": "RandomAnimAttackPlayer", "EnemyHandAnim": {"ref": "hand", "component": "Animator"},
      "minDelay": 1, "maxDelay": 3, "eventDelayedTaskAnim": {"ref": "attackTimer", "component": "EventDelayedTask"}}]},
  {"id": "attackTimer", "name": "AttackTimer", "components": [{"type": "EventDelayedTask"}]},
  {"id": "playerFace", "name": "PlayerFace", "components": [{"type": "EmotionChanger", "isPlayer": true,
      "maskSocket": {"ref": "playerMaskSocket"}, "emojiSocket": {"ref": "emojiSocket"},
      "aboveEnemyEmojis": [{"asset": "emoji/grin"}], "underEnemyEmojis": [{"asset": "emoji/tear"}]}]},
  {"id": "playerMaskSocket", "name": "PlayerMaskSocket"},
  {"id": "playerMask", "name": "PlayerMask", "parent": "playerMaskSocket",
   "components": [{"type": "BlendShapeMesh", "blendShapes": ["angry", "blink", "sad"]}]},
  {"id": "emojiSocket", "name": "EmojiSocket"},
  {"id": "enemyFace", "name": "EnemyFace", "components": [{"type": "EmotionChanger",
      "maskSocket": {"ref": "enemyMaskSocket"}, "emojiSocket": {"ref": "enemyEmojiSocket"},
      "aboveEnemyEmojis": [{"asset": "emoji/grin"}], "underEnemyEmojis": [{"asset": "emoji/tear"}]}]},
  {"id": "enemyMaskSocket", "name": "EnemyMaskSocket"},
  {"id": "enemyMask", "name": "EnemyMask", "parent": "enemyMaskSocket",
   "components": [{"type": "BlendShapeMesh", "blendShapes": ["angry", "blink", "sad"]}]},
  {"id": "enemyEmojiSocket", "name": "EnemyEmojiSocket"},
  {"id": "joystick", "name": "Joystick", "components": [{"type": "JoystickOnUiTolvar",
      "joystickBase": {"ref": "stickBase"}, "joysticKnob": {"ref": "stickKnob"}, "boundaryLimit": 50}]},
  {"id": "stickBase", "name": "StickBase", "components": [{"type": "Image"}]},
  {"id": "stickKnob", "name": "StickKnob", "parent": "stickBase", "components": [{"type": "Image"}]},
  {"id": "playerHand", "name": "PlayerHand", "position": [0, -10, 0],
   "components": [{"type": "BoxCollider", "size": [1, 1, 1]}]},
  {"id": "thumbA", "name": "EnemyThumbA", "position": [0, -20, 0], "components": [{"type": "BoxCollider", "size": [1, 2, 3]}]},
  {"id": "thumbB", "name": "EnemyThumbB", "position": [0, -30, 0], "components": [{"type": "BoxCollider", "size": [0.5, 4, 5]}]},
  {"id": "cheer", "name": "Encouragement", "components": [{"type": "Text", "text": "FIGHT!"}]},
  {"id": "referee", "name": "Referee", "components": [{"type": "EnemyFightSystem",
      "heroNail": {"ref": "heroNail"}, "enemyNail": {"ref": "enemyNail"},
      "randomAnimAttackPlayer": {"ref": "hand", "component": "RandomAnimAttackPlayer"},
      "encouragementText": {"ref": "cheer", "component": "Text"},
      "playerEmotionChanger": {"ref": "playerFace", "component": "EmotionChanger"},
      "enemyEmotionChanger": {"ref": "enemyFace", "component": "EmotionChanger"},
      "highFrictionMaterial": {"asset": "physics/grippy"}, "lowFrictionMaterial": {"asset": "physics/slippery"},
      "playerColliders": [{"ref": "playerHand"}], "enemyColliders": [{"ref": "thumbA"}, {"ref": "thumbB"}],
      "joystickOnUiTolvar": {"ref": "joystick", "component": "JoystickOnUiTolvar"}}]},
  {"id": "clock", "name": "Clock", "components": [{"type": "Image", "imageType": "Filled"},
      {"type": "MatchTimer", "timerImage": {"ref": "clock", "component": "Image"}}]},
  {"id": "playerScore", "name": "PlayerScore", "components": [{"type": "Text", "text": "-"}]},
  {"id": "enemyScore", "name": "EnemyScore", "components": [{"type": "Text", "text": "-"}]},
  {"id": "tap", "name": "TapToStart", "components": [{"type": "Text", "text": "TAP TO START"}]},
  {"id": "shortWin", "name": "ShortWin", "active": false},
  {"id": "shortDraw", "name": "ShortDraw", "active": false},
  {"id": "shortLose", "name": "ShortLose", "active": false},
  {"id": "crowd", "name": "Crowd", "components": [{"type": "Animator", "controller": {"asset": "anim/hand"}}]},
  {"id": "match", "name": "Match", "components": [
     {"type": "AudioSource"},
     {"type": "_1_PushWinLoseState"},
     {"type": "MatchSystem", "animator": {"ref": "crowd", "component": "Animator"},
      "matchTimer": {"ref": "clock", "component": "MatchTimer"},
      "playerScoreText": {"ref": "playerScore", "component": "Text"},
      "enemyScoreText": {"ref": "enemyScore", "component": "Text"},
      "tapToStart": {"ref": "tap", "component": "Text"},
      "shortWin": {"ref": "shortWin"}, "shortDraw": {"ref": "shortDraw"}, "shortLose": {"ref": "shortLose"},
      "audioSource": {"ref": "match", "component": "AudioSource"},
      "nextRoundFX": {"asset": "sound/next"}, "shortWinSound": {"asset": "sound/win"},
      "shortDrawSound": {"asset": "sound/draw"}, "shortLoseSound": {"asset": "sound/lose"}}]}
]})";

// Base for the duel tests. Its pointers refer to the scene loaded in SetUp, and its trigger logs
// grow over the whole test, so a test interested in one phase clears them or compares sizes first.
class DuelTest : public Engine::Testing::EngineTest {
protected:
    static constexpr float kDt = 0.125f;  // exact in binary, so timers add up without rounding

    // The order matters: the base class creates the app first, the asset files have to exist
    // before the scene that refers to them is loaded, and Bind needs the loaded objects.
    void SetUp() override {
        EngineTest::SetUp();
        // The opponent's hand and the crowd both use this controller, so each has the full set of
        // triggers, including those meant for the other.
        WriteAsset("anim/hand.json", Controller());
        // The two materials lie far apart, 0.05 against 1, so a test can tell from the friction
        // which one a collider has been given.
        WriteAsset("physics/slippery.json",
                   R"({"type": "PhysicMaterial", "dynamicFriction": 0.05, "staticFriction": 0.05})");
        WriteAsset("physics/grippy.json",
                   R"({"type": "PhysicMaterial", "dynamicFriction": 1, "staticFriction": 1})");
        // Sounds() looks voices up by these same four names, so a clip added here needs adding
        // there too, or it is reported as "?".
        for (const char* s : {"next", "win", "draw", "lose"})
            WriteAsset(std::string("sound/") + s + ".json",
                       R"({"type": "SynthClip", "notes": [{"frequency": 440, "duration": 0.05}]})");
        WriteAsset("emoji/grin.json",
                   R"({"type": "Prefab", "objects": [{"name": "Grin", "position": [0, 2, 0]}]})");
        WriteAsset("emoji/tear.json",
                   R"({"type": "Prefab", "objects": [{"name": "Tear", "position": [0, 2, 0]}]})");
        WriteAsset("scenes/Duel.json", kDuelScene);
        // The build list is what lets the scene be loaded below by its short name.
        WriteAsset("build.json", R"({"scenes": ["scenes/Duel.json"]})");
        // A fixed seed, set before the load so that draws made while the scene starts are covered
        // too, makes the hand's random delays and choices repeat from run to run.
        Engine::Random::InitState(20240607);
        app->LoadSceneNow("Duel");
        Bind();
    }

    // Builds a controller with nothing but parameters, one Trigger for each name in kTriggers. It
    // has no states or transitions that could use up a trigger, so a trigger that is set stays set
    // until Collect reads it.
    static std::string Controller() {
        std::string params;
        // The separator goes in front of each entry but the first, since JSON allows no trailing
        // comma.
        for (const auto& t : kTriggers)
            params += (params.empty() ? "" : ", ") + ("{\"name\": \"" + t + "\", \"type\": \"Trigger\"}");
        return R"({"type": "AnimatorController", "parameters": [)" + params + "]}";
    }

    // Finds an object by name and returns its component of type T. A missing object records a
    // failure and yields null; EXPECT is used because ASSERT cannot return from a function with a
    // result. A missing component is not reported here, so the caller meets it on first use.
    template <class T>
    T* Comp(const std::string& object) {
        Engine::SceneObject* o = scene().FindObject(object, true);
        EXPECT_NE(o, nullptr) << object;
        return o ? o->GetComponent<T>() : nullptr;
    }
    Engine::Text* Label(const std::string& object) { return Comp<Engine::Text>(object); }
    // Unlike Comp, this reports nothing when the name is not found, so callers check the pointer
    // or rely on the scene text above.
    Engine::SceneObject* Obj(const std::string& name) { return scene().FindObject(name, true); }

    // Looks up the objects by the names in kDuelScene, so renaming one there means changing it
    // here. The pointers are raw and belong to the current load; a test that loads the scene again
    // has to call this again before using them.
    void Bind() {
        referee = Comp<EnemyFightSystem>("Referee");
        hand = Comp<RandomAnimAttackPlayer>("EnemyHand");
        handAnim = Comp<Engine::Animator>("EnemyHand");
        crowd = Comp<Engine::Animator>("Crowd");
        attackTimer = Comp<EventDelayedTask>("AttackTimer");
        playerFace = Comp<EmotionChanger>("PlayerFace");
        enemyFace = Comp<EmotionChanger>("EnemyFace");
        joystick = Comp<JoystickOnUiTolvar>("Joystick");
        match = Comp<MatchSystem>("Match");
        clock = Comp<MatchTimer>("Clock");
        clockFill = Comp<Engine::Image>("Clock");
        machine = Comp<Zub::Core::GameStateMachine>("GameStateMachine");
        heroNail = Obj("HeroNail");
    }

    // The player's nail relative to the opponent's, which stays at the origin.
    void PlaceHero(float x, float y, float z = 0) { heroNail->GetTransform().SetPosition({x, y, z}); }
    // Puts the nail back where the scene starts it, 3 units along X from the opponent's.
    void Apart() { PlaceHero(3, 0); }

    // A press this frame and the release in the next.
    void Tap() {
        // The press is queued before the step and the release after it, so the game sees them in
        // separate frames. The release is still pending on return and takes effect in the caller's
        // next Step.
        app->GetInput().PointerDown({100, 100});
        Step();
        app->GetInput().PointerUp({100, 100});
    }
    // Reads the triggers straight after the frame that set them. If several frames passed in
    // between, a trigger set twice would be logged once, because a trigger is merely on or off.
    void Step(float dt = kDt) {
        Frame(dt);
        Collect();
    }
    // Collects after each frame and not once at the end, so the logs keep the order of events
    // across frames. With the default step, 8 steps make one second.
    void Steps(int n, float dt = kDt) {
        for (int i = 0; i < n; ++i) Step(dt);
    }
    // Runs frames until the referee decides the round, at most `limit` of them.
    int StepsUntilDecided(int limit = 200) {
        // Counts from 1 and looks after stepping, so the result is the number of frames run. A
        // round already decided on entry still costs one frame and returns 1. The default limit of
        // 200 frames is 200 * 0.125 = 25 s of play.
        for (int i = 1; i <= limit; ++i) {
            Step();
            if (referee->fightEnd) return i;
        }
        // Tells "not decided in time" apart from a valid count, which is at least 1.
        return -1;
    }

    // Triggers set since the last look, per animator, in the order of kTriggers within a frame.
    void Collect() {
        // Both animators go through the same loop, each with its own log. Triggers set in one
        // frame are logged in list order whatever order they were set in: "Idle" followed by
        // "DownAttack" is logged as "DownAttack", "Idle".
        for (auto [anim, log] : {std::pair{handAnim, &handTriggers}, std::pair{crowd, &crowdTriggers}})
            for (const auto& t : kTriggers)
                if (anim->GetTrigger(t)) {
                    log->push_back(t);
                    // Clearing the trigger makes the next set visible as a new event; left on, it
                    // would be logged again in every later frame.
                    anim->ResetTrigger(t);
                }
    }
    // Counts the four attack moves in the hand's log since that log was last cleared.
    // "Struggling", "Pinning" and "Idle" are left out, and the crowd's log is not consulted.
    int Attacks() const {
        return static_cast<int>(
            std::count_if(handTriggers.begin(), handTriggers.end(), [](const std::string& t) {
                return t == "DownAttack" || t == "LeftAttack" || t == "RightAttack" || t == "CircleAttack";
            }));
    }

    // One recorded voice in a form that is easy to compare: which clip, how loud, and when it
    // started.
    struct Sound {
        std::string clip;  // the file name under sound/
        float volume;
        double time;
    };
    // Lists the recorder's voices in the order it holds them. The list is rebuilt on each call and
    // covers the whole recording so far, so tests compare it with an earlier call to see what was
    // added.
    std::vector<Sound> Sounds() {
        std::vector<Sound> out;
        for (const auto& v : app->Get<Engine::AudioEngine>().Recorder()->Voices()) {
            std::string name = "?";
            // A clip is recognised by identity and not by content, since the four clips are
            // written with the same notes. This relies on the asset store returning the same
            // object for a path that is already loaded.
            for (const char* s : {"next", "win", "draw", "lose"})
                if (v.clip.Get() == app->Assets().Load(std::string("sound/") + s)) name = s;
            out.push_back({name, v.volume, v.startTime});
        }
        return out;
    }
    // Drops volume and time for tests that care only about which sounds were played and in what
    // order.
    std::vector<std::string> SoundNames() {
        std::vector<std::string> out;
        for (const auto& s : Sounds()) out.push_back(s.clip);
        return out;
    }

    // Null until Bind has run. The scene owns these objects, so the fixture neither deletes them
    // nor keeps them alive.
    EnemyFightSystem* referee = nullptr;
    RandomAnimAttackPlayer* hand = nullptr;
    Engine::Animator* handAnim = nullptr;
    Engine::Animator* crowd = nullptr;
    EventDelayedTask* attackTimer = nullptr;
    EmotionChanger* playerFace = nullptr;
    EmotionChanger* enemyFace = nullptr;
    JoystickOnUiTolvar* joystick = nullptr;
    MatchSystem* match = nullptr;
    MatchTimer* clock = nullptr;
    Engine::Image* clockFill = nullptr;
    Zub::Core::GameStateMachine* machine = nullptr;
    Engine::SceneObject* heroNail = nullptr;
    // Filled by Collect and never cleared by the fixture itself; a test may empty either log to
    // start counting afresh.
    std::vector<std::string> handTriggers;
    std::vector<std::string> crowdTriggers;
};

}  // namespace MatchTesting
