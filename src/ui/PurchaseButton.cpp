/*
 * Keeps a button's interactivity in step with the player's money. While enabled it listens to the
 * database's money value, and ApplyMoney compares each amount with the cost, then sets the button
 * and the alpha of its labels together.
 */
#include "src/ui/PurchaseButton.h"

#include <string>

#include "engine/data/Register.h"
#include "src/core/CommonGameplayFacade.h"
#include "src/utilities/DMath.h"

namespace Zub::UI {

void PurchaseButton::SetCost(float value) {
    if (priceLabel) priceLabel->SetText(std::to_string(Utilities::DMath::Round(value)) + "$");
    _cost = value;
}

void PurchaseButton::OnEnable() {
    Databases::GameProgressionDatabase* db = Core::CommonGameplayFacade::_db();
    if (!db) return;
    _followed = db;
    _moneyListener = db->Money.Changed.Connect([this](float money) { ApplyMoney(money); });
    // Applies the current balance at once, so the button is right on enabling without waiting for
    // a change.
    ApplyMoney(db->Money.Value());
}

void PurchaseButton::OnDisable() {
    // The listener captures this button, so it is dropped while the button is disabled.
    _moneyListener.Reset();
    _followed = nullptr;
}

void PurchaseButton::ApplyMoney(float money) {
    // An exact match is enough, and the unrounded cost is compared, not the label's rounded
    // figure.
    const bool affordable = money >= _cost;
    SetIsInteractive(affordable);
    const float alpha = affordable ? 1.0f : _disabledAlpha;
    for (auto& label : otherActivityAssociatedLabels)
        if (label) label->SetAlpha(alpha);
}

}  // namespace Zub::UI

using Zub::UI::PurchaseButton;

ENGINE_REGISTER_COMPONENT(Zub::UI::PurchaseButton, Zub::UI::DButton)
    .Field("priceLabel", &PurchaseButton::priceLabel)
    .Field("otherActivityAssociatedLabels", &PurchaseButton::otherActivityAssociatedLabels)
    .Field("_cost", &PurchaseButton::_cost)
    .Operation("SetCost", &PurchaseButton::SetCost);
