/*
 * Reads and writes a label's text through one shared lookup, WithText, which hands the string it
 * finds to the caller's function by reference.
 */
#include "src/match/MatchLabel.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Text.h"
#include "engine/ui/WorldText.h"

namespace MatchLabel {

namespace {
template <class F>
void WithText(const Engine::Component* label, F&& f) {
    if (!Engine::IsAlive(label)) return;
    const Engine::SceneObject& owner = label->GameObject();
    // Interface text wins when the object has both kinds; with neither, f is not called, so
    // SetText does nothing and GetText returns an empty string.
    if (auto* t = owner.GetComponent<Engine::Text>())
        f(t->text);
    else if (auto* w = owner.GetComponent<Engine::WorldText>())
        f(w->text);
}
}  // namespace

void SetText(Engine::Component* label, const std::string& text) {
    WithText(label, [&](std::string& value) { value = text; });
}

std::string GetText(const Engine::Component* label) {
    std::string out;
    WithText(label, [&](const std::string& value) { out = value; });
    return out;
}

}  // namespace MatchLabel
