#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace Engine {

// Writes `value` at `path` (object keys, and list indices as numbers) into the JSON text of a file
// and changes no other byte: an existing value is replaced; a missing key is added to the innermost
// object on the path that exists, wrapped in the keys still missing, in the layout of its
// neighbours. Throws std::invalid_argument when the text is not JSON or the path leads through
// something that is neither an object nor a list, or past the end of a list.
std::string SetJsonText(const std::string& text, const std::vector<std::string>& path,
                        const nlohmann::json& value);

// One line, spaced as people write it: [1, 2.5], {"ref": "a"}.
std::string CompactJson(const nlohmann::json& value);

}  // namespace Engine
