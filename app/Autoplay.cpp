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
#include "src/ui/ClaimRewardOnClick.h"
#include "src/ui/DButton.h"

namespace Game {

namespace {
constexpr float kStickReach = 80;  // pixels of drag for a full deflection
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

// Where the nail should go relative to the opponent's: above it when winning, below when losing.
Engine::Vector2 Autoplay::Steer() const {
    Engine::Scene& scene = app_.ActiveScene();
    auto* referee = scene.FindFirst<EnemyFightSystem>();
    if (!referee || !referee->heroNail || !referee->enemyNail) return {};
    Engine::Vector3 hero = referee->heroNail->GetTransform().Position();
    Engine::Vector3 enemy = referee->enemyNail->GetTransform().Position();
    float side = std::clamp((enemy.x - hero.x) * 3.0f, -1.0f, 1.0f);
    if (std::getenv("THUMBDUEL_BOT_DEBUG") && app_.FrameCount() % 30 == 0)
        std::fprintf(stderr, "t=%.1f hero=(%.2f %.2f %.2f) enemy=(%.2f %.2f %.2f) dist=%.2f inter=%d\n", app_.Time(), hero.x,
                     hero.y, hero.z, enemy.x, enemy.y, enemy.z, Engine::Vector3::Distance(hero, enemy), referee->interacting);
    // Winning stands tall and hooks forward, so that the opponent's attacks come in under our
    // nail and we press down on them; losing crouches low and lets the opponent come over the top.
    if (mode_ == "lose") return {side, -1.0f};
    return {side * 0.5f, 1.0f};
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
