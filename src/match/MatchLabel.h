#pragma once
#include <string>

#include "engine/core/Component.h"

// The duel's labels may be interface text or text standing in the scene; a label field names
// either (or any component on the label's object) and these find the text on that object.
namespace MatchLabel {
void SetText(Engine::Component* label, const std::string& text);
// Empty when there is no label.
std::string GetText(const Engine::Component* label);
}  // namespace MatchLabel
