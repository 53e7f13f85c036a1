#pragma once
#include <map>
#include <string>

namespace Engine {

// Named values that running code publishes for people to watch (the developer console lists
// them): each name holds its latest text. The values belong to the current application, so every
// application starts with an empty list; without one, nothing is kept.
class WatchValues {
public:
    static void Set(const std::string& name, const std::string& text);
    static void Set(const std::string& name, float value);
    static void Remove(const std::string& name);
    static void Clear();
    static bool Has(const std::string& name);
    // The latest text, or empty when the name was never set.
    static std::string Get(const std::string& name);
    // By name, for listing.
    static const std::map<std::string, std::string>& All();
    // Bumped by every change, so that a display redraws only when something changed.
    static unsigned long Version();
};

}  // namespace Engine
