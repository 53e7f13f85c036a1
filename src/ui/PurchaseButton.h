#pragma once
#include <vector>

#include "engine/ui/Text.h"
#include "src/progression/GameProgressionDatabase.h"
#include "src/ui/DButton.h"

namespace Zub::UI {

// A button that is interactive only while the player has the coins for its price. What a click
// buys, and the payment, are wired on Clicked.
class PurchaseButton : public DButton {
public:
    Engine::Ref<Engine::Text> priceLabel;
    // Greyed out together with the button.
    std::vector<Engine::Ref<Engine::Text>> otherActivityAssociatedLabels;
    float _cost = 0;

    float Cost() const { return _cost; }
    // Also writes the price label, e.g. "100$".
    void SetCost(float value);

    void OnEnable() override;
    void OnDisable() override;

    void ApplyMoney(float money);

private:
    Engine::Ref<Databases::GameProgressionDatabase> _followed;
    Engine::Subscription _moneyListener;
};

}  // namespace Zub::UI
