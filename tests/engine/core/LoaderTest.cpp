/*
 * Checks that JSON scene, template and asset files turn into the right objects, that broken ones
 * fail with a clear LoadError, and that copies of templates and live objects point at their own
 * parts. A test writes files with WriteAsset or Scenes and loads them through app, which is
 * replaced between cases so that nothing cached from an earlier one is used. Dresser and Wardrobe
 * are types for such files; the registrations at the end make their names and fields known to the
 * loader. The curve test needs no app and calls the field reader directly.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/data/AssetDatabase.h"
#include "engine/data/Fields.h"
#include "engine/data/Register.h"
#include "engine/data/SceneLoader.h"
#include "tests/engine/core/Recorder.h"
#include "tests/engine/core/TestComponents.h"
#include "tests/support/EngineTest.h"
#include "tests/support/LoadErrors.h"

namespace Engine::Testing {

// Puts on its outfit as it wakes, as a skin changer does.
class Dresser : public Behaviour {
public:
    Ref<Prefab> outfit;
    // Runs while the template that holds this component is still being made, so an outfit that
    // leads back to that template nests one making inside another. The cycle test below relies on
    // this. With no outfit set it does nothing.
    void Awake() override {
        if (Prefab* p = outfit.Get()) Instantiate(*p, &GetTransform());
    }
};

// Changes the outfit as it starts, taking off the one it is part of first, as a level's look does.
class Restyler : public Behaviour {
public:
    Ref<Prefab> outfit;
    void Start() override {
        Prefab* p = outfit.Get();
        if (!p) return;
        Transform* socket = GetTransform().Parent() ? GetTransform().Parent() : &GetTransform();
        while (socket->Parent()) socket = socket->Parent();
        Scene& scene = GetScene();
        if (socket->ChildCount() > 0) DestroyImmediate(&socket->GetChild(0)->GameObject());
        InstantiatePrefab(scene, *p, socket, false);
    }
};

// An asset that lists templates, as the game's settings list its levels.
class Wardrobe : public Asset {
public:
    // References rather than loaded contents: a listed template can stay unparsed until its
    // Objects() is called, and an error can name its place in the list, such as /parts/1.
    std::vector<Ref<Prefab>> parts;
};

namespace {

class Loader : public EngineTest {
protected:
    // Opens no scene itself: a test loads one from a file or calls NewScene.
    void SetUp() override {
        EngineTest::SetUp();
        HookLog().clear();
    }
    // Writes each scene file and a build.json that lists them in the given order. Names "Good" and
    // "Bad" give {"scenes": ["scenes/Good.json", "scenes/Bad.json"]}, and a test then loads them
    // by the bare name.
    void Scenes(std::initializer_list<std::pair<std::string, std::string>> files) {
        std::string list;
        for (auto& [name, text] : files) {
            WriteAsset("scenes/" + name + ".json", text);
            // The inner parentheses build a std::string first; without them two plain character
            // pointers would be added, which does not compile.
            list += (list.empty() ? "\"" : ", \"") + ("scenes/" + name + ".json") + "\"";
        }
        WriteAsset("build.json", "{\"scenes\": [" + list + "]}");
    }
};

TEST_F(Loader, ReadsEveryFieldKindAndResolvesReferences) {
    WriteAsset("Resources/Fast.json", R"({"type": "TestSettings", "speed": 9})");
    // The file mixes the forms a value may take: a component is referenced through its object plus
    // "component", or directly by its own id as with lb; an enum is given by name or by number;
    // scale is one number for all three axes; and a list holds a null between real references.
    Scenes({{"Main", R"({"objects": [
        {"id": "a", "name": "Alpha", "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": 2, "layer": 5, "tag": "Player",
         "components": [{"type": "Linker", "id": "la", "target": {"ref": "b"}, "peer": {"ref": "b", "component": "Linker"},
                         "speed": 2.5, "count": 4, "title": "hi", "offset": [0, 1, 0], "turn": [0, 0, 90],
                         "tint": "#ff000080", "mood": "Angry", "ranges": [{"min": 2, "max": 3}], "list": [{"ref": "b"}, null],
                         "onFire": [{"target": {"ref": "b"}, "operation": "SetActive", "argument": false},
                                    {"target": {"ref": "lb"}, "operation": "Add", "argument": 5}]}]},
        {"id": "b", "parent": "a", "components": [{"type": "Linker", "id": "lb", "mood": 3, "enabled": false}]}
    ]})"}});
    Scene& s = app->LoadSceneNow("Main");
    EXPECT_EQ(s.Name(), "Main");
    SceneObject* a = s.FindObject("Alpha");
    ASSERT_NE(a, nullptr);
    auto* la = a->GetComponent<Linker>();
    // Takes the child only if it carries a Linker; otherwise b is null and the assertion below
    // ends the test before lb is used.
    SceneObject* b = a->GetTransform().GetChild(0)->GameObject().GetComponent<Linker>()
                         ? &a->GetTransform().GetChild(0)->GameObject()
                         : nullptr;
    ASSERT_NE(b, nullptr);
    auto* lb = b->GetComponent<Linker>();
    EXPECT_EQ(la->target.Get(), b);
    EXPECT_EQ(la->peer.Get(), lb);
    EXPECT_FLOAT_EQ(la->speed, 2.5f);
    EXPECT_EQ(la->count, 4);
    EXPECT_EQ(la->title, "hi");
    EXPECT_EQ(la->offset, Vector3(0, 1, 0));
    // A turn of 90 degrees about z carries the x axis onto the y axis, so y becomes 1.
    EXPECT_NEAR((la->turn * Vector3::Right()).y, 1.0f, 1e-5f);
    // The last two hex digits are the alpha: 80 is 128 out of 255.
    EXPECT_NEAR(la->tint.a, 128 / 255.0f, 1e-6f);
    EXPECT_EQ(la->mood, Mood::Angry);
    // Written as the number 3 in the file, where a's Linker uses the name.
    EXPECT_EQ(lb->mood, Mood::Angry);
    ASSERT_EQ(la->ranges.size(), 1u);
    EXPECT_FLOAT_EQ(la->ranges[0].max, 3);
    // The null entry keeps its place in the list instead of being dropped.
    EXPECT_EQ(la->list.size(), 2u);
    EXPECT_FALSE(lb->Enabled());
    EXPECT_EQ(a->Layer(), 5);
    EXPECT_EQ(a->Tag(), "Player");
    EXPECT_EQ(a->GetTransform().LocalScale(), Vector3(2, 2, 2));
    // b gives no position, so it sits at its parent's origin, which a's turn and scale do not
    // move.
    EXPECT_EQ(b->GetTransform().Position(), Vector3(1, 2, 3));
    // Both calls take effect, though lb is disabled and its object ends up inactive.
    la->onFire.Invoke();
    EXPECT_FALSE(b->ActiveSelf());
    EXPECT_EQ(lb->count, 5);
}

TEST_F(Loader, SceneLoadAwakensInExecutionOrderAcrossTheScene) {
    Scenes({{"Main", R"({"objects": [
        {"id": "x", "components": [{"type": "Recorder", "label": "x"}]},
        {"id": "y", "components": [{"type": "Recorder", "label": "y", "order": -99}]},
        {"id": "z", "active": false, "components": [{"type": "Recorder", "label": "z", "order": -100}]}
    ]})"}});
    app->LoadSceneNow("Main");
    // y comes first through its order of -99, although the file lists it after x. z would precede
    // both at -100, but its object is inactive. Awake and OnEnable come as a pair for one
    // component before the next one wakes.
    EXPECT_EQ(HookLog(), (std::vector<std::string>{"y.Awake", "y.OnEnable", "x.Awake", "x.OnEnable"}));
}

TEST_F(Loader, AssetsAreSharedByPath) {
    WriteAsset("Resources/A.json",
               R"({"type": "TestSettings", "speed": 3, "other": {"asset": "Resources/B"}})");
    WriteAsset("Resources/B.json", R"({"type": "TestSettings"})");
    // LoadResource looks below Resources/ and adds the .json ending, so "A" here and "Resources/A"
    // further down name the same file.
    auto* a = app->Assets().LoadResource<TestSettings>("A");
    EXPECT_FLOAT_EQ(a->speed, 3);
    // A's file names B without the ending, and this call names it with the ending; both must give
    // the same object, not two copies. The pointers are compared for that reason.
    EXPECT_EQ(a->other.Get(), app->Assets().Load<TestSettings>("Resources/B.json"));
    EXPECT_EQ(a, app->Assets().Load("Resources/A"));
    // B's file sets no speed, so the value is the one a TestSettings starts with.
    EXPECT_FLOAT_EQ(a->other->speed, 2);
}

// One broken file and the error it must give. ASSETS in a message stands for the assets folder,
// whose path is known only at run time.
struct BadFile {
    const char* what;
    const char* file;  // written under scenes/Bad.json unless it names another path
    std::string text;
    std::string message;  // the exact error
};

TEST_F(Loader, BadFilesFailWithOneMessageAndKeepTheRunningScene) {
    // Byte positions count from 1. {"objects": [ is 13 bytes long, so the input ends at byte 14.
    // Nesting may go 256 levels deep: after the 12 bytes of {"objects": the object is level 1, and
    // the 256th bracket, at 12 + 256 = 268, opens level 257. In the template 31 bytes already open
    // two levels, so the 255th further bracket fails, at 31 + 255 = 286. Errors inside a template
    // also name the place that referenced it.
    const std::vector<BadFile> cases = {
        {"malformed JSON", "scenes/Bad.json", R"({"objects": [)",
         "scenes/Bad.json: malformed JSON at byte 14: [json.exception.parse_error.101] parse error at line "
         "1, column 14: "
         "syntax error while parsing value - unexpected end of input; expected '[', '{', or a literal"},
        {"no object list", "scenes/Bad.json", R"({"things": []})",
         "scenes/Bad.json: /: a scene file holds {\"objects\": [...]}"},
        {"unknown type", "scenes/Bad.json", R"({"objects": [{"components": [{"type": "Nope"}]}]})",
         "scenes/Bad.json: /objects/0/components/0/type: unknown type 'Nope'"},
        {"not a component", "scenes/Bad.json", R"({"objects": [{"components": [{"type": "TestSettings"}]}]})",
         "scenes/Bad.json: /objects/0/components/0/type: 'TestSettings' is not a component type"},
        {"unknown field", "scenes/Bad.json",
         R"({"objects": [{"components": [{"type": "Linker", "sped": 1}]}]})",
         "scenes/Bad.json: /objects/0/components/0/sped: unknown field 'sped' of Linker"},
        {"wrong value type", "scenes/Bad.json",
         R"({"objects": [{"components": [{"type": "Linker", "speed": "fast"}]}]})",
         "scenes/Bad.json: /objects/0/components/0/speed: expected a number, got a string"},
        {"fraction for a count", "scenes/Bad.json",
         R"({"objects": [{"components": [{"type": "Linker", "count": 1.5}]}]})",
         "scenes/Bad.json: /objects/0/components/0/count: expected a whole number, got 1.5"},
        {"short vector", "scenes/Bad.json", R"({"objects": [{"position": [1, 2]}]})",
         "scenes/Bad.json: /objects/0/position: expected [x, y, z], got a list of 2"},
        {"bad enum name", "scenes/Bad.json",
         R"({"objects": [{"components": [{"type": "Linker", "mood": "Sad"}]}]})",
         "scenes/Bad.json: /objects/0/components/0/mood: 'Sad' is not a value of Mood (Calm, Angry)"},
        {"dangling reference", "scenes/Bad.json",
         R"({"objects": [{"components": [{"type": "Linker", "target": {"ref": "ghost"}}]}]})",
         "scenes/Bad.json: /objects/0/components/0/target: no object with id 'ghost' in this file"},
        {"reference of the wrong kind", "scenes/Bad.json",
         R"({"objects": [{"id": "p"}, {"components": [{"type": "Linker", "peer": {"ref": "p"}}]}]})",
         "scenes/Bad.json: /objects/1/components/0/peer: the referenced SceneObject 'p' is not a Linker"},
        {"unknown parent", "scenes/Bad.json", R"({"objects": [{"parent": "nobody"}]})",
         "scenes/Bad.json: /objects/0/parent: no object with id 'nobody' in this file"},
        {"parent cycle", "scenes/Bad.json",
         R"({"objects": [{"id": "a", "parent": "b"}, {"id": "b", "parent": "a"}]})",
         "scenes/Bad.json: /objects/1/parent: parent cycle through 'a'"},
        {"duplicate id", "scenes/Bad.json", R"({"objects": [{"id": "a"}, {"id": "a"}]})",
         "scenes/Bad.json: /objects/1: duplicate id 'a'"},
        {"unknown object key", "scenes/Bad.json", R"({"objects": [{"colour": 1}]})",
         "scenes/Bad.json: /objects/0/colour: unknown key 'colour' of an object"},
        {"unknown operation", "scenes/Bad.json",
         R"({"objects": [{"id": "a", "components": [{"type": "Linker", "onFire": [{"target": {"ref": "a"}, "operation": "Fly"}]}]}]})",
         "scenes/Bad.json: /objects/0/components/0/onFire/0/operation: 'a' has no operation 'Fly'"},
        {"missing argument", "scenes/Bad.json",
         R"({"objects": [{"id": "a", "components": [{"type": "Linker", "onFire": [{"target": {"ref": "a"}, "operation": "SetActive"}]}]}]})",
         "scenes/Bad.json: /objects/0/components/0/onFire/0: operation 'SetActive' needs an \"argument\""},
        {"missing asset", "scenes/Bad.json", R"({"objects": [{"prefab": {"asset": "Prefabs/None"}}]})",
         "Prefabs/None: file not found in " + std::string("ASSETS") +
             " (referenced from scenes/Bad.json: /objects/0/prefab)"},
        // Readers of the data recurse, so a file cannot nest without bound.
        {"nested too deep", "scenes/Bad.json", "{\"objects\": " + std::string(300, '['),
         "scenes/Bad.json: byte 268: nested too deep"},
        {"nested too deep in a template", "Prefabs/A.json",
         "{\"type\": \"Prefab\", \"objects\": [" + std::string(100000, '['),
         "Prefabs/A.json: byte 286: nested too deep (referenced from scenes/Bad.json: /objects/0/prefab)"},
        {"number beyond a double", "scenes/Bad.json",
         R"({"objects": [{"components": [{"type": "Linker", "speed": 1e999}]}]})",
         "scenes/Bad.json: /objects/0/components/0/speed: number 1e999 is out of range"},
        {"number beyond a double in a list", "scenes/Bad.json",
         R"({"objects": [{"position": [1, 2, -4e400]}]})",
         "scenes/Bad.json: /objects/0/position/2: number -4e400 is out of range"},
        {"absolute asset path", "scenes/Bad.json", R"({"objects": [{"prefab": {"asset": "/dev/zero"}}]})",
         "/dev/zero: an asset path is relative to the assets folder, not absolute (referenced from "
         "scenes/Bad.json: "
         "/objects/0/prefab)"},
        {"asset path out of the folder", "scenes/Bad.json",
         R"({"objects": [{"prefab": {"asset": "Prefabs/../../secret"}}]})",
         "../secret: the path leads outside the assets folder (referenced from scenes/Bad.json: "
         "/objects/0/prefab)"},
        {"asset that is a folder", "scenes/Bad.json", R"({"objects": [{"prefab": {"asset": "Prefabs"}}]})",
         "Prefabs: not a regular file (referenced from scenes/Bad.json: /objects/0/prefab)"},
        {"template cycle", "Prefabs/A.json",
         R"({"type": "Prefab", "objects": [{"prefab": {"asset": "Prefabs/B"}}]})",
         "Prefabs/B.json: /objects/0/prefab: template cycle: scenes/Bad.json -> Prefabs/A.json -> "
         "Prefabs/B.json -> Prefabs/A.json"},
    };
    // No cycle by itself: it becomes one only in the last case, where Prefabs/A refers back to B.
    WriteAsset("Prefabs/B.json", R"({"type": "Prefab", "objects": [{"prefab": {"asset": "Prefabs/A"}}]})");
    // Bad has to be listed in build.json for loading by name; its {} is overwritten by each case.
    Scenes({{"Good", R"({"objects": [{"name": "keeper"}]})"}, {"Bad", "{}"}});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // When the broken file is a template, the scene becomes a valid one that uses it, so the
        // error arises one file further down. The scene has to be written again because the case
        // before left its own text there.
        if (std::string(c.file) != "scenes/Bad.json") {
            WriteAsset(c.file, c.text);
            WriteAsset("scenes/Bad.json", R"({"objects": [{"prefab": {"asset": "Prefabs/A"}}]})");
        } else {
            WriteAsset(c.file, c.text);
        }
        // Assets are shared by path within one app, so a new app is needed to read Prefabs/A again
        // after its text has changed. Good is then loaded so that there is a running scene to
        // keep.
        app.reset();
        Start();
        app->LoadSceneNow("Good");
        std::string message = c.message;
        // The 6 is the length of ASSETS; messages without the word stay as they are.
        if (auto at = message.find("ASSETS"); at != std::string::npos)
            message.replace(at, 6, AssetsDir().string());
        EXPECT_EQ(LoadErrorOf([&] { app->LoadSceneNow("Bad"); }), message);
        // The old scene must still be the active one, with its single object: nothing half built
        // from Bad may end up in it.
        EXPECT_EQ(app->ActiveScene().Name(), "Good");
        EXPECT_NE(app->ActiveScene().FindObject("keeper"), nullptr);
        EXPECT_EQ(app->ActiveScene().ObjectCount(), 1u);
    }
}

// A template that, through components instantiating templates as they wake or start, comes back to itself
// would be made without end; the cycle is a load error naming the chain.
TEST_F(Loader, TemplatesThatMakeThemselvesAgainAsTheyWakeOrStartAreACycle) {
    struct Case {
        const char* what;
        const char* a;  // Prefabs/A.json
        const char* b;  // Prefabs/B.json
        // Null when the template can be made without an error.
        const char* message;
    };
    // In the first case A wakes and makes A again. In the second, A's Dresser makes B, and B holds
    // an A whose own Dresser wants B while B is still being made, which gives the chain A -> B ->
    // B. In the third the hat has no Dresser, so the making ends there.
    const std::vector<Case> cases = {
        {"itself",
         R"({"type": "Prefab", "objects": [{"components": [{"type": "Dresser", "outfit": {"asset": "Prefabs/A"}}]}]})",
         R"({"type": "Prefab", "objects": [{}]})",
         "Prefabs/A.json: template cycle: Prefabs/A.json -> Prefabs/A.json (made again while it is being "
         "made)"},
        {"an outfit that holds its wearer",
         R"({"type": "Prefab", "objects": [{"components": [{"type": "Dresser", "outfit": {"asset": "Prefabs/B"}}]}]})",
         R"({"type": "Prefab", "objects": [{"prefab": {"asset": "Prefabs/A"}}]})",
         "Prefabs/B.json: template cycle: Prefabs/A.json -> Prefabs/B.json -> Prefabs/B.json (made again "
         "while it is "
         "being made)"},
        {"an outfit without one",
         R"({"type": "Prefab", "objects": [{"components": [{"type": "Dresser", "outfit": {"asset": "Prefabs/B"}}]}]})",
         R"({"type": "Prefab", "objects": [{"name": "hat"}]})", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteAsset("Prefabs/A.json", c.a);
        WriteAsset("Prefabs/B.json", c.b);
        Scenes({{"Main", R"({"objects": []})"}});
        app.reset();
        Start();
        app->LoadSceneNow("Main");
        try {
            Instantiate(*app->Assets().Load<Prefab>("Prefabs/A"));
            // The steps lie inside the try as well, so an error thrown during a frame is checked
            // like one thrown while instantiating.
            for (int i = 0; i < 3; ++i) app->Step(0.02f);
            // Reached only when nothing was thrown, which is right just for the case without a
            // message.
            EXPECT_EQ(c.message, nullptr) << "made";
        } catch (const LoadError& e) {
            // Must come before the comparison, which cannot take a null message; on failure it
            // ends the test and shows the unexpected error.
            ASSERT_NE(c.message, nullptr) << e.what();
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

TEST_F(Loader, MessagesStayShortWhateverTheFileHolds) {
    // 10 << 20 is 10,485,760 characters, about 10 MiB. The three cases put them in a type name, in
    // a bare word that is no JSON value, and in a field name, as each of these could be quoted in
    // an error.
    const std::string huge(10 << 20, 'x');
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"({"objects": [{"components": [{"type": ")" + huge + R"("}]}]})",
         "scenes/Bad.json: /objects/0/components/0/type: unknown type 'xxx"},
        {R"({"objects": [{"name": )" + huge + "}]}", "scenes/Bad.json: malformed JSON at byte "},
        {R"({"objects": [{"components": [{"type": "Linker", ")" + huge + R"(": 1}]}]})",
         "scenes/Bad.json: /objects/0/components/0/xxx"},
    };
    for (const auto& [text, start] : cases) {
        Scenes({{"Bad", text}});
        app.reset();
        Start();
        const std::string what = LoadErrorOf([&] { app->LoadSceneNow("Bad"); });
        // However much of the text a message quotes, it has to be cut well below the size of the
        // file.
        EXPECT_LE(what.size(), 500u);
        // rfind with position 0 looks only at the very start, so this is a "starts with" test.
        // Just the beginning is compared, as the point where the text is cut is not fixed here.
        EXPECT_EQ(what.rfind(start, 0), 0u) << what;
    }
}

TEST_F(Loader, AnAssetFileLargerThanAnyAssetIsNotRead) {
    WriteAsset("Prefabs/Huge.json", "");
    // Growing the empty file gives it its size without the test writing that much data. The limit
    // is 64 MiB, or 67,108,864 bytes, so one byte more gives the 67108865 in the message.
    std::filesystem::resize_file(AssetsDir() / "Prefabs/Huge.json", AssetDatabase::kMaxFileBytes + 1);
    Scenes({{"Bad", R"({"objects": [{"prefab": {"asset": "Prefabs/Huge"}}]})"}});
    app.reset();
    Start();
    try {
        app->LoadSceneNow("Bad");
        ADD_FAILURE() << "loaded";
    } catch (const LoadError& e) {
        // The error speaks of the size and not of malformed JSON, although the file holds only
        // zero bytes: the size is checked before the contents are parsed.
        EXPECT_EQ(std::string(e.what()),
                  "Prefabs/Huge.json: the file has 67108865 bytes, more than the 64 MiB an asset may have "
                  "(referenced from scenes/Bad.json: /objects/0/prefab)");
    }
}

// A link in the assets folder may lead anywhere; an asset is read only where it ends up inside
// the folder, whichever step of its path the link is.
TEST_F(Loader, ALinkInTheAssetsFolderReadsOnlyWhatLiesInsideIt) {
    TempDir outside;
    const std::string prefab = R"({"type": "Prefab", "objects": [{"name": "hat"}]})";
    // The temporary stream closes at the end of the statement, so the file is complete before
    // anything reads it.
    std::ofstream(outside.Path() / "Secret.json") << prefab;
    std::filesystem::create_directories(outside.Path() / "Folder");
    std::ofstream(outside.Path() / "Folder" / "Secret.json") << prefab;
    WriteAsset("Prefabs/Real.json", prefab);
    WriteAsset("Deep/Inner/Real.json", prefab);
    namespace fs = std::filesystem;
    fs::create_symlink(outside.Path() / "Secret.json", AssetsDir() / "Prefabs/ToOutside.json");
    // A relative target counts from the folder the link lies in, so this one leads to
    // Prefabs/Real.json.
    fs::create_symlink("Real.json", AssetsDir() / "Prefabs/ToInside.json");
    fs::create_symlink(AssetsDir() / "Deep/Inner/Real.json", AssetsDir() / "Prefabs/ToDeep.json");
    // Here the link is a folder in the middle of the path rather than the file at its end;
    // InsideFolder below is the counterpart that must load.
    fs::create_symlink(outside.Path() / "Folder", AssetsDir() / "OutsideFolder");
    fs::create_symlink(AssetsDir() / "Deep", AssetsDir() / "InsideFolder");
    // From Prefabs this leads to Missing.json in the assets folder itself, so the target lies
    // inside and merely does not exist: the error is "file not found", not "outside".
    fs::create_symlink("../Missing.json", AssetsDir() / "Prefabs/Dangling.json");
    // The .json ending belongs to the link's name only. The target is a folder, and that is what
    // the error reports, although it lies outside too.
    fs::create_symlink(outside.Path() / "Folder", AssetsDir() / "Prefabs/ToOutsideFolder.json");
    struct Case {
        const char* path;
        const char* error;  // null: it loads
    };
    // The last two paths involve no link: one treats a file as if it were a folder, the other
    // climbs out with "..", and its message shows the path shortened to ../Secret.
    const std::vector<Case> cases = {
        {"Prefabs/Real", nullptr},
        {"Prefabs/ToInside", nullptr},
        {"Prefabs/ToDeep", nullptr},
        {"InsideFolder/Inner/Real", nullptr},
        {"Prefabs/ToOutside", "Prefabs/ToOutside.json: the path leads outside the assets folder"},
        {"OutsideFolder/Secret", "OutsideFolder/Secret.json: the path leads outside the assets folder"},
        {"Prefabs/Dangling.json", "Prefabs/Dangling.json: file not found in ASSETS"},
        {"Prefabs/ToOutsideFolder.json", "Prefabs/ToOutsideFolder.json: not a regular file"},
        {"Prefabs/Real.json/Inner", "Prefabs/Real.json/Inner: file not found in ASSETS"},
        {"Prefabs/../../Secret", "../Secret: the path leads outside the assets folder"},
    };
    // Also with the assets folder itself reached through a link, as an installed game's may be.
    TempDir linkHolder;
    // The root has to be resolved as well as the file. If only the file were, each asset would
    // seem to lie outside a root that is itself a link.
    fs::create_symlink(AssetsDir(), linkHolder.Path() / "assets");
    for (const fs::path& root : {AssetsDir(), linkHolder.Path() / "assets"}) {
        // A database of its own for each root, so that the second round reads the files again
        // instead of getting the first round's assets.
        AssetDatabase assets(root);
        for (const Case& c : cases) {
            SCOPED_TRACE(root.string() + " " + c.path);
            if (!c.error) {
                // Exists must agree with Load in each case, including for names without the .json
                // ending.
                EXPECT_TRUE(assets.Exists(c.path));
                EXPECT_EQ(assets.Load<Prefab>(c.path)->Objects()[0]["name"], "hat");
                continue;
            }
            std::string message = c.error;
            // The message shows the root as it was passed in, even when that is a link, not the
            // folder it leads to.
            if (auto at = message.find("ASSETS"); at != std::string::npos)
                message.replace(at, 6, root.string());
            EXPECT_FALSE(assets.Exists(c.path));
            EXPECT_EQ(LoadErrorOf([&] { assets.Load(c.path); }), message);
        }
    }
}

// Templates that an asset file lists are parsed when their objects are first wanted, so a game
// reads only the levels it builds; a broken one says what is wrong and where it was listed then,
// and a scene that builds it fails to load as it would have.
TEST_F(Loader, ATemplateListedByAnAssetIsParsedWhenItsObjectsAreWanted) {
    WriteAsset("Prefabs/Hat.json", R"({"type": "Prefab", "objects": [{"name": "hat"}]})");
    WriteAsset("Prefabs/Broken.json", R"({"type": "Prefab", "objects": [{"name": )");
    WriteAsset("Prefabs/Bare.json", R"({"type": "Prefab"})");
    // This one names its type twice. It can be listed as a template, and the second name is
    // reported only once its objects are wanted.
    WriteAsset("Prefabs/Twice.json", R"({"type": "Prefab", "objects": [], "type": "Wardrobe"})");
    WriteAsset("Wardrobe.json", R"({"type": "Wardrobe", "parts": [{"asset": "Prefabs/Hat"},
        {"asset": "Prefabs/Broken"}, {"asset": "Prefabs/Bare"}, {"asset": "Prefabs/Twice"}]})");
    WriteAsset("Lost.json", R"({"type": "Wardrobe", "parts": [{"asset": "Prefabs/None"}]})");
    Scenes({{"Good", R"({"objects": [{"name": "keeper"}]})"},
            {"Bad", R"({"objects": [{"prefab": {"asset": "Prefabs/Broken"}}]})"}});
    app.reset();
    Start();
    // Loads although three of the four listed templates are broken, since none of them is parsed
    // yet.
    auto& wardrobe = *app->Assets().Load<Wardrobe>("Wardrobe");
    ASSERT_EQ(wardrobe.parts.size(), 4u);
    EXPECT_EQ(wardrobe.parts[0]->Objects()[0]["name"], "hat");
    struct Case {
        size_t part;
        // For the malformed file the text between start and end is the JSON parser's own wording,
        // so only the two ends are compared.
        std::string start, end;
    };
    const std::vector<Case> cases = {
        {1, "Prefabs/Broken.json: malformed JSON at byte ", " (referenced from Wardrobe.json: /parts/1)"},
        {2, "Prefabs/Bare.json: /objects: a template needs a list of objects",
         " (referenced from Wardrobe.json: /parts/2)"},
        {3, "Prefabs/Twice.json: /type: a template file names no other type",
         " (referenced from Wardrobe.json: /parts/3)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        // The second attempt shows that a failed parse is not remembered as an empty template:
        // asking again gives the same error.
        for (int attempt = 0; attempt < 2; ++attempt) {
            const std::string what = LoadErrorOf([&] { wardrobe.parts[c.part]->Objects(); });
            EXPECT_EQ(what.rfind(c.start, 0), 0u) << what;
            EXPECT_TRUE(what.ends_with(c.end)) << what;
        }
    }
    // What an asset file lists must still be there, and a scene still builds its templates as it loads.
    EXPECT_EQ(
        LoadErrorOf([&] { app->Assets().Load("Lost"); }),
        "Prefabs/None: file not found in " + AssetsDir().string() + " (referenced from Lost.json: /parts/0)");
    app->LoadSceneNow("Good");
    // The wardrobe listed Broken earlier in this same app, yet the error must name the scene,
    // which is what wants the template now.
    const std::string what = LoadErrorOf([&] { app->LoadSceneNow("Bad"); });
    EXPECT_EQ(what.rfind("Prefabs/Broken.json: malformed JSON at byte ", 0), 0u) << what;
    EXPECT_TRUE(what.ends_with(" (referenced from scenes/Bad.json: /objects/0/prefab)")) << what;
    EXPECT_EQ(app->ActiveScene().Name(), "Good");
}

TEST_F(Loader, TemplateInstancesGetTheirOwnCopiesWithInnerReferencesRemapped) {
    // The ids root and tip are local to the template. Each instance has to turn them into
    // references to its own objects, or all copies would point at one tip.
    WriteAsset("Prefabs/Pair.json", R"({"type": "Prefab", "objects": [
        {"id": "root", "name": "Pair", "components": [{"type": "Linker", "target": {"ref": "tip"}, "peer": {"ref": "tip", "component": "Linker"}}]},
        {"id": "tip", "parent": "root", "position": [0, 1, 0], "components": [{"type": "Linker", "count": 7}]}
    ]})");
    // An object inside an instance is reached from outside as "one/tip", the instance's id and
    // then the inner id. The override changes the tip's count from 7 to 8 for this instance alone,
    // and the name First replaces Pair.
    Scenes({{"Main", R"({"objects": [
        {"id": "one", "prefab": {"asset": "Prefabs/Pair"}, "name": "First", "position": [5, 0, 0],
         "overrides": {"tip": {"components": {"Linker": {"count": 8}}}}},
        {"id": "user", "components": [{"type": "Linker", "target": {"ref": "one/tip"}}]}
    ]})"}});
    Scene& s = app->LoadSceneNow("Main");
    SceneObject* first = s.FindObject("First");
    ASSERT_NE(first, nullptr);
    auto* l = first->GetComponent<Linker>();
    SceneObject* tip = l->target.Get();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->GetTransform().Parent(), &first->GetTransform());
    EXPECT_EQ(tip->GetComponent<Linker>()->count, 8);
    // The instance's position of (5, 0, 0) and the tip's own offset of (0, 1, 0) add up.
    EXPECT_EQ(tip->GetTransform().Position(), Vector3(5, 1, 0));
    // This object has an id but no name, so it is found by its id.
    EXPECT_EQ(s.FindObject("user")->GetComponent<Linker>()->target.Get(), tip);

    auto* prefab = app->Assets().Load<Prefab>("Prefabs/Pair");
    SceneObject* second = Instantiate(*prefab);
    SceneObject* third = Instantiate(*prefab, &first->GetTransform());
    // Both copies still have a count of 7: the override in the scene must not have changed the
    // shared template. Target and peer have to lead to each copy's own tip, not to that of First.
    for (SceneObject* copy : {second, third}) {
        auto* cl = copy->GetComponent<Linker>();
        ASSERT_NE(cl->target.Get(), nullptr);
        EXPECT_EQ(cl->target->GetTransform().Parent(), &copy->GetTransform());
        EXPECT_EQ(cl->peer.Get(), cl->target->GetComponent<Linker>());
        EXPECT_EQ(cl->peer->count, 7);
    }
    EXPECT_EQ(third->GetTransform().Parent(), &first->GetTransform());
}

TEST_F(Loader, CloningALiveObjectRemapsInsideAndKeepsOutsideReferences) {
    NewScene();
    SceneObject* outside = Make("outside");
    SceneObject* root = Make("root");
    SceneObject* child = Make("child", root);
    root->GetTransform().SetPosition({1, 0, 0});
    auto* l = root->AddComponent<Linker>();
    l->target = child;
    l->peer = child->AddComponent<Linker>();
    // One reference leads out of the copied hierarchy and one stays inside, so the same list shows
    // both rules: the first is kept, the second is moved to the copied child.
    l->list = {Ref<SceneObject>(outside), Ref<SceneObject>(child)};
    l->speed = 4;
    // A call stored by target and operation name is copied, and its target is remapped like any
    // other reference.
    l->onFire.AddCall(child, "SetActive", Argument::Bool(false));
    // A listener given as code is not carried over, so the copy's ListenerCount is 0 while the
    // stored call above still works.
    l->onFire.AddListener([] {});
    child->GetComponent<Linker>()->SetEnabled(false);

    SceneObject* copy = Instantiate(*root);
    auto* cl = copy->GetComponent<Linker>();
    SceneObject* copiedChild = &copy->GetTransform().GetChild(0)->GameObject();
    EXPECT_NE(copiedChild, child);
    EXPECT_EQ(cl->target.Get(), copiedChild);
    EXPECT_EQ(cl->peer.Get(), copiedChild->GetComponent<Linker>());
    EXPECT_FALSE(cl->peer->Enabled());
    EXPECT_EQ(cl->list[0].Get(), outside);
    EXPECT_EQ(cl->list[1].Get(), copiedChild);
    EXPECT_FLOAT_EQ(cl->speed, 4);
    EXPECT_EQ(cl->onFire.ListenerCount(), 0u);
    EXPECT_EQ(copy->GetTransform().Position(), Vector3(1, 0, 0));
    cl->onFire.Invoke();
    // Only the copy's child is switched off, which proves that the stored call no longer points at
    // the original.
    EXPECT_FALSE(copiedChild->ActiveSelf());
    EXPECT_TRUE(child->ActiveSelf());
}

TEST_F(Loader, CloningAnUnregisteredComponentFailsClearlyAndLeavesNothingBehind) {
    // Adding an unregistered type by hand works, but cloning it must fail with an error that names
    // the object.
    struct Local : Behaviour {};
    NewScene();
    SceneObject* o = Make("thing");
    o->AddComponent<Local>();
    // Counted after "thing" exists, so an equal count later means that no half-made copy stayed in
    // the scene.
    size_t before = scene().ObjectCount();
    try {
        Instantiate(*o);
        ADD_FAILURE();
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("of 'thing': its type is not registered"), std::string::npos)
            << e.what();
    }
    EXPECT_EQ(scene().ObjectCount(), before);
}

}  // namespace
}  // namespace Engine::Testing

namespace Engine::Testing {
namespace {

TEST(CurveField, KeysReadInEveryFormAndBadKeysNameTheirPlace) {
    struct Case {
        const char* json;
        float at;
        float expected;
        // Null when the keys can be read; at and expected matter only then.
        const char* error;
    };
    // Keys come as objects under "keys" or as short rows of [time, value] with optional in and out
    // tangents. Flat tangents between 0 and 1 meet halfway at 0.5. An out tangent of "inf" makes a
    // step, so the value stays 3 until the next key at time 1. A single key gives its value at
    // other times too, here 1 at time 7.
    const std::vector<Case> cases = {
        {R"({"keys": [{"time": 0, "value": 0}, {"time": 1, "value": 2}]})", 0.5f, 1.0f, nullptr},
        {R"([[0, 0, 0, 0], [1, 1, 0, 0]])", 0.5f, 0.5f, nullptr},
        {R"([[0, 3, 0, "inf"], [1, 5, 0, 0]])", 0.5f, 3.0f, nullptr},
        {R"([[0, 1]])", 7.0f, 1.0f, nullptr},
        {R"({"keys": [{"time": 0, "valu": 1}]})", 0, 0, "f: /keys/0/valu: unknown field 'valu' of a key"},
        {R"([[0]])", 0, 0, "f: /0: a key is [time, value] or [time, value, inTangent, outTangent]"},
        {R"(5)", 0, 0, "f: /: expected a list of keys, got a number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        LoadContext ctx;
        // The file name opens each error, which is why the expected messages begin with "f:".
        ctx.file = "f";
        AnimationCurve curve;
        try {
            FieldTraits<AnimationCurve>::Read(nlohmann::json::parse(c.json), curve, ctx);
            // Checked before evaluating: bad keys that were read without an error end the test
            // here.
            ASSERT_EQ(c.error, nullptr);
            EXPECT_NEAR(curve.Evaluate(c.at), c.expected, 1e-5f);
        } catch (const LoadError& e) {
            ASSERT_NE(c.error, nullptr) << e.what();
            EXPECT_EQ(std::string(e.what()), c.error);
        }
    }
}

}  // namespace
}  // namespace Engine::Testing

// Files use the bare name "Dresser", without the namespaces. Unregistered, the name would fail as
// an unknown type, and only fields listed here can be set from a file.
ENGINE_REGISTER_COMPONENT(Engine::Testing::Dresser, Engine::Behaviour)
    .Field("outfit", &Engine::Testing::Dresser::outfit);
// The field name given here is also the one that appears in error paths such as /parts/1.
ENGINE_REGISTER_ASSET(Engine::Testing::Wardrobe, Engine::Asset)
    .Field("parts", &Engine::Testing::Wardrobe::parts);
