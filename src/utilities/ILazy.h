#pragma once

namespace Zub::Utilities {

// Marks a scene singleton that LazySugar::FindLazy may look up, and create when the scene lacks it.
class ILazy {
public:
    virtual ~ILazy() = default;
};

}  // namespace Zub::Utilities
