/*
 * Finds, writes and reads text labels through their common Behaviour type, telling interface
 * labels from world ones by dynamic_cast.
 */
#include "src/ai/AILabels.h"

#include "engine/ui/Text.h"
#include "engine/ui/WorldText.h"

namespace Zub {

Engine::Behaviour* AILabels::FindIn(const Engine::SceneObject& o) {
    // A world label is returned only when the search finds no interface label.
    if (auto* t = o.GetComponentInChildren<Engine::Text>(true)) return t;
    return o.GetComponentInChildren<Engine::WorldText>(true);
}

void AILabels::Set(Engine::Behaviour* label, const std::string& text) {
    if (auto* t = dynamic_cast<Engine::Text*>(label))
        t->SetText(text);
    else if (auto* w = dynamic_cast<Engine::WorldText*>(label))
        w->SetText(text);
}

std::string AILabels::Get(const Engine::Behaviour* label) {
    if (auto* t = dynamic_cast<const Engine::Text*>(label)) return t->text;
    if (auto* w = dynamic_cast<const Engine::WorldText*>(label)) return w->text;
    // Null or any other component reads as empty, just as Set ignores it.
    return {};
}

}  // namespace Zub
