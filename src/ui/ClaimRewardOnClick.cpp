/*
 * Carries a level's reward from debt to payment and on to the next scene load. OweReward records
 * the debt in the progression database once the win is known, Claim starts the presentation, and
 * ApplyReward turns the debt into money. Payment can be triggered by the presentation or by the
 * SceneLoading state that Start subscribes to, whichever comes first. Three flags make each stage
 * happen once: _isOwed, _isClaimed and _isRewarded.
 */
#include "src/ui/ClaimRewardOnClick.h"

#include <cstdio>
#include <exception>
#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/data/Register.h"
#include "engine/input/Input.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Graphic.h"
#include "src/core/CommonGameplayFacade.h"
#include "src/core/SceneLoader.h"
#include "src/progression/GameProgressionDatabase.h"
#include "src/progression/Level.h"
#include "src/ui/FlyingUISpawner.h"
#include "src/ui/ValueText.h"
#include "src/utilities/AppOf.h"
#include "src/utilities/GameplaySugar.h"

namespace Zub {

namespace {
// The running level decides the amount; the configured win reward is used only when there is no
// level.
float CurrentReward() {
    if (Gameplay::Level* level = Core::CommonGameplayFacade::_level()) return level->Reward();
    return Core::CoreSettings::Current().winReward.GetRewardForCurrentLevel(-1);
}
}  // namespace

void ClaimRewardOnClick::Start() {
    // Whatever way the scene leaves, the reward is paid before it goes.
    if (Core::GameStateMachine* machine = Core::CommonGameplayFacade::_stateMachine())
        machine->On<Core::SceneLoading>([this] { ApplyReward(); }, nullptr, this);
    OweReward();
}

// Called from Start and again on every Update, because the win may come later than this object.
// _isOwed is set only after the state machine, the win and the database have been found, so an
// early call changes nothing and the next frame tries again.
void ClaimRewardOnClick::OweReward() {
    if (_isOwed || _isRewarded) return;
    // Owed once the level is won: the amount counts the level just passed.
    Core::GameStateMachine* machine = Core::CommonGameplayFacade::_stateMachine();
    if (!machine || !machine->WasWin()) return;
    Databases::GameProgressionDatabase* db = Core::CommonGameplayFacade::_db();
    if (!db) return;
    _isOwed = true;
    const float reward = CurrentReward();
    db->OweReward(reward);
    Zub::Utilities::AppOf(*this).Report("owed", {{"amount", reward}});
}

void ClaimRewardOnClick::Update() {
    OweReward();
    if (!_isButton && Zub::Utilities::AppOf(*this).GetInput().GetMouseButtonDown(0)) Claim();
}

void ClaimRewardOnClick::OnClick() {
    if (_isButton) Claim();
}

// Further presses during the presentation end at this flag, so a second routine never starts and
// the reload is not requested twice by repeated taps.
void ClaimRewardOnClick::Claim() {
    if (_isClaimed) return;
    _isClaimed = true;
    Engine::StartRoutine(*this, ClaimRoutine(), Engine::RoutineStop::OnDestroy);
}

// Several paths lead here, and _isRewarded lets only the first through. If the claim pays and the
// scene then starts loading, the handler from Start finds the flag set and adds nothing.
void ClaimRewardOnClick::ApplyReward() {
    if (_isRewarded) return;
    _isRewarded = true;
    Databases::GameProgressionDatabase* db = Core::CommonGameplayFacade::_db();
    if (!db) return;
    float reward = 0;
    // A recorded debt is settled through the database, which returns the amount paid. Without one
    // the reward is added directly: 100 money and a reward of 25 give 125.
    if (_isOwed) {
        reward = db->PayOwedReward();
    } else {
        reward = CurrentReward();
        db->Money.SetValue(db->Money.Value() + reward);
    }
    Zub::Utilities::AppOf(*this).Report("reward", {{"amount", reward}});
}

void ClaimRewardOnClick::LoadNextLevel() {
    if (Core::SceneLoader* loader = Core::CommonGameplayFacade::_sceneLoader()) loader->ReloadCurrentScene();
}

void ClaimRewardOnClick::HideBody(bool killTweens) {
    Engine::SceneObject* body = _body.Get();
    if (!body) return;
    for (Engine::Graphic* g : body->GetComponentsInChildren<Engine::Graphic>()) {
        // A tween still running on the graphic could write its alpha again after it is set to 0
        // below.
        if (killTweens) Engine::Tweens::Kill(static_cast<const Engine::Object*>(g));
        g->SetAlpha(0);
    }
}

// A separate routine because the completion callback is a plain lambda and cannot wait by itself.
Engine::Routine ClaimRewardOnClick::ReloadAfter(float seconds) {
    co_await Engine::Seconds(seconds);
    LoadNextLevel();
}

Engine::Routine ClaimRewardOnClick::ClaimRoutine() {
    using Utilities::GameplaySugar;
    const std::string amount = "+" + UI::DefaultText(CurrentReward());
    if (_isBunchEffect) {
        if (Engine::SceneObject* popup = _bunchPopup.Get()) {
            GameplaySugar::On(popup);
            if (auto* text = popup->GetComponentInChildren<Engine::Text>()) text->SetText(amount);
        }
        HideBody(true);
        Engine::Vector3 from = _body ? _body->GetTransform().Position() : GetTransform().Position();
        // The callback can outlive this routine, which ends right after handing it over. The Ref
        // lets it notice that the component is gone and do nothing, where a captured this would
        // dangle.
        Engine::Ref<ClaimRewardOnClick> self = this;
        auto completion = [self] {
            ClaimRewardOnClick* claim = self.Get();
            if (!claim) return;
            claim->ApplyReward();
            Engine::StartRoutine(*claim, claim->ReloadAfter(0.5f), Engine::RoutineStop::OnDestroy);
        };
        if (FlyingUISpawner* spawner = Core::CommonGameplayFacade::_flyingSpawner()) {
            spawner->SpawnBunch(from, completion);
        } else {
            completion();  // no coins to show: the claim still pays and moves on
        }
        co_return;
    }
    GameplaySugar::On(_rewardEffect.Get());
    if (_showBillAnimation) GameplaySugar::On(_rawImage.Get());
    GameplaySugar::On(_popup.Get());
    if (Engine::Text* label = _popupLabel.Get()) label->SetText(amount);
    // With the animation the money rises after 0.3 seconds and the reload follows 2 seconds later.
    // Without it the load is requested at once, and payment is left to the SceneLoading handler
    // registered in Start.
    if (_showClaimAnimation) {
        HideBody(false);
        co_await Engine::Seconds(0.3f);
        ApplyReward();
        co_await Engine::Seconds(2);
    }
    LoadNextLevel();
}

}  // namespace Zub

using Zub::ClaimRewardOnClick;

ENGINE_REGISTER_COMPONENT(Zub::ClaimRewardOnClick, Zub::UI::DButtonListener)
    .Field("_isButton", &ClaimRewardOnClick::_isButton)
    .Field("_isBunchEffect", &ClaimRewardOnClick::_isBunchEffect)
    .Field("_showClaimAnimation", &ClaimRewardOnClick::_showClaimAnimation)
    .Field("_showBillAnimation", &ClaimRewardOnClick::_showBillAnimation)
    .Field("_bunchPopup", &ClaimRewardOnClick::_bunchPopup)
    .Field("_body", &ClaimRewardOnClick::_body)
    .Field("_rewardEffect", &ClaimRewardOnClick::_rewardEffect)
    .Field("_popupLabel", &ClaimRewardOnClick::_popupLabel)
    .Field("_popup", &ClaimRewardOnClick::_popup)
    .Field("_rawImage", &ClaimRewardOnClick::_rawImage)
    .Operation("OnClick", &ClaimRewardOnClick::OnClick)
    .Operation("Claim", &ClaimRewardOnClick::Claim);
