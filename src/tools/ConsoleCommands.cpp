// The game's own commands in the developer console: results and other states, reloading the
// level, and the saved money and passed levels.
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/Application.h"
#include "engine/platform/DebugConsole.h"
#include "src/core/CommonGameplayFacade.h"
#include "src/core/GameState.h"
#include "src/core/GameStateMachine.h"
#include "src/core/SceneLoader.h"
#include "src/progression/GameProgressionDatabase.h"

namespace Zub::Tools {
namespace {

using Engine::Application;
using Engine::DebugConsole;
using Args = std::vector<std::string>;

// Matches the exact spelling, capitals included, and makes a new state for each call. An unknown
// name gives null, which the command answers with its usage text. A state added here also has to
// be added to the two lists of names in the registration below.
std::shared_ptr<Core::GameState> StateNamed(const std::string& name) {
    if (name == "Running") return std::make_shared<Core::RunningState>();
    if (name == "Pause") return std::make_shared<Core::PauseState>();
    if (name == "Win") return std::make_shared<Core::WinState>();
    if (name == "Lose") return std::make_shared<Core::LoseState>();
    if (name == "Draw") return std::make_shared<Core::DrawState>();
    if (name == "CustomA") return std::make_shared<Core::CustomStateA>();
    if (name == "CustomB") return std::make_shared<Core::CustomStateB>();
    if (name == "CustomC") return std::make_shared<Core::CustomStateC>();
    return nullptr;
}

// Accepts text that is a number to its end and lies within both bounds. "12x" fails because
// parsing stops at the x, and empty text needs its own test because its end is also a terminator.
// A number too large for strtoll comes back as the type's limit, which the narrower ranges used
// below reject. out is written even on failure, so use it just after a true result.
bool WholeNumber(const std::string& text, long long low, long long high, long long& out) {
    char* end = nullptr;
    out = std::strtoll(text.c_str(), &end, 10);
    return !text.empty() && *end == 0 && out >= low && out <= high;
}

// The constant exists for its initializer: the lambda registers the commands during static
// initialization, so nothing has to call a set-up function. The commands look up their scene
// objects when they run, not here.
const int kCommands = [] {
    DebugConsole::Register({"state", "state Running|Pause|Win|Lose|Draw|CustomA|CustomB|CustomC",
                            "pushes a state into the level's state machine",
                            [](Application&, const Args& a) -> std::string {
                                auto* machine = Core::CommonGameplayFacade::_stateMachine();
                                if (!machine) return "state: this scene has no state machine";
                                // The count is tested before a[0] is read. A wrong number of
                                // arguments and an unknown name both end as null and share one
                                // answer.
                                auto state = a.size() == 1 ? StateNamed(a[0]) : nullptr;
                                if (!state)
                                    return "usage: state Running|Pause|Win|Lose|Draw|CustomA|CustomB|CustomC";
                                machine->Push(state);
                                return "pushed " + a[0];
                            }});
    DebugConsole::Register(
        {"reload", "reload", "builds the level again", [](Application& app, const Args&) -> std::string {
             // Prefers the level's own loader; a scene without one is reloaded by the application.
             if (auto* loader = Core::CommonGameplayFacade::_sceneLoader()) {
                 loader->ReloadCurrentScene();
             } else {
                 app.ReloadScene();
             }
             return "reloading";
         }});
    DebugConsole::Register(
        {"money", "money AMOUNT", "sets the saved coins", [](Application&, const Args& a) -> std::string {
             long long v = 0;
             // The size test comes first, so a[0] exists when it is parsed. Arguments are checked
             // before the database, so a bad amount gets the usage text in any scene.
             if (a.size() != 1 || !WholeNumber(a[0], 0, 2000000000, v))
                 return "usage: money AMOUNT (a whole number from 0 to 2000000000)";
             auto* db = Core::CommonGameplayFacade::_db();
             if (!db) return "money: this scene has no progression database";
             // The range fits a float, but whole numbers above 16777216 may be rounded: 16777217
             // is stored as 16777216, while the reply repeats the typed text.
             db->Money.SetValue(static_cast<float>(v));
             return "money " + a[0];
         }});
    DebugConsole::Register({"levels", "levels COUNT", "sets the number of passed levels",
                            [](Application&, const Args& a) -> std::string {
                                long long v = 0;
                                if (a.size() != 1 || !WholeNumber(a[0], 0, 1000000, v))
                                    return "usage: levels COUNT (a whole number from 0 to 1000000)";
                                auto* db = Core::CommonGameplayFacade::_db();
                                if (!db) return "levels: this scene has no progression database";
                                // The upper bound of 1000000 fits an int, so the cast loses
                                // nothing.
                                db->PassedLevels.SetValue(static_cast<int>(v));
                                return "passed levels " + a[0];
                            }});
    return 0;
}();

}  // namespace
}  // namespace Zub::Tools
