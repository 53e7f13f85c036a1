/*
 * Gives the bound label its sources of float values and their wording. On enabling, the base calls
 * FindTrackable, subscribes to the result and draws it; a null result leaves the label unbound.
 * Plain redraws use ValueToText, while counting animations use FloatToText.
 */
#include "src/ui/ValueLabels.h"

#include "engine/core/Scene.h"
#include "engine/data/Register.h"
#include "src/core/CommonGameplayFacade.h"
#include "src/progression/GameProgressionDatabase.h"
#include "src/progression/Level.h"
#include "src/utilities/LazySugar.h"

namespace Zub::UI {

Databases::TrackableValue<float>* MoneyLabel::FindTrackable() {
    auto* db = Utilities::LazySugar::FindLazy<Databases::GameProgressionDatabase>(GetScene());
    // The value lives inside the database, so the base must know its owner to avoid unsubscribing
    // from it after it is gone.
    SetTrackableOwner(db);
    return db ? &db->Money : nullptr;
}

std::string MoneyLabel::ValueToText(float value) {
    return std::to_string(Utilities::DMath::Round(value)) + (_useDollarPostfix ? "$" : "");
}

Databases::TrackableValue<float>* LevelRewardLabel::FindTrackable() {
    // Built on the first enable and kept, so later enables show the same reward, including the 0
    // used when no level was found.
    if (!_reward) {
        Gameplay::Level* level = Core::CommonGameplayFacade::_level();
        _reward.emplace(level ? level->Reward() : 0.0f);
    }
    // The value is a member of this label and lives as long as it does, so no owner is named.
    return &*_reward;
}

std::string LevelRewardLabel::ValueToText(float value) {
    return _preText + std::to_string(Utilities::DMath::Round(value));
}

// Keeps the prefix in place while the number counts; the base version would write the number
// alone.
std::string LevelRewardLabel::FloatToText(float value) { return ValueToText(value); }

}  // namespace Zub::UI

namespace Zub {

Databases::TrackableValue<float>* LevelMultiplierLabel::FindTrackable() {
    auto* level = GetScene().FindFirst<Gameplay::Level>();
    SetTrackableOwner(level);
    return level ? &level->RewardMultiplier : nullptr;
}

// The fraction is kept, not rounded: 1.5 gives "x1.5" and 2 gives "x2".
std::string LevelMultiplierLabel::ValueToText(float value) { return "x" + UI::DefaultText(value); }

}  // namespace Zub

using FloatValueUI = Zub::UI::TrackableValueUI<float>;

ENGINE_REGISTER_ENUM(PunchMode, {"Icon", PunchMode::Icon}, {"Label", PunchMode::Label},
                     {"Both", PunchMode::Both}, {"None", PunchMode::None});
ENGINE_REGISTER_TYPE(Zub::UI::TrackableValueUI<float>, Engine::Behaviour)
    .Field("_label", &FloatValueUI::_label)
    .Field("_icon", &FloatValueUI::_icon)
    .Field("_punchMode", &FloatValueUI::_punchMode)
    .Field("_numericAnimationDuration", &FloatValueUI::_numericAnimationDuration)
    .Field("_numericAnimationDelay", &FloatValueUI::_numericAnimationDelay);
ENGINE_REGISTER_COMPONENT(Zub::UI::MoneyLabel, FloatValueUI)
    .Field("_useDollarPostfix", &Zub::UI::MoneyLabel::_useDollarPostfix);
ENGINE_REGISTER_COMPONENT(Zub::UI::LevelRewardLabel, FloatValueUI)
    .Field("_preText", &Zub::UI::LevelRewardLabel::_preText);
ENGINE_REGISTER_COMPONENT(Zub::LevelMultiplierLabel, FloatValueUI);
