#pragma once
#include <optional>
#include <string>

#include "src/ui/TrackableValueUI.h"

namespace Zub::UI {

// The player's coins.
class MoneyLabel : public TrackableValueUI<float> {
public:
    bool _useDollarPostfix = true;

    Databases::TrackableValue<float>* FindTrackable() override;
    std::string ValueToText(float value) override;
};

// What the level pays, fixed when the label first looks.
class LevelRewardLabel : public TrackableValueUI<float> {
public:
    std::string _preText;

    Databases::TrackableValue<float>* FindTrackable() override;
    std::string ValueToText(float value) override;
    std::string FloatToText(float value) override;

private:
    std::optional<Databases::TrackableValue<float>> _reward;
};

}  // namespace Zub::UI

namespace Zub {

// The level's reward multiplier, as "x1.5".
class LevelMultiplierLabel : public UI::TrackableValueUI<float> {
public:
    Databases::TrackableValue<float>* FindTrackable() override;
    std::string ValueToText(float value) override;
};

}  // namespace Zub
