#pragma once
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/TextLimits.h"

namespace Engine {

// Parses the text of `file`. Every failure is a LoadError of one short line: "file: byte N:
// nested too deep", "file: malformed JSON at byte N: ...", "file: /json/path: number ... is out
// of range".
nlohmann::json ParseJsonText(const std::string& text, const std::string& file);

}  // namespace Engine
