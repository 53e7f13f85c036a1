#include "app/Autoplay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/core/Application.h"
#include "engine/ui/RectTransform.h"
#include "src/control/JoystickOnUiTolvar.h"
#include "src/core/GameStateMachine.h"
#include "src/match/EnemyFightSystem.h"
#include "src/match/MatchSystem.h"
#include "src/ui/DButton.h"

namespace Game {

namespace {
constexpr float kStickReach = 80;  // pixels of drag for a full deflection
constexpr float kReaction = 0.2f;   // seconds from seeing the opponent move to moving the stick
constexpr float kVelocitySpan = 0.1f;  // how far back the bot compares to tell where a thumb is heading
constexpr float kRearSpeed = 0.3f;  // nail speed (units/s) away or upwards that reads as rearing
constexpr float kLowNail = 1.25f;   // a nail below this height has come down and can be pressed on
constexpr float kDodge = 1.0f;      // sideways stick while getting out from under a swing
}

Autoplay::Autoplay(Engine::Application& app, std::string mode) : app_(app), mode_(std::move(mode)) {}

void Autoplay::Tap(Engine::Input& input, Engine::Vector2 at, int frame) {
    input.PointerDown(at);
    pressed_ = true;
    releaseAt_ = frame + 1;
    pressAt_ = at;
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

Autoplay::Seen Autoplay::Look(Engine::Vector3 enemyNow) {
    const float now = app_.Time();
    sightings_.emplace_back(now, enemyNow);
    // Keep just enough to look one reaction time back and a little before that.
    while (sightings_.size() > 2 && sightings_[1].first <= now - kReaction - kVelocitySpan) sightings_.pop_front();
    auto at = [&](float t) {
        for (auto it = sightings_.rbegin(); it != sightings_.rend(); ++it)
            if (it->first <= t) return it->second;
        return sightings_.front().second;
    };
    const Engine::Vector3 seen = at(now - kReaction);
    const Engine::Vector3 before = at(now - kReaction - kVelocitySpan);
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
    const Engine::Vector3 hero = referee->heroNail->GetTransform().Position();
    const Seen enemy = Look(referee->enemyNail->GetTransform().Position());
    const float side = std::clamp((enemy.position.x - hero.x) * 3.0f, -1.0f, 1.0f);
    if (std::getenv("THUMBDUEL_BOT_DEBUG") && app_.FrameCount() % 10 == 0)
        std::fprintf(stderr, "t=%.2f hero=(%.2f %.2f %.2f) enemy=(%.2f %.2f %.2f) v=%.2f inter=%d count=%.2f\n", app_.Time(),
                     hero.x, hero.y, hero.z, enemy.position.x, enemy.position.y, enemy.position.z, enemy.velocity.y,
                     referee->interacting, referee->countdownTimer);
    if (mode_ == "lose") return {side, -1.0f};
    if (mode_ == "hold") return {side * 0.5f, 1.0f};
    // Reading the opponent: a thumb that rears back is about to swing over the top, so get out
    // from under it until it has come down; one that has come down low is there to be pressed on.
    const bool low = enemy.position.y < kLowNail;
    const bool rearing = enemy.velocity.z > kRearSpeed || enemy.velocity.y > kRearSpeed;
    if (low) dodging_ = false;
    else if (rearing && !referee->interacting) dodging_ = true;
    if (dodging_) {
        const float away = enemy.position.x > hero.x ? -1.0f : 1.0f;
        return {away * kDodge, 0.0f};
    }
    return {side, 1.0f};
}

void Autoplay::Feed(Engine::Input& input, int frame) {
    if (!app_.HasActiveScene()) return;
    if (pressed_ && releaseAt_ >= 0 && frame >= releaseAt_) {
        input.PointerUp(pressAt_);
        pressed_ = false;
        releaseAt_ = -1;
        nextTapAt_ = frame + 20;
        return;
    }
    Engine::Scene& scene = app_.ActiveScene();
    auto* machine = scene.FindFirst<Zub::Core::GameStateMachine>();
    auto* match = scene.FindFirst<MatchSystem>();
    bool finished = machine && machine->IsGameFinished();
    bool inPlay = match && match->RoundInPlay() && !finished;
    Engine::Vector2 centre{app_.ScreenWidth() * 0.5f, app_.ScreenHeight() * 0.3f};
    if (!inPlay || mode_ == "idle") {
        if (pressed_ && releaseAt_ < 0) {
            input.PointerUp(pressAt_);
            pressed_ = false;
            nextTapAt_ = frame + 20;
            return;
        }
        if (!pressed_ && frame >= nextTapAt_) {
            if (finished ? TapButton(input, frame) : true) {
                if (!pressed_) Tap(input, centre, frame);
            }
            nextTapAt_ = frame + 45;
        }
        return;
    }
    // In a round: hold the joystick and steer.
    if (!pressed_) {
        input.PointerDown(centre);
        pressed_ = true;
        releaseAt_ = -1;
        pressAt_ = centre;
        return;
    }
    Engine::Vector2 stick = Steer();
    Engine::Vector2 at = centre + Engine::Vector2{stick.x, stick.y} * kStickReach;
    input.PointerMove(at);
    pressAt_ = at;
}

}  // namespace Game
