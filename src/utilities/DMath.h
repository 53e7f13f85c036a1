#pragma once
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "src/progression/DataContainer.h"

namespace Engine {
class Application;
}

namespace Zub::Utilities {

// Random draws (from the engine's one generator), rounding and tolerant comparisons.
struct DMath {
    // Uniform in [min, max], both ends included.
    static float Random(float min, float max);
    // From range.x to range.y.
    static float RandomFloat(Engine::Vector2 range);
    static float RandomByAmplitude(float a);
    // A uniform real in [min, max] rounded halves-to-even, so the two ends come out half as often
    // as the integers between them (0..2 gives 0 and 2 a quarter each, 1 a half).
    static int Random(int min, int max);
    // Random(int, int) with both values cut towards zero.
    static int RandomInt(Engine::Vector2 range);
    static int RandomSign();

    static Engine::Vector3 RandomPointInsideBox(float x, float y, float z, bool includeNegative = true);
    static Engine::Vector3 RandomPointInsideBox(float a, bool includeNegative = true);
    static Engine::Vector3 RandomPointInsideBox2D(float a, bool includeNegative = true);
    // Each coordinate between the matching coordinates of a and b.
    static Engine::Vector3 RandomPointInsideBox(Engine::Vector3 a, Engine::Vector3 b);
    static Engine::Quaternion RandomRotation();

    // Nearest integer, halves to the even neighbour (2.5 gives 2, 3.5 gives 4).
    static int Round(float val);
    static bool Almost(float a, float b, float tolerance = 0.01f);
    static bool AlmostZero(float a, float tolerance = 0.01f);
    static bool Almost(Engine::Vector3 a, Engine::Vector3 b, float threshold = 0.01f);
    static Engine::Vector3 Multiply(Engine::Vector3 a, Engine::Vector3 b);

    // The launch counter ("_seed" in the save store).
    static Databases::DataContainer<int>& Seed();
    // Once per launch, right after the first scene load: counts the launch and seeds the generator
    // from the count read.
    static void SeedOnLaunch(Engine::Application& app);
};

}  // namespace Zub::Utilities
