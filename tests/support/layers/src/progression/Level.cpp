#include "src/core/Facade.h"

namespace Zub {
class Level {};

// Defined beside the type it returns, as the facade's accessors are.
Level* Facade::_level() { return nullptr; }

// A call from the same folder, or from above, is no fault.
bool HasLevel() { return Facade::_level() != nullptr; }
}  // namespace Zub
