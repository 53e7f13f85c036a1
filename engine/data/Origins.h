#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Object.h"

namespace Engine {

class Scene;

// A template placed by an entry of a file: the object came into that file's scene through it, and
// the entry's "overrides" name the object by `key`.
struct Placement {
    std::string file;
    std::string pointer;  // of the placing entry, "/objects/4"
    std::string id;       // the placing entry's own id, "" when it has none
    std::string key;      // the object's id inside the template, as seen from the placing file
};

// Where an object or a component built from data was written, so that tools can write a changed
// value back into the same place.
struct Origin {
    std::string file;
    std::string pointer;                // of the object's entry, or of the component's
    std::string id;                     // the object's id in the file, "" when it has none
    std::vector<Placement> placements;  // innermost first
};

// The origins of what an application's loads build. Off unless a tool turns it on, so that a
// player's game keeps no record.
class OriginLog {
public:
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled) { enabled_ = enabled; }

    void Record(const Object& o, Origin origin);
    // Adds the placement to the object's origin; the shortest key of one placement wins.
    void AddPlacement(const Object& o, const Placement& placement);
    const Origin* Find(const Object& o) const;
    // Whether a live object came from the file, directly or through a placement in it.
    bool Uses(const std::string& file) const;

    // The log of the application that runs `scene` when it records, else null.
    static OriginLog* Of(Scene& scene);

private:
    struct Entry {
        Ref<Object> object;
        Origin origin;
    };
    bool enabled_ = false;
    std::unordered_map<uint64_t, Entry> entries_;
    size_t pruneAt_ = 4096;
};

}  // namespace Engine
