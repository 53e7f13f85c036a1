#pragma once
#include <deque>
#include <random>
#include <string>

#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/math/Vector.h"

namespace Engine {
class Application;
}

namespace Game {

// The player a bot stands for: how late it reacts to what it sees (s), how far it pushes the
// stick (a fraction of the ring) and how often "wiggle" switches sides (s).
struct BotModel {
    float reaction = 0.2f;
    float push = 0.9f;
    float period = 0.5f;
};

// A bot that plays through the same input a person uses: taps to start rounds and to continue,
// and drags on the floating joystick. It reads the game's state to decide, but never touches it.
// "win" reads the opponent's pose as a player would, a human reaction time late: it ducks under
// an attack that rears up and rises to press on one that comes down; "hold" only stands tall and
// follows sideways; "lose" crouches and lets itself be pinned; "idle" only taps; "wiggle" swings
// the stick from side to side; "spam" keeps tapping.
//
// With two players on one device a second bot can take the right half: it steers the opponent's
// thumb with a finger of its own and leaves the taps to the left player.
//
// Like a person, a bot is never quite on time: its reaction time and the moments it taps and
// starts to steer vary a little, drawn from its own generator seeded with `seed`, so different
// seeds give different matches even against a thumb that draws nothing itself.
class Autoplay : public Engine::InputSource {
public:
    enum class Side { Left, Right };
    Autoplay(Engine::Application& app, std::string mode, Side side = Side::Left, BotModel model = {},
             unsigned seed = 0);
    void Feed(Engine::Input& input, int frame) override;

private:
    enum class Hand { Up, Down };
    void Tap(Engine::Input& input, Engine::Vector2 at, int frame);
    bool TapButton(Engine::Input& input, int frame);
    bool ClaimReward(Engine::Input& input, int frame);
    Engine::Vector2 Steer();
    // What the bot saw of the opponent's nail one reaction time ago: position and its velocity.
    struct Seen {
        Engine::Vector3 position;
        Engine::Vector3 velocity;
    };
    Seen Look(Engine::Vector3 enemyNow);
    // A few frames more or less, and a reaction time around the player's.
    int Jitter(int maxFrames);
    float Reaction();

    bool TwoPlayers() const;
    void Press(Engine::Input& input, Engine::Vector2 at);
    void Move(Engine::Input& input, Engine::Vector2 at);
    void Lift(Engine::Input& input);

    Engine::Application& app_;
    std::string mode_;
    Side side_;
    BotModel model_;
    float dodgeFrom_ = -1;  // the cue last acted on
    float dodgeWay_ = 0;
    std::mt19937 jitter_;
    float reaction_;
    float reactionUntil_ = -1;
    // A person is not equally quick every time: each cue is met a little sooner or later.
    float cueSeen_ = -1;
    float cueReaction_ = 0;
    bool pressed_ = false;
    int releaseAt_ = -1;
    int nextTapAt_ = 0;
    int steerFrom_ = 0;
    Engine::Vector2 pressAt_{};
    float phase_ = 0;
    std::deque<std::pair<float, Engine::Vector3>> sightings_;
    bool dodging_ = false;
    uint64_t refereeId_ = 0;
};

// Both halves played by bots: each is fed in turn.
class BotPair : public Engine::InputSource {
public:
    BotPair(Engine::InputSource& left, Engine::InputSource& right) : left_(left), right_(right) {}
    void Feed(Engine::Input& input, int frame) override {
        left_.Feed(input, frame);
        right_.Feed(input, frame);
    }

private:
    Engine::InputSource& left_;
    Engine::InputSource& right_;
};

}  // namespace Game
