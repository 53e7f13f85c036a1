#include "app/Autoplay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/core/Application.h"
#include "engine/ui/RectTransform.h"
#include "src/control/JoystickOnUiTolvar.h"
#include "src/core/GameStateMachine.h"
#include "src/match/AttackTell.h"
#include "src/match/EnemyFightSystem.h"
#include "src/match/MatchSystem.h"
#include "src/match/TwoPlayerMode.h"
#include "src/ui/ClaimRewardOnClick.h"
#include "src/ui/DButton.h"

namespace Game {

namespace {
constexpr float kStickReach = 90;      // pixels of drag to the joystick's ring
constexpr float kVelocitySpan = 0.1f;  // how far back the bot compares to tell where a thumb is heading
constexpr float kDodge = 1.0f;         // sideways stick while getting out from under a swing

constexpr float kStandTall = 0.7f;  // up and to a side: where two players' thumbs stand tallest

constexpr float kReactionSpread = 0.05f;  // a reading of the pose is this much quicker or slower at most
constexpr float kReactionHold = 0.5f;     // seconds a reaction time lasts before it changes
constexpr float kCueSpread = 0.3f;        // each cue is met within this share of the reaction time

constexpr int kRightFinger = 1001;  // the right bot's own finger, as the device would number it
}  // namespace

Autoplay::Autoplay(Engine::Application& app, std::string mode, Side side, BotModel model, unsigned seed)
    : app_(app), mode_(std::move(mode)), side_(side), model_(model), reaction_(model.reaction) {
    // The game's own generator is left alone: the two bots of a seed must differ from each other
    // and must not shift what the opponent draws.
    std::seed_seq seq{seed, side == Side::Right ? 2u : 1u};
    jitter_.seed(seq);
}

int Autoplay::Jitter(int maxFrames) { return std::uniform_int_distribution<int>(0, maxFrames)(jitter_); }

float Autoplay::Reaction() {
    const float now = app_.Time();
    if (now >= reactionUntil_) {
        reaction_ = std::uniform_real_distribution<float>(std::max(0.0f, model_.reaction - kReactionSpread),
                                                          model_.reaction + kReactionSpread)(jitter_);
        reactionUntil_ = now + kReactionHold;
    }
    return reaction_;
}

bool Autoplay::TwoPlayers() const {
    auto* mode = app_.ActiveScene().FindFirst<TwoPlayerMode>();
    return mode && mode->IsTwoPlayers();
}

// The left bot is the mouse (a finger on a phone); the right bot is a second finger.
void Autoplay::Press(Engine::Input& input, Engine::Vector2 at) {
    if (side_ == Side::Right) {
        input.TouchBegin(kRightFinger, at);
    } else {
        input.PointerDown(at);
    }
    pressed_ = true;
    pressAt_ = at;
}

void Autoplay::Move(Engine::Input& input, Engine::Vector2 at) {
    if (side_ == Side::Right) {
        input.TouchMove(kRightFinger, at);
    } else {
        input.PointerMove(at);
    }
    pressAt_ = at;
}

void Autoplay::Lift(Engine::Input& input) {
    if (side_ == Side::Right) {
        input.TouchEnd(kRightFinger, pressAt_);
    } else {
        input.PointerUp(pressAt_);
    }
    pressed_ = false;
}

void Autoplay::Tap(Engine::Input& input, Engine::Vector2 at, int frame) {
    Press(input, at);
    releaseAt_ = frame + 1;
}

// Presses the first interactive button on screen, as a player continuing after a result would.
bool Autoplay::TapButton(Engine::Input& input, int frame) {
    Engine::Scene& scene = app_.ActiveScene();
    for (auto* button : scene.FindAll<Zub::UI::DButton>()) {
        if (!button->IsInteractive()) continue;
        auto* rect = dynamic_cast<Engine::RectTransform*>(&button->GetTransform());
        if (!rect) continue;
        auto r = rect->WorldRect();
        Tap(input, {r.x + r.width / 2, r.y + r.height / 2}, frame);
        return true;
    }
    return false;
}

// On the win screen a player taps the claim and then watches the coins fly until the next level
// comes; true while there is a claim to tap or to wait for.
bool Autoplay::ClaimReward(Engine::Input& input, int frame) {
    auto* claim = app_.ActiveScene().FindFirst<Zub::ClaimRewardOnClick>();
    if (!claim) return false;
    if (claim->IsClaimed()) return true;
    auto* button = claim->GameObject().GetComponent<Zub::UI::DButton>();
    auto* rect = dynamic_cast<Engine::RectTransform*>(&claim->GetTransform());
    if (!button || !button->IsInteractive() || !rect) return false;
    Engine::Rect r = rect->WorldRect();
    Tap(input, {r.x + r.width / 2, r.y + r.height / 2}, frame);
    return true;
}

Autoplay::Seen Autoplay::Look(Engine::Vector3 enemyNow) {
    const float now = app_.Time();
    const float reaction = Reaction();
    sightings_.emplace_back(now, enemyNow);
    // Keep just enough to look the slowest reaction back and a little before that.
    while (sightings_.size() > 2 &&
           sightings_[1].first <= now - model_.reaction - kReactionSpread - kVelocitySpan)
        sightings_.pop_front();
    auto at = [&](float t) {
        for (auto it = sightings_.rbegin(); it != sightings_.rend(); ++it)
            if (it->first <= t) return it->second;
        return sightings_.front().second;
    };
    const Engine::Vector3 seen = at(now - reaction);
    const Engine::Vector3 before = at(now - reaction - kVelocitySpan);
    return {seen, (seen - before) * (1.0f / kVelocitySpan)};
}

// Where to push the stick: x follows the opponent sideways, y stands tall (+1) or crouches (-1).
Engine::Vector2 Autoplay::Steer() {
    Engine::Scene& scene = app_.ActiveScene();
    auto* referee = scene.FindFirst<EnemyFightSystem>();
    if (!referee || !referee->heroNail || !referee->enemyNail) return {};
    // A new level is a new opponent: what was seen of the last one means nothing.
    if (referee->InstanceId() != refereeId_) {
        refereeId_ = referee->InstanceId();
        sightings_.clear();
        dodging_ = false;
    }
    // The right bot plays the opponent's thumb: the nails swap roles, and as that hand faces the
    // other way its stick's sideways axis and the direction of rearing are mirrored.
    const bool right = side_ == Side::Right;
    const float mirror = right ? -1.0f : 1.0f;
    Engine::Transform& ownNail = (right ? referee->enemyNail : referee->heroNail)->GetTransform();
    Engine::Transform& otherNail = (right ? referee->heroNail : referee->enemyNail)->GetTransform();
    const Engine::Vector3 hero = ownNail.Position();
    const Seen enemy = Look(otherNail.Position());
    const float side = std::clamp(mirror * (enemy.position.x - hero.x) * 3.0f, -1.0f, 1.0f);
    if (std::getenv("THUMBDUEL_BOT_DEBUG") && app_.FrameCount() % 10 == 0)
        std::fprintf(stderr,
                     "t=%.2f hero=(%.2f %.2f %.2f) enemy=(%.2f %.2f %.2f) v=%.2f inter=%d count=%.2f\n",
                     app_.Time(), hero.x, hero.y, hero.z, enemy.position.x, enemy.position.y,
                     enemy.position.z, enemy.velocity.y, referee->interacting, referee->countdownTimer);
    if (mode_ == "lose") return {side, -1.0f};
    if (mode_ == "hold") return {side * 0.5f, 1.0f};
    if (mode_ == "wiggle")
        return {std::fmod(app_.Time(), 2 * model_.period) < model_.period ? -1.0f : 1.0f, 0.0f};
    // Two people's thumbs are equals: pushed straight up one leans over the other and dips its
    // nail, up and to a side it stands tall. Standing tall beside the other thumb pins it as it
    // comes over, and nothing reaches over a thumb that stands as tall.
    if (TwoPlayers()) return {kStandTall, kStandTall};
    // Reading the opponent: the cue says an attack is coming and which way is out; get out of
    // its way until it has come down, then stand tall over it and press.
    const float now = app_.Time();
    const AttackTell* tell = scene.FindFirst<AttackTell>();
    if (tell && tell->Cued() && tell->Current().cueAt != cueSeen_) {
        cueSeen_ = tell->Current().cueAt;
        cueReaction_ =
            model_.reaction * std::uniform_real_distribution<float>(1 - kCueSpread, 1 + kCueSpread)(jitter_);
    }
    if (tell && tell->Cued() && tell->Current().cueAt != dodgeFrom_ &&
        now >= tell->Current().cueAt + cueReaction_ && !referee->interacting) {
        dodgeFrom_ = tell->Current().cueAt;
        const int away = tell->Current().away;
        dodgeWay_ = away != 0 ? static_cast<float>(away) : (enemy.position.x > hero.x ? -1.0f : 1.0f);
        dodging_ = true;
    }
    if (dodging_ && (!tell || now >= tell->Current().downAt + cueReaction_)) dodging_ = false;
    if (dodging_) return {mirror * dodgeWay_ * kDodge, 0.0f};
    return {side, 1.0f};
}

void Autoplay::Feed(Engine::Input& input, int frame) {
    if (!app_.HasActiveScene()) return;
    if (pressed_ && releaseAt_ >= 0 && frame >= releaseAt_) {
        Lift(input);
        releaseAt_ = -1;
        // A spammer taps again as soon as a finger can.
        nextTapAt_ = frame + (mode_ == "spam" ? 7 : 20 + Jitter(12));
        return;
    }
    Engine::Scene& scene = app_.ActiveScene();
    auto* machine = scene.FindFirst<Zub::Core::GameStateMachine>();
    auto* match = scene.FindFirst<MatchSystem>();
    bool finished = machine && machine->IsGameFinished();
    bool inPlay = match && match->RoundInPlay() && !finished;
    // Two players split the screen: each bot keeps to the middle of its own half, low on the
    // screen as a thumb on a phone would be, so the joystick leaves the faces in view.
    const float across = side_ == Side::Right ? 0.75f : (TwoPlayers() ? 0.25f : 0.5f);
    Engine::Vector2 centre{app_.ScreenWidth() * across, app_.ScreenHeight() * 0.14f};
    if (!inPlay || mode_ == "idle" || mode_ == "spam") {
        if (pressed_ && releaseAt_ < 0) {
            Lift(input);
            nextTapAt_ = frame + 20 + Jitter(12);
            return;
        }
        // Starting rounds and continuing after a result are the left player's taps.
        if (side_ == Side::Left && !pressed_ && frame >= nextTapAt_) {
            if (finished && ClaimReward(input, frame)) {
                nextTapAt_ = frame + 45;
                return;
            }
            if (finished ? TapButton(input, frame) : true) {
                if (!pressed_) Tap(input, centre, frame);
            }
            nextTapAt_ = frame + 45;
        }
        return;
    }
    // In a round: hold the joystick and steer. The finger rests a moment where it landed, as a
    // person's does; a press that the input takes a frame late must not swallow the first move.
    if (!pressed_) {
        Press(input, centre);
        releaseAt_ = -1;
        steerFrom_ = frame + 3 + Jitter(6);
        return;
    }
    if (frame < steerFrom_) return;
    Engine::Vector2 stick = Steer();
    // A push is a share of the ring: a diagonal pushes no further than a straight one.
    const float length = std::sqrt(stick.x * stick.x + stick.y * stick.y);
    if (length > 1) stick = stick * (1 / length);
    Move(input, centre + stick * (kStickReach * model_.push));
}

}  // namespace Game
