#pragma once
#include "engine/core/Component.h"

namespace _3rd::Zub_Scripts::Animations {

// Keeps the graphics of the object that carries it out of a parent's fade.
class AvoidChildrenFade : public Engine::Behaviour {};

}  // namespace _3rd::Zub_Scripts::Animations
