#pragma once
#include <map>
#include <string>

namespace Engine {

class Application;
class LiveEditor;

// What the inspector remembers between frames: the text of fields being typed, the last message.
struct InspectorState {
    std::map<std::string, std::string> typing;
    std::string message;
    bool messageIsError = false;
    // The selection last drawn: a new one (from a command, say) is scrolled to in the tree.
    const void* shown = nullptr;
};

// Drawn inside a frame of the developer console's panel: the scene's objects as a tree and, for
// the selected one, every registered field of its components with a control that fits it.
void DrawInspector(Application& app, LiveEditor& editor, InspectorState& state);
// The load errors of saved files, over the game until they load.
void DrawLoadErrors(const std::map<std::string, std::string>& errors);

}  // namespace Engine
