#pragma once
#include "engine/core/Component.h"

// A pile that gatherers take from one unit at a time; it shrinks as it empties and disappears
// when nothing is left.
class GatherableResource : public Engine::Behaviour {
public:
    int _totalAvailable = 20;

    bool IsDepleted() const { return _available <= 0; }
    int Available() const { return _available; }
    // Takes one unit if there is one and resizes the pile.
    bool Take();
    // Sets the count only; the size follows at the next take.
    void SetAvailable(int amount) { _available = amount; }
    // Puts the pile onto the nearest point of the navigation mesh within 5 units.
    bool SnapToNavMesh();

    void OnEnable() override { _available = _totalAvailable; }

private:
    void Resize();
    int _available = 0;
};
