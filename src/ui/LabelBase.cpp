/*
 * Keeps labels up to date by polling: Start draws once, then Update decides from the subclass's
 * rate whether to call Redraw, which joins the fixed prefix and GetText. The level and frame-rate
 * labels supply just text and timing, while the random phrase label stands apart and writes once
 * at start.
 */
#include "src/ui/LabelBase.h"

#include <span>
#include <stdexcept>

#include "engine/core/Application.h"
#include "engine/data/Register.h"
#include "engine/ui/WorldText.h"
#include "src/progression/GameProgressionDatabase.h"
#include "src/utilities/AppOf.h"
#include "src/utilities/DMath.h"
#include "src/utilities/EnumerableSugar.h"
#include "src/utilities/LazySugar.h"

namespace Zub::UI {

void LabelBase::Start() {
    Redraw();
    // The first wait is StartRate, later ones UpdateRate: LevelLabel draws at start, again 0.1
    // seconds later, then every 999 seconds.
    if (UpdateRate() > 0) _nextRedraw = Zub::Utilities::AppOf(*this).Time() + StartRate();
}

void LabelBase::Update() {
    const float rate = UpdateRate();
    if (rate < 0) {
        Redraw();
        return;
    }
    if (rate == 0 || _nextRedraw < 0) return;
    const double now = Zub::Utilities::AppOf(*this).Time();
    if (now < _nextRedraw) return;
    Redraw();
    // Counting from the due time, not from now, avoids drift: due at 1.00 and drawn at 1.01, a
    // 0.25 label is next due at 1.25.
    _nextRedraw += rate;
    // A long stall does not replay the missed redraws one per frame.
    if (_nextRedraw <= now) _nextRedraw = now + rate;
}

void LabelBase::Redraw() {
    if (Engine::Text* label = _label.Get()) label->SetText(_preText + GetText());
}

std::string LevelLabel::GetText() {
    auto* db = Utilities::LazySugar::FindLazy<Databases::GameProgressionDatabase>(GetScene());
    return std::to_string(Databases::GameProgressionDatabase::LevelNumber(db));
}

std::string FPSLabel::GetText() {
    const float frame = Zub::Utilities::AppOf(*this).UnscaledDeltaTime();
    // A frame of 0.02 seconds gives 50; a zero-length frame shows 0 instead of dividing by zero.
    return std::to_string(frame > 0 ? Utilities::DMath::Round(1.0f / frame) : 0);
}

void RandomPhraseLabel::Start() {
    auto* text = GameObject().GetComponent<Engine::Text>();
    auto* world = GameObject().GetComponent<Engine::WorldText>();
    // Either kind of text is enough; an object with neither throws.
    if (!text && !world) throw std::runtime_error("text wanted to have default font");
    if (text) text->SetText(Utilities::EnumerableSugar::GetRandomElement(std::span(_phrases)));
    if (world) world->text = Utilities::EnumerableSugar::GetRandomElement(std::span(_phrases));
}

}  // namespace Zub::UI

ENGINE_REGISTER_TYPE(Zub::UI::LabelBase, Engine::Behaviour)
    .Field("_label", &Zub::UI::LabelBase::_label)
    .Field("_preText", &Zub::UI::LabelBase::_preText);
ENGINE_REGISTER_COMPONENT(Zub::UI::LevelLabel, Zub::UI::LabelBase);
ENGINE_REGISTER_COMPONENT(Zub::UI::FPSLabel, Zub::UI::LabelBase);
ENGINE_REGISTER_COMPONENT(Zub::UI::RandomPhraseLabel, Engine::Behaviour)
    .Field("_phrases", &Zub::UI::RandomPhraseLabel::_phrases);
