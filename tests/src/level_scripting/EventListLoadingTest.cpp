/*
 * Loads scenes that each hold one call in an event list and checks that a faulty call is refused
 * with an exact message. SceneWith() wraps the call in a fixed scene, the test writes that scene
 * as an asset, starts the app, loads a good scene and then tries the faulty one. The message must
 * name the file and the JSON path of the mistake, and the good scene must still be the running
 * one. A correct call at the end shows that the surrounding scene itself loads.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/data/AssetDatabase.h"
#include "engine/data/Registry.h"
#include "tests/support/EngineTest.h"
#include "tests/support/LoadErrors.h"

namespace {

// A scene whose one call is `call`, fired from a key's list, beside objects it can name.
std::string SceneWith(const std::string& call) {
    // The order here fixes the path in the expected messages: "fire" is the second object, so
    // index 1, with one component and one call, both at index 0. Adding an object before it breaks
    // every expected message.
    return R"({"objects": [
 {"id": "ops", "components": [{"type": "ObjDelayedEvents"}, {"type": "TransformsUpdateAsDefined"},
                              {"type": "ObjectUnparentFreeFall"}]},
 {"id": "fire", "components": [{"type": "DoActionOnKeyDown", "keyCode": "Space", "action": [)" +
           call + "]}]}]}";
}

class EventListLoading : public Engine::Testing::EngineTest {};

TEST_F(EventListLoading, AWrongNameOrArgumentNamesTheFileAndThePath) {
    // Shared start of the messages. A case adds the key at fault, such as "/argument", or nothing
    // when the key is missing and only the call itself can be pointed at.
    const std::string at = "scenes/Lists.json: /objects/1/components/0/action/0";
    struct Case {
        const char* what;
        std::string call;
        // Compared as a whole, so a change of wording in the loader has to be repeated here.
        std::string message;
    };
    // The operations are picked by how many arguments they take: UnparentHappen none,
    // EventTriggerHappen one number, AssignObjAndTarget two. Positions in "arguments" count from
    // 0, so the bad second argument is reported at /arguments/1.
    const std::vector<Case> cases = {
        {"misspelt key",
         R"({"target": {"ref": "ops", "component": "ObjDelayedEvents"}, "operation": "EventTriggerHappen", "argumnet": 1})",
         at + "/argumnet: unknown key 'argumnet' of a call (target, operation, argument, arguments)"},
        {"operation of a component named on the object",
         R"({"target": {"ref": "ops"}, "operation": "EventTriggerHappen", "argument": 1})",
         at + "/operation: 'ops' has no operation 'EventTriggerHappen'; name the component in the target, "
              "e.g. "
              "{\"ref\": ..., \"component\": \"ObjDelayedEvents\"} (has it: ObjDelayedEvents)"},
        {"unknown operation",
         R"({"target": {"ref": "ops", "component": "ObjDelayedEvents"}, "operation": "Explode"})",
         at + "/operation: 'ops' has no operation 'Explode'"},
        {"unknown component", R"({"target": {"ref": "ops", "component": "Rocket"}, "operation": "Fly"})",
         at + "/target: object 'ops' has no Rocket"},
        {"argument of the wrong kind",
         R"({"target": {"ref": "ops", "component": "ObjDelayedEvents"}, "operation": "EventTriggerHappen", "argument": "soon"})",
         at + "/argument: expected a number, got a string"},
        {"missing argument",
         R"({"target": {"ref": "ops", "component": "ObjDelayedEvents"}, "operation": "EventTriggerHappen"})",
         at + ": operation 'EventTriggerHappen' needs an \"argument\""},
        {"an argument nothing takes",
         R"({"target": {"ref": "ops", "component": "ObjectUnparentFreeFall"}, "operation": "UnparentHappen", "argument": 2})",
         at + "/argument: operation 'UnparentHappen' takes no argument"},
        {"one argument for two",
         R"({"target": {"ref": "ops", "component": "TransformsUpdateAsDefined"}, "operation": "AssignObjAndTarget", "argument": {"ref": "ops"}})",
         at + "/argument: operation 'AssignObjAndTarget' takes 2 arguments: use \"arguments\": [...]"},
        {"too few arguments",
         R"({"target": {"ref": "ops", "component": "TransformsUpdateAsDefined"}, "operation": "AssignObjAndTarget", "arguments": [{"ref": "ops"}]})",
         at + "/arguments: operation 'AssignObjAndTarget' takes 2 arguments, got 1"},
        {"a bad second argument",
         R"({"target": {"ref": "ops", "component": "TransformsUpdateAsDefined"}, "operation": "AssignObjAndTarget", "arguments": [{"ref": "ops"}, {"ref": "nobody"}]})",
         at + "/arguments/1: no object with id 'nobody' in this file"},
        {"a list where one argument goes",
         R"({"target": {"ref": "ops", "component": "ObjDelayedEvents"}, "operation": "EventTriggerHappen", "arguments": [1]})",
         at + "/arguments: operation 'EventTriggerHappen' takes one argument: use \"argument\""},
    };
    WriteAsset("scenes/Keep.json", R"({"objects": [{"name": "keeper"}]})");
    // Both scenes are listed, since the test loads each of them by its bare name.
    WriteAsset("build.json", R"({"scenes": ["scenes/Keep.json", "scenes/Lists.json"]})");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Written before Start(), so the app that starts next finds this case's call in the file.
        WriteAsset("scenes/Lists.json", SceneWith(c.call));
        Start();
        // Gives the failing load a running scene that it could wrongly replace.
        app->LoadSceneNow("Keep");
        EXPECT_EQ(Engine::Testing::LoadErrorOf([&] { app->LoadSceneNow("Lists"); }), c.message);
        // A load that fails must do so before the current scene is given up.
        EXPECT_EQ(scene().Name(), "Keep") << "the running scene stays";
    }
    // A good call loads.
    WriteAsset(
        "scenes/Lists.json",
        SceneWith(
            R"({"target": {"ref": "ops", "component": "TransformsUpdateAsDefined"}, "operation": "AssignObjAndTarget", "arguments": [{"ref": "ops"}, null]})"));
    // The good call passes null as its second object. An explicit null is accepted as a reference,
    // while an id that matches nothing, like 'nobody' above, is an error.
    Start();
    EXPECT_NO_THROW(app->LoadSceneNow("Lists"));
}

}  // namespace
