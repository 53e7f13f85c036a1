/*
 * Covers the steps that carry values between memory and JSON files, each tested by itself.
 * SetJsonText changes one value inside a text, field writers turn component fields into JSON that
 * their readers accept, the origin log tells which file and pointer an object was built from, and
 * a reload brings an edited file into an asset already in use. The origin log belongs to the
 * application and must be enabled before the load it is meant to record.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/data/AssetDatabase.h"
#include "engine/data/Fields.h"
#include "engine/data/JsonEdit.h"
#include "engine/data/Origins.h"
#include "tests/engine/core/TestComponents.h"
#include "tests/support/EngineTest.h"

namespace Engine::Testing {
namespace {

TEST(JsonEdit, ChangesOnlyTheBytesOfTheValueItWrites) {
    // The uneven spacing and the 2.50 are deliberate: parsing and dumping the whole text would
    // normalise them, so they show that untouched bytes survive.
    const std::string file = "{\n  \"a\": 1,\n  \"list\": [ {\"x\": 2.50}, {\"x\": 3} ],\n  \"o\": {}\n}\n";
    struct Case {
        // Each step is a string, either an object key or the decimal index of a list item.
        std::vector<std::string> path;
        nlohmann::json value;
        std::string result;
    };
    // Replacing list item 0 drops its old content altogether, while a path that goes into the item
    // keeps x and adds z beside it.
    const std::vector<Case> cases = {
        {{"a"}, 7, "{\n  \"a\": 7,\n  \"list\": [ {\"x\": 2.50}, {\"x\": 3} ],\n  \"o\": {}\n}\n"},
        {{"list", "1", "x"},
         0.25,
         "{\n  \"a\": 1,\n  \"list\": [ {\"x\": 2.50}, {\"x\": 0.25} ],\n  \"o\": {}\n}\n"},
        {{"list", "0"},
         {{"y", {1, 2}}},
         "{\n  \"a\": 1,\n  \"list\": [ {\"y\": [1, 2]}, {\"x\": 3} ],\n  \"o\": {}\n}\n"},
        // A new key goes on a line of its own, indented like its neighbours...
        {{"b"},
         "hi",
         "{\n  \"a\": 1,\n  \"list\": [ {\"x\": 2.50}, {\"x\": 3} ],\n  \"o\": {},\n  \"b\": \"hi\"\n}\n"},
        // ...or beside them on one line, and missing objects on the way are made around it.
        {{"list", "0", "z", "k"},
         true,
         "{\n  \"a\": 1,\n  \"list\": [ {\"x\": 2.50, \"z\": {\"k\": true}}, {\"x\": 3} ],\n  \"o\": "
         "{}\n}\n"},
        {{"o", "p"},
         nullptr,
         "{\n  \"a\": 1,\n  \"list\": [ {\"x\": 2.50}, {\"x\": 3} ],\n  \"o\": {\"p\": null}\n}\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.result);
        EXPECT_EQ(SetJsonText(file, c.path, c.value), c.result);
        // Guards the table itself, since an expected text that is not valid JSON would otherwise
        // go unnoticed.
        EXPECT_NO_THROW((void)nlohmann::json::parse(c.result));
    }
    // The added line takes over the \r\n ending used by the text.
    EXPECT_EQ(SetJsonText("{\r\n  \"a\": 1\r\n}", {"b"}, 2), "{\r\n  \"a\": 1,\r\n  \"b\": 2\r\n}");
    // The escaped quote and the brace lie inside a string, so neither may end the value when the
    // scan looks for n.
    EXPECT_EQ(SetJsonText("{\"s\": \"a \\\" } b\", \"n\": 1}", {"n"}, 2),
              "{\"s\": \"a \\\" } b\", \"n\": 2}");

    struct Bad {
        std::string text;
        std::vector<std::string> path;
        const char* error;
    };
    // Missing objects on a path are created, but an existing number is not replaced by one, and
    // index 2 of a two-item list does not append. Byte positions count from 0: in the unclosed
    // list the wrong brace is byte 11.
    const std::vector<Bad> bad = {
        {file, {"list", "2"}, "the list has no item 2 (it has 2)"},
        {file, {"a", "b"}, "'b' is inside a value that is not an object"},
        {file, {"list", "x"}, "'x' is not an index of a list"},
        {"{\"a\": [1, 2}", {"a"}, "byte 11: expected ']'"},
        {"{\"a\": 1} x", {"a"}, "byte 9: text after the value"},
    };
    for (const auto& b : bad) {
        SCOPED_TRACE(b.text);
        try {
            SetJsonText(b.text, b.path, 0);
            // Records the failure without leaving the test, so the remaining cases still run.
            ADD_FAILURE() << "no error";
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()), b.error);
        }
    }
}

class WriteBack : public EngineTest {};

TEST_F(WriteBack, FieldsWriteWhatTheirReadersReadBack) {
    NewScene();
    SceneObject* a = Make("A");
    SceneObject* b = Make("B");
    auto* l = a->AddComponent<Linker>();
    auto* other = b->AddComponent<Linker>();
    l->target = b;
    l->peer = other;
    // As a double, 0.3f is about 0.3000000119. The expected text "0.3" requires the writer to use
    // the short form of the float.
    l->speed = 0.3f;
    l->count = -4;
    l->title = "hi";
    l->offset = {1, 0.1f, -2};
    l->turn = Quaternion::Euler(0, 90, 0);
    // An alpha of 128 / 255 becomes byte 128, which is 80 in hex, hence "#ff000080".
    l->tint = {1, 0, 0, 128 / 255.0f};
    l->mood = Mood::Angry;
    l->ranges = {{0.5f, 2}};
    l->list = {b, nullptr};
    l->onFire.AddCall(other, "Add", Argument::Int(5));
    WriteContext w;
    // Field writers leave the naming of objects to this callback. A component needs its type
    // beside the object name; "Linker" can be fixed because Linkers are the only components
    // referenced here.
    w.objectRef = [](const Object& o) -> nlohmann::json {
        if (auto* c = dynamic_cast<const Component*>(&o))
            return {{"ref", c->GameObject().Name()}, {"component", "Linker"}};
        return {{"ref", o.Name()}};
    };
    const TypeInfo* info = TypeRegistry::Instance().Find("Linker");
    struct Case {
        const char* field;
        const char* json;
    };
    // nlohmann::json keeps object keys sorted, so "component" comes before "ref" and "max" before
    // "min", whatever order they were written in.
    const std::vector<Case> cases = {
        {"target", R"({"ref":"B"})"},
        {"peer", R"({"component":"Linker","ref":"B"})"},
        {"speed", "0.3"},
        {"count", "-4"},
        {"title", "\"hi\""},
        {"offset", "[1,0.1,-2]"},
        {"turn", "[0,90,0]"},
        {"tint", "\"#ff000080\""},
        {"mood", "\"Angry\""},
        {"ranges", R"([{"max":2,"min":0.5}])"},
        {"list", R"([{"ref":"B"},null])"},
        {"onFire", R"([{"argument":5,"operation":"Add","target":{"component":"Linker","ref":"B"}}])"},
    };
    auto* copy = Make("C")->AddComponent<Linker>();
    LoadContext ctx;
    ctx.file = "test";
    // Knows B alone, the one object that the written references name.
    ctx.resolveObject = [&](const std::string& id) -> Object* { return id == "B" ? b : nullptr; };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        const FieldInfo* f = info->FindField(c.field);
        ASSERT_NE(f, nullptr);
        nlohmann::json written, again;
        f->write(static_cast<const Object*>(l), w, written);
        EXPECT_EQ(written.dump(), c.json);
        f->read(static_cast<Object*>(copy), written, ctx);
        f->write(static_cast<const Object*>(copy), w, again);
        // Compares what was read by writing it again, so a reader that loses or alters part of a
        // value shows up without a comparison for each field type.
        EXPECT_EQ(again, written);
    }
    EXPECT_EQ(info->FindField("target")->refersTo, std::type_index(typeid(SceneObject)));
    // A list reports the type its items refer to; a field that refers to nothing reports void.
    EXPECT_EQ(info->FindField("list")->refersTo, std::type_index(typeid(SceneObject)));
    EXPECT_EQ(info->FindField("peer")->refersTo, std::type_index(typeid(Linker)));
    EXPECT_EQ(info->FindField("speed")->refersTo, std::type_index(typeid(void)));
}

TEST_F(WriteBack, LoadsRecordTheFileAndPlaceOfWhatTheyBuildOnlyWhenAsked) {
    WriteAsset("Prefabs/Pair.json", R"({"type": "Prefab", "objects": [
        {"id": "root", "components": [{"type": "Linker"}]},
        {"id": "tip", "parent": "root", "components": [{"type": "Recorder"}, {"type": "Linker"}]}
    ]})");
    WriteAsset("scenes/Main.json", R"({"objects": [
        {"id": "plain", "components": [{"type": "Linker"}]},
        {"id": "one", "prefab": {"asset": "Prefabs/Pair"}}
    ]})");
    WriteAsset("build.json", R"({"scenes": ["scenes/Main.json"]})");
    app->LoadSceneNow("Main");
    OriginLog& log = app->Local<OriginLog>();
    // The log starts out disabled, so the first load leaves no entry.
    EXPECT_EQ(log.Find(*scene().FindObject("plain")->GetComponent<Linker>()), nullptr);

    // Enabling does not fill in objects that already exist, so the scene is loaded again and
    // looked up through the new Scene.
    log.SetEnabled(true);
    Scene& s = app->LoadSceneNow("Main");
    const Origin* plain = log.Find(*s.FindObject("plain")->GetComponent<Linker>());
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->file, "scenes/Main.json");
    EXPECT_EQ(plain->pointer, "/objects/0/components/0");
    EXPECT_TRUE(plain->placements.empty());
    const Origin* object = log.Find(*s.FindObject("plain"));
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->pointer, "/objects/0");
    EXPECT_EQ(object->id, "plain");

    SceneObject* tip = s.FindObject("tip");
    const Origin* inner = log.Find(*tip->GetComponent<Linker>());
    ASSERT_NE(inner, nullptr);
    // File and pointer lead into the prefab, where the tip is object 1 and its Linker is component
    // 1, after the Recorder. The placement says where the scene put that prefab: /objects/1 with
    // id "one", and "tip" as the key of the object inside it.
    EXPECT_EQ(inner->file, "Prefabs/Pair.json");
    EXPECT_EQ(inner->pointer, "/objects/1/components/1");
    ASSERT_EQ(inner->placements.size(), 1u);
    EXPECT_EQ(inner->placements[0].file, "scenes/Main.json");
    EXPECT_EQ(inner->placements[0].pointer, "/objects/1");
    EXPECT_EQ(inner->placements[0].id, "one");
    EXPECT_EQ(inner->placements[0].key, "tip");
}

TEST_F(WriteBack, AReloadPutsTheFilesNewValuesIntoTheSameAssetOrLeavesItAsItWas) {
    WriteAsset("Resources/Fast.json", R"({"type": "TestSettings", "speed": 9})");
    auto* settings = app->Assets().Load<TestSettings>("Resources/Fast");
    WriteAsset("Resources/Fast.json", R"({"type": "TestSettings", "speed": 4})");
    app->Assets().Reload("Resources/Fast");
    // The asset keeps its address across the reload, so pointers that others hold see the new
    // speed.
    EXPECT_EQ(app->Assets().Find("Resources/Fast"), settings);
    EXPECT_FLOAT_EQ(settings->speed, 4);
    EXPECT_EQ(settings->Revision(), 1u);

    struct Case {
        const char* text;
        const char* error;
    };
    // One text fails on a field and the other on its type. After both, the asset must still hold
    // the 4 from the last good reload.
    const std::vector<Case> cases = {
        {R"({"type": "TestSettings", "speed": "fast"})",
         "Resources/Fast.json: /speed: expected a number, got a string"},
        {R"({"type": "Prefab", "objects": []})",
         "Resources/Fast.json: /type: a reload cannot change the type"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        WriteAsset("Resources/Fast.json", c.text);
        try {
            app->Assets().Reload("Resources/Fast");
            ADD_FAILURE() << "no error";
        } catch (const LoadError& e) {
            EXPECT_EQ(std::string(e.what()), c.error);
        }
        EXPECT_FLOAT_EQ(settings->speed, 4);
    }
}

}  // namespace
}  // namespace Engine::Testing
