#pragma once

namespace Zub {
class Level;

// Declares an accessor whose body needs a type of a higher folder.
class Facade {
public:
    static Level* _level();
};
}  // namespace Zub
