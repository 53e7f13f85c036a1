#pragma once
#include <string>

namespace Engine {

// The file of the interface font: the game's own copy when it carries one, else DejaVu Sans as the
// system's font configuration finds it; empty when there is none.
std::string FindFontFile();

}  // namespace Engine
