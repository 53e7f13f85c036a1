/*
 * Shows the built level's zero-based index as a number counted from one, so index 0 reads "LEVEL
 * 1"; with no switcher or a negative index the label keeps its text.
 */
#include "src/match/LevelNumberLabel.h"

#include <string>

#include "engine/core/Scene.h"
#include "engine/data/Register.h"
#include "src/match/MatchLabel.h"
#include "src/progression/LevelsSwitcher.h"

void LevelNumberLabel::Start() {
    auto* switcher = GetScene().FindFirst<Zub::Gameplay::LevelsSwitcher>();
    if (!switcher || switcher->BuiltIndex() < 0) return;
    MatchLabel::SetText(label.Get(), "LEVEL " + std::to_string(switcher->BuiltIndex() + 1));
}

ENGINE_REGISTER_COMPONENT(LevelNumberLabel, Engine::Behaviour).Field("label", &LevelNumberLabel::label);
