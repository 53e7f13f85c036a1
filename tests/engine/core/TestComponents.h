/*
 * Component, asset, enum and record types that give the engine tests something to author,
 * reference and call. They hold plain public data with known defaults, so a test can tell a loaded
 * value from an untouched one.
 */
#pragma once
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/EventList.h"
#include "engine/math/Color.h"

namespace Engine::Testing {

// The gap between 0 and 3 gives tests an in-range number, such as 1, that is no enumerator.
enum class Mood { Calm = 0, Angry = 3 };

struct Range {
    float min = 0, max = 1;
};

// A component with one field of each authorable kind.
class Linker : public Behaviour {
public:
    Ref<SceneObject> target;
    Ref<Linker> peer;
    float speed = 1;
    int count = 0;
    std::string title;
    Vector3 offset;
    Quaternion turn;
    Color tint;
    Mood mood = Mood::Calm;
    std::vector<Range> ranges;
    std::vector<Ref<SceneObject>> list;
    EventList onFire;
    // Runtime state: counts Bump calls for the event tests.
    int bumps = 0;
    void Bump() { ++bumps; }
    void Add(int n) { count += n; }
};

class TestSettings : public Asset {
public:
    float speed = 2;
    Ref<TestSettings> other;
};

}  // namespace Engine::Testing
