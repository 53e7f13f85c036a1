/*
 * Types console commands at a running scene and checks both the replies and the files that a save
 * leaves behind. The fixture writes a scene, a template and a build list, and switches the editor
 * on before loading, so that changed values can be traced back to their place in a file. A set
 * alters the live component and remembers the change; save then writes the remembered changes into
 * the scene text. Selection and pending changes carry over from one command to the next, so the
 * order of commands matters.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/core/SceneObject.h"
#include "engine/data/Register.h"
#include "engine/platform/DebugConsole.h"
#include "engine/platform/LiveEditor.h"
#include "tests/support/EngineTest.h"

namespace Engine::Testing {

// A component with a bounded number, a whole number and a reference, so that each kind of field
// passes through reading, checking and saving.
class Dial : public Behaviour {
public:
    float level = 0;
    int clicks = 0;
    Ref<Dial> partner;
};

}  // namespace Engine::Testing

// The names given here are the ones used in files and commands. Range makes the loader's check
// refuse a level of 2, and Unit adds the m in replies such as 0.25 m.
ENGINE_REGISTER_COMPONENT(Engine::Testing::Dial, Engine::Behaviour)
    .Field("level", &Engine::Testing::Dial::level)
    .Range(0, 1)
    .Unit("m")
    .Field("clicks", &Engine::Testing::Dial::clicks)
    .Field("partner", &Engine::Testing::Dial::partner);

namespace Engine::Testing {
namespace {

// Two objects are called Knob, so the bare name is ambiguous and the path has to be given. The
// first one leaves out clicks and partner, which a save must then add. Exact layout matters,
// because the save test compares the whole text.
const char* kScene = R"({"objects": [
  {"id": "panel", "name": "Panel"},
  {"id": "k1", "name": "Knob", "parent": "panel", "components": [
    {"type": "Dial", "level": 0.25}
  ]},
  {"id": "other", "name": "Other"},
  {"id": "k2", "name": "Knob", "parent": "other", "components": [{"type": "Dial"}]},
  {"id": "placed", "prefab": {"asset": "Prefabs/Tip"}, "name": "Placed"}
]}
)";
const char* kTemplate =
    R"({"type": "Prefab", "objects": [{"id": "root", "name": "Tip", "components": [{"type": "Dial", "level": 0.1}]}]})";

class LiveEditorTest : public EngineTest {
protected:
    // The files have to be in place before the scene is loaded, since the load reads all three
    // kinds: the build list, the scene and the template it places.
    void SetUp() override {
        EngineTest::SetUp();
        WriteAsset("scenes/Main.json", kScene);
        WriteAsset("Prefabs/Tip.json", kTemplate);
        WriteAsset("build.json", R"({"scenes": ["scenes/Main.json"]})");
        console().Editor();  // from here on loads record where objects come from
        app->LoadSceneNow("Main");
    }
    DebugConsole& console() { return app->Get<DebugConsole>(); }
    std::string Run(const std::string& line) { return console().Execute(line); }
    // Binary mode keeps line endings as they are on disk, so the comparisons see exactly what was
    // written.
    std::string Text(const std::string& file) {
        std::ifstream in(AssetsDir() / file, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Searches the current scene on every call, so it still works after a reload has replaced the
    // objects. It gives null for an unknown path or an object without a Dial.
    Dial* DialAt(const std::string& path) {
        for (SceneObject* o : scene().AllObjects(true))
            if (LiveEditor::PathOf(*o) == path) return o->GetComponent<Dial>();
        return nullptr;
    }
};

// The cases form one session. The first needs an empty selection, the failed selects must leave it
// empty, and everything after Panel/Knob is selected applies to that object. The save in the
// middle finds nothing to do, which shows that the refused values before it left no pending
// change.
TEST_F(LiveEditorTest, CommandsSelectReadAndChangeFieldsAndRefuseWhatTheLoaderWouldRefuse) {
    struct Case {
        const char* line;
        const char* output;
    };
    // Messages point to the place in the file: /objects/1 is the second object, and components/0
    // its Dial, while scale sits on the object itself. The number 2147483648 is one more than a
    // 32-bit int can hold, so it must be refused rather than wrapped round to a negative value.
    const std::vector<Case> cases = {
        {"get level", "nothing is selected (select PATH)"},
        {"select Knob", "no object or asset 'Knob' (2 objects have that name: give the path)"},
        {"select Nowhere/Knob", "no object or asset 'Nowhere/Knob'"},
        {"select Prefabs/Tip",
         "Prefabs/Tip is a template: select an object built from it (objects lists them)"},
        {"select Panel/Knob", "selected Panel/Knob: Transform, Dial"},
        {"get level", "Dial.level = 0.25 m"},
        {"get Dial.partner", "Dial.partner = null"},
        {"get",
         "Transform.position = [0, 0, 0]\nTransform.rotation = [0, 0, 0]\nTransform.scale = [1, 1, 1]\n"
         "Dial.level = 0.25 m\nDial.clicks = 0\nDial.partner = null"},
        {"set scale [1, 2]", "scenes/Main.json: /objects/1/scale: expected [x, y, z], got a list of 2"},
        {"get speed", "no field 'speed' on the selection"},
        {"get Linker.level", "the selection has no Linker"},
        {"set level 2", "scenes/Main.json: /objects/1/components/0/level: 2 is out of range (0 to 1 m)"},
        {"set level \"high\"",
         "scenes/Main.json: /objects/1/components/0/level: expected a number, got a string"},
        {"set clicks 2147483648",
         "scenes/Main.json: /objects/1/components/0/clicks: 2147483648 is out of range"},
        {"set partner {\"ref\": \"Nowhere\"}",
         "scenes/Main.json: /objects/1/components/0/partner: no object with id 'Nowhere' in this file"},
        {"set level", "usage: set FIELD VALUE"},
        {"save", "nothing to save"},
        {"set level 0.75", "Dial.level = 0.75 m"},
        {"set partner {\"ref\": \"Other/Knob\", \"component\": \"Dial\"}",
         "Dial.partner = {\"component\": \"Dial\", \"ref\": \"Other/Knob\"}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(Run(c.line), c.output);
    }
    EXPECT_FLOAT_EQ(DialAt("Panel/Knob")->level, 0.75f);
    EXPECT_EQ(DialAt("Panel/Knob")->partner.Get(), DialAt("Other/Knob"));
    EXPECT_EQ(DialAt("Panel/Knob")->clicks, 0) << "a refused value changes nothing";
    // The two accepted commands, level and partner, are what remains to be saved.
    EXPECT_EQ(console().Editor().PendingChanges(), 2u);
}

TEST_F(LiveEditorTest, SaveWritesTheChangedValuesIntoTheirFilesAndPlacedTemplatesIntoTheirOverrides) {
    const std::string templ = Text("Prefabs/Tip.json");
    // Five values are set here: four on Panel/Knob and one on Placed. They are the 5 that the save
    // reports.
    for (const char* line :
         {"select Panel/Knob", "set level 0.75", "set clicks 3", "set position [1, 2, 3]",
          "set partner {\"ref\": \"Other/Knob\", \"component\": \"Dial\"}", "select Placed", "set level 0.5"})
        Run(line);
    // An object made by code has no place in a file, so its change is the sixth, and the save must
    // name it without holding back the others.
    scene().CreateObject("Made")->AddComponent<Dial>();
    EXPECT_EQ(Run("select Made"), "selected Made: Transform, Dial");
    Run("set level 1");
    EXPECT_EQ(Run("save"),
              "saved 5 values: scenes/Main.json (5)\nnot saved: Made Dial.level: was not loaded from a file");
    // A value already present is replaced where it stands, missing ones are added at the end of
    // their component or object, and untouched lines keep their layout. The reference was typed as
    // the path Other/Knob but is stored as the id k2. The change to Placed goes into its
    // overrides, under the template object's id.
    EXPECT_EQ(Text("scenes/Main.json"), R"({"objects": [
  {"id": "panel", "name": "Panel"},
  {"id": "k1", "name": "Knob", "parent": "panel", "components": [
    {"type": "Dial", "level": 0.75, "clicks": 3, "partner": {"component": "Dial", "ref": "k2"}}
  ], "position": [1, 2, 3]},
  {"id": "other", "name": "Other"},
  {"id": "k2", "name": "Knob", "parent": "other", "components": [{"type": "Dial"}]},
  {"id": "placed", "prefab": {"asset": "Prefabs/Tip"}, "name": "Placed", "overrides": {"root": {"components": {"Dial": {"level": 0.5}}}}}
]}
)");
    // The template must stay byte for byte the same, or a change to one placed object would reach
    // others built from it.
    EXPECT_EQ(Text("Prefabs/Tip.json"), templ);
    EXPECT_EQ(console().Editor().PendingChanges(), 1u) << "what could not be saved stays to be saved";

    // Loading again shows that the saved text is valid for the loader and leads to the same
    // values, including the reference by id and the override.
    app->LoadSceneNow("Main");
    EXPECT_FLOAT_EQ(DialAt("Panel/Knob")->level, 0.75f);
    EXPECT_EQ(DialAt("Panel/Knob")->clicks, 3);
    EXPECT_EQ(DialAt("Panel/Knob")->GetTransform().LocalPosition(), Vector3(1, 2, 3));
    EXPECT_EQ(DialAt("Panel/Knob")->partner.Get(), DialAt("Other/Knob"));
    EXPECT_FLOAT_EQ(DialAt("Placed")->level, 0.5f);
}

// A transform authored in the components list is named where the file has it, by the loader's
// messages and by a save.
TEST_F(LiveEditorTest, AnAuthoredTransformIsFoundWhereTheFileHasIt) {
    WriteAsset("scenes/Main.json",
               R"({"objects": [{"id": "box", "name": "Box", "components": [{"type": "RectTransform"}]}]})");
    app->LoadSceneNow("Main");
    Run("select Box");
    // The path runs through components/0 because that is where this file has the transform; for a
    // transform without such an entry the fields sit on the object itself.
    EXPECT_EQ(Run("set sizeDelta 3"),
              "scenes/Main.json: /objects/0/components/0/sizeDelta: expected [x, y], got a number");
    Run("set sizeDelta [10, 20]");
    EXPECT_EQ(Run("save"), "saved 1 value: scenes/Main.json (1)");
    EXPECT_EQ(
        Text("scenes/Main.json"),
        R"({"objects": [{"id": "box", "name": "Box", "components": [{"type": "RectTransform", "sizeDelta": [10, 20]}]}]})");
}

}  // namespace
}  // namespace Engine::Testing
