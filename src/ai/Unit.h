#pragma once
#include "src/core/SmartScript.h"

namespace Zub {

// Marks an object as an agent of the game.
class Unit : public Core::SmartScript {};

// The player's unit; the facade finds it as _player.
class Player : public Unit {};

// An opponent unit; UnitHasher keeps the scene's list of them.
class Enemy : public Unit {};

}  // namespace Zub
