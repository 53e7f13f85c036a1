#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace Engine {

// Deeper JSON is refused, in asset files and stored values alike: what reads it (copies, field
// readers) recurses, and a hand-made or damaged file must not be able to exhaust the stack.
inline constexpr int kJsonNestingLimit = 256;

// The 1-based byte at which `text` opens its (limit + 1)-th nested list or object, if it does.
std::optional<size_t> JsonNestingBeyond(std::string_view text, int limit);

// `text` cut to about `most` characters, saying how long it was, for values quoted in messages.
std::string Elided(std::string_view text, size_t most = 80);

}  // namespace Engine
