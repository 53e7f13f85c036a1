/*
 * Remembers which file and entry each object was built from, keyed by instance id. Record must
 * come before AddPlacement, which ignores objects without an entry. Entries of dead objects stay
 * until Record prunes them, so lookups check the Ref first.
 */
#include "engine/data/Origins.h"

#include <algorithm>

#include "engine/core/Application.h"

namespace Engine {

void OriginLog::Record(const Object& o, Origin origin) {
    if (entries_.size() >= pruneAt_) {
        std::erase_if(entries_, [](const auto& e) { return !e.second.object; });
        // Doubling the survivors spreads the cost of the sweep: 5000 live entries put the next one
        // at 10000.
        pruneAt_ = std::max<size_t>(4096, entries_.size() * 2);
    }
    // Recording an object again replaces its whole origin, placements included.
    entries_[o.InstanceId()] = {Ref<Object>(const_cast<Object*>(&o)), std::move(origin)};
}

void OriginLog::AddPlacement(const Object& o, const Placement& placement) {
    auto it = entries_.find(o.InstanceId());
    if (it == entries_.end() || !it->second.object) return;
    auto& placements = it->second.origin.placements;
    // Only the last placement is compared, so repeats must arrive back to back.
    if (!placements.empty() && placements.back().file == placement.file &&
        placements.back().pointer == placement.pointer) {
        Placement& last = placements.back();
        if (placement.key.size() < last.key.size() ||
            (placement.key.size() == last.key.size() && placement.key < last.key))
            last.key = placement.key;
        return;
    }
    placements.push_back(placement);
}

const Origin* OriginLog::Find(const Object& o) const {
    auto it = entries_.find(o.InstanceId());
    // The result points into the map and is valid only while the entry stays there.
    if (it == entries_.end() || it->second.object.Get() != &o) return nullptr;
    return &it->second.origin;
}

bool OriginLog::Uses(const std::string& file) const {
    for (const auto& [id, e] : entries_) {
        if (!e.object) continue;
        if (e.origin.file == file) return true;
        for (const Placement& p : e.origin.placements)
            if (p.file == file) return true;
    }
    return false;
}

OriginLog* OriginLog::Of(Scene& scene) {
    Application* app = Application::TryOf(scene);
    if (!app) return nullptr;
    OriginLog& log = app->Local<OriginLog>();
    return log.Enabled() ? &log : nullptr;
}

}  // namespace Engine
