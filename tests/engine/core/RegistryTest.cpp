/*
 * Checks the type registry mostly through whole scene loads: a test writes a scene and its build
 * list as assets, loads the scene by name, and compares the exact error text or the components
 * that came out. Gauge is registered here with accessor-backed properties and limits, and works
 * beside the Linker type from the shared test components. Other checks ask the registry directly
 * for type and field descriptions, or attempt registrations that must be refused. The registry is
 * reached through one shared instance, so a type registered by a test stays visible to later
 * lookups.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/data/Register.h"
#include "engine/data/SceneLoader.h"
#include "tests/engine/core/TestComponents.h"
#include "tests/support/EngineTest.h"

namespace Engine::Testing {

// Reached through a getter and a setter, with a limited, measured field.
class Gauge : public Behaviour {
public:
    float Level() const { return level_; }
    void SetLevel(float v) {
        level_ = v;
        ++sets;
    }
    Gauge* Partner() const { return partner_.Get(); }
    void SetPartner(Gauge* g) { partner_ = g; }
    float seconds = 1;
    // Counts SetLevel calls, so a test can tell that a load went through the setter and did not
    // write level_ directly.
    int sets = 0;

private:
    // Differs from the 0.25 that the copy test loads, so a value that was never applied cannot
    // pass for a loaded one.
    float level_ = 0.5f;
    Ref<Gauge> partner_;
};

namespace {
// Empty types that give TypeBuilder distinct C++ types to tie names to; only their identity
// matters.
struct First {};
struct Second {};
struct Third {};
}  // namespace

}  // namespace Engine::Testing

// A limit belongs to the property or field named just before it: Range to level, Min and Unit to
// seconds. With no upper bound, seconds reports its limits as "0 to inf s".
ENGINE_REGISTER_COMPONENT(Engine::Testing::Gauge, Engine::Behaviour)
    .Property("level", &Engine::Testing::Gauge::Level, &Engine::Testing::Gauge::SetLevel)
    .Range(0, 1)
    .Property("partner", &Engine::Testing::Gauge::Partner, &Engine::Testing::Gauge::SetPartner)
    .Field("seconds", &Engine::Testing::Gauge::seconds)
    .Min(0)
    .Unit("s");

namespace Engine::Testing {
namespace {

class Registry : public EngineTest {
protected:
    // Loads one object with the given components; returns the error text, or "" when it loaded.
    std::string Load(const std::string& object) {
        // The text lands between the list brackets as it is, so a caller may pass several objects
        // separated by commas. The first is always /objects/0 in error texts.
        WriteAsset("scenes/Main.json", R"({"objects": [)" + object + "]}");
        WriteAsset("build.json", R"({"scenes": ["scenes/Main.json"]})");
        try {
            // Only a LoadError becomes text; another exception type escapes and fails the test.
            app->LoadSceneNow("Main");
        } catch (const LoadError& e) {
            return e.what();
        }
        return "";
    }
};

TEST_F(Registry, ValuesOutsideWhatAFieldHoldsAreLoadErrors) {
    struct Case {
        const char* object;
        const char* error;
    };
    // An error reads as file, JSON pointer, then message. The counts sit one past each end of a
    // 32-bit int, at the largest unsigned 64-bit value, and at a number written as floating point;
    // 1e39 is beyond the largest float, about 3.4e38. Mood is checked by membership and not by
    // range: 1 lies between Calm = 0 and Angry = 3 and is still refused.
    const std::vector<Case> cases = {
        {R"({"components": [{"type": "Linker", "count": 2147483648}]})",
         "scenes/Main.json: /objects/0/components/0/count: 2147483648 is out of range"},
        {R"({"components": [{"type": "Linker", "count": -2147483649}]})",
         "scenes/Main.json: /objects/0/components/0/count: -2147483649 is out of range"},
        {R"({"components": [{"type": "Linker", "count": 18446744073709551615}]})",
         "scenes/Main.json: /objects/0/components/0/count: 18446744073709551615 is out of range"},
        {R"({"components": [{"type": "Linker", "count": 3e9}]})",
         "scenes/Main.json: /objects/0/components/0/count: 3000000000 is out of range"},
        {R"({"components": [{"type": "Linker", "speed": 1e39}]})",
         "scenes/Main.json: /objects/0/components/0/speed: 1e+39 is out of range"},
        {R"({"components": [{"type": "Linker", "offset": [0, -1e300, 0]}]})",
         "scenes/Main.json: /objects/0/components/0/offset/1: -1e+300 is out of range"},
        {R"({"components": [{"type": "Linker", "mood": 2147483647}]})",
         "scenes/Main.json: /objects/0/components/0/mood: 2147483647 is not a value of Mood (Calm = 0, Angry "
         "= 3)"},
        {R"({"components": [{"type": "Linker", "mood": 1}]})",
         "scenes/Main.json: /objects/0/components/0/mood: 1 is not a value of Mood (Calm = 0, Angry = 3)"},
        {R"({"components": [{"type": "Gauge", "level": 1.5}]})",
         "scenes/Main.json: /objects/0/components/0/level: 1.5 is out of range (0 to 1)"},
        {R"({"components": [{"type": "Gauge", "seconds": -2}]})",
         "scenes/Main.json: /objects/0/components/0/seconds: -2 is out of range (0 to inf s)"},
        {R"({"layer": 32})", "scenes/Main.json: /objects/0/layer: 32 is out of range"},
        {R"({"scale": 1e39})", "scenes/Main.json: /objects/0/scale: 1e+39 is out of range"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.object);
        // Each case overwrites the same two files, so a refused load must leave the application
        // able to load again.
        EXPECT_EQ(Load(c.object), c.error);
    }
    // The edges themselves load.
    EXPECT_EQ(Load(R"({"layer": 31, "components": [{"type": "Linker", "count": 2147483647, "mood": 3},
                                                     {"type": "Gauge", "level": 1, "seconds": 0}]})"),
              "");
}

TEST_F(Registry, APropertyReadsAndCopiesThroughItsGetterAndSetter) {
    ASSERT_EQ(Load(R"({"id": "g", "components": [{"type": "Gauge", "level": 0.25}]})"), "");
    auto* gauge = app->ActiveScene().FindFirst<Gauge>();
    ASSERT_NE(gauge, nullptr);
    EXPECT_FLOAT_EQ(gauge->Level(), 0.25f);
    // Exactly one call: the load applies 0.25 once and does not push a default through the setter
    // first.
    EXPECT_EQ(gauge->sets, 1);
    SceneObject* copy = Instantiate(gauge->GameObject());
    EXPECT_FLOAT_EQ(copy->GetComponent<Gauge>()->Level(), 0.25f);

    const TypeInfo* info = TypeRegistry::Instance().Find("Gauge");
    ASSERT_NE(info, nullptr);
    const FieldInfo* level = info->FindField("level");
    const FieldInfo* seconds = info->FindField("seconds");
    ASSERT_TRUE(level && seconds);
    EXPECT_EQ(level->type, "float");
    EXPECT_EQ(level->limits->max, 1);
    EXPECT_EQ(seconds->limits->unit, "s");
    Gauge defaults;
    nlohmann::json schema;
    // The schema takes its default from the object passed in, here a fresh Gauge whose seconds is
    // 1. The fallback of -1 below makes a missing "default" key fail the comparison.
    seconds->schema(static_cast<const Object*>(&defaults), schema);
    EXPECT_EQ(schema.value("default", -1.0), 1.0);
}

// A getter returning a pointer makes a reference: data names the object, a copy of both objects
// points at the copy, and a name that names nothing is refused.
TEST_F(Registry, APointerPropertyIsAReferenceThatCopiesRemap) {
    // Object a names b before b appears in the list, so the reference can only be resolved once
    // both exist. As b is a child of a, instantiating a copies both.
    ASSERT_EQ(
        Load(R"({"id": "a", "components": [{"type": "Gauge", "partner": {"ref": "b", "component": "Gauge"}}]},
                      {"id": "b", "parent": "a", "components": [{"type": "Gauge"}]})"),
        "");
    auto* a = app->ActiveScene().FindFirst<Gauge>();
    ASSERT_NE(a, nullptr);
    // Only a's gauge has a partner, so this also shows that FindFirst returned a's gauge and not
    // b's.
    ASSERT_NE(a->Partner(), nullptr);
    EXPECT_NE(a->Partner(), a);
    EXPECT_EQ(&a->Partner()->GameObject().GetTransform().Parent()->GameObject(), &a->GameObject());
    SceneObject* copy = Instantiate(a->GameObject());
    auto* copied = copy->GetComponent<Gauge>();
    ASSERT_NE(copied->Partner(), nullptr);
    EXPECT_NE(copied->Partner(), a->Partner());
    // The copied partner must hang below the copied root, which rules out a reference to some
    // other gauge.
    EXPECT_EQ(&copied->Partner()->GameObject().GetTransform().Parent()->GameObject(), copy);

    EXPECT_EQ(Load(R"({"components": [{"type": "Gauge", "partner": {"ref": "ghost"}}]})"),
              "scenes/Main.json: /objects/0/components/0/partner: no object with id 'ghost' in this file");
}

TEST_F(Registry, ATakenShortNameOrATypeRegisteredTwiceIsRefused) {
    // The short name is the part after the last "::". The second registration uses another C++
    // type and another full name, so Twin is the only thing that clashes.
    TypeBuilder<First>("One::Twin", typeid(void), TypeKind::Record);
    try {
        TypeBuilder<Second>("Two::Twin", typeid(void), TypeKind::Record);
        FAIL() << "a second Twin was accepted";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "type registry: 'Twin' names both One::Twin and Two::Twin");
    }
    // Here the name is free but the C++ type is taken: First is already One::Twin.
    EXPECT_THROW(TypeBuilder<First>("One::Other", typeid(void), TypeKind::Record), std::logic_error);
    TypeBuilder<Third> third("Three::Triplet", typeid(void), TypeKind::Record);
    // Renaming is held to the same rule as registering. Triplet keeps its old short name after the
    // refusal.
    EXPECT_THROW(third.Name("Linker"), std::logic_error);
    EXPECT_EQ(TypeRegistry::Instance().Find("Triplet")->fullName, "Three::Triplet");
    // Refusals leave the registry as it was.
    EXPECT_EQ(TypeRegistry::Instance().Find("Twin")->fullName, "One::Twin");
    EXPECT_EQ(TypeRegistry::Instance().Find("Linker")->fullName, "Engine::Testing::Linker");
}

TEST_F(Registry, TemplateOverridesSetScaleLayerAndTag) {
    WriteAsset("Prefabs/Box.json",
               R"({"type": "Prefab", "objects": [{"id": "root"}, {"id": "lid", "parent": "root"}]})");
    // Overrides are keyed by the ids inside the prefab. A single number scales all axes, so 2
    // becomes (2, 2, 2), while a list sets each axis.
    ASSERT_EQ(Load(R"({"prefab": {"asset": "Prefabs/Box"},
                       "overrides": {"lid": {"scale": [1, 2, 3], "layer": 4, "tag": "Lid"}, "root": {"scale": 2}}})"),
              "");
    // The prefab gives its objects ids and no names, and the lid is still found by its id.
    SceneObject* lid = app->ActiveScene().FindObject("lid");
    ASSERT_NE(lid, nullptr);
    EXPECT_EQ(lid->GetTransform().LocalScale(), Vector3(1, 2, 3));
    EXPECT_EQ(lid->Layer(), 4);
    EXPECT_EQ(lid->Tag(), "Lid");
    EXPECT_EQ(lid->ParentObject()->GetTransform().LocalScale(), Vector3(2, 2, 2));
    // The error points at the override in the scene file, not at the object in the prefab.
    EXPECT_EQ(Load(R"({"prefab": {"asset": "Prefabs/Box"}, "overrides": {"lid": {"layer": -1}}})"),
              "scenes/Main.json: /objects/0/overrides/lid/layer: -1 is out of range");
}

}  // namespace
}  // namespace Engine::Testing
