#pragma once
#include "engine/core/Component.h"

namespace Zub::Utilities {

// Groups objects in the scene hierarchy while authoring; does nothing at run time.
class HierarchyFolder : public Engine::Behaviour {
public:
    bool _forceToClose = true;
};

}  // namespace Zub::Utilities
