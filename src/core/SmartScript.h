#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "src/utilities/GameplaySugar.h"

namespace Zub::Core {

// Component base with short lookups of other components. A single lookup that may not come back
// empty (canBeNull false) raises Utilities::NotFoundError naming the kind and this object.
// Nothing is cached: every call searches.
class SmartScript : public Engine::Behaviour {
public:
    // Own scene object.
    template <class T>
    T* Get(bool canBeNull = true) const {
        return Utilities::GameplaySugar::Get<T>(this, canBeNull);
    }
    template <class T>
    std::vector<T*> Gets(bool canBeNull = true) const {
        return Utilities::GameplaySugar::Gets<T>(this, canBeNull);
    }
    // Own scene object and its descendants.
    template <class T>
    T* ChildrenGet(bool canBeNull = true) const {
        return Utilities::GameplaySugar::ChildrenGet<T>(this, canBeNull);
    }
    template <class T>
    std::vector<T*> ChildrenGets(bool canBeNull = true) const {
        return Utilities::GameplaySugar::ChildrenGets<T>(this, canBeNull);
    }
    // Own scene object and its ancestors.
    template <class T>
    T* ParentGet(bool canBeNull = true) const {
        return Utilities::GameplaySugar::ParentGet<T>(this, canBeNull);
    }
    template <class T>
    std::vector<T*> ParentGets(bool canBeNull = true) const {
        return Utilities::GameplaySugar::ParentGets<T>(this, canBeNull);
    }
    // Every active object of the loaded scene.
    template <class T>
    T* Find(bool canBeNull = true) const {
        return Utilities::GameplaySugar::Find<T>(this, canBeNull);
    }
    template <class T>
    std::vector<T*> Finds(bool canBeNull = true) const {
        return Utilities::GameplaySugar::Finds<T>(this, canBeNull);
    }

protected:
    // Debug hooks; they write nothing.
    void Log(const std::string&) const {}
    void Log(int) const {}
    void Log(float) const {}
    void Log(const std::string&, int) const {}
    void Log(const std::string&, float) const {}
};

}  // namespace Zub::Core
