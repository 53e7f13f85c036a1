#pragma once
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Game {

// How "-" (standard output) reaches the options.
inline constexpr const char* kStdoutName = "<stdout>";

struct SessionOptions {
    bool headless = false;
    float seconds = -1;  // < 0: until the window closes (headless: a default length)
    int frames = 0;
    float dt = 0;  // 0: real time with a window, 1/60 headless
    std::string dataDir;
    std::optional<unsigned> seed;
    std::string autoplay;
    int levels = 0;
    std::string trace;
    std::string screenshot;
    float screenshotAt = 0;
    // Empty: scene 0 of the build list; otherwise the build-list scene of that name.
    std::string scene;
    // 1-based level template to start at; 0 plays on from the saved progress. Needs a data folder
    // without saved progress (none given: a fresh temporary one).
    int level = 0;
    // Empty: the default portrait screen.
    std::string window;
    // 0: the stored choice; 1 or 2 players on one device (stored for the next launches too).
    int players = 0;
    // A second bot on the right half (two players): win, lose or idle.
    std::string autoplay2;
    // The bot's player model: reaction time (s), how far it pushes the stick (fraction of the
    // ring) and how often "wiggle" switches sides (s).
    float botReaction = 0.2f;
    float botPush = 0.9f;
    float botPeriod = 0.5f;
    // Print the stored analytics events instead of playing.
    bool analytics = false;
    // Write every input event to this file / play the events of this file instead of the devices.
    std::string record;
    std::string replay;
    // Open the developer console from the start.
    bool console = false;
    // A headless run without a trace prints a line per round and per level result; this silences it.
    bool quiet = false;
    // Console commands run after the first frame (the level is loaded by then), in order.
    std::vector<std::string> exec;
    // Reload what is saved under the assets folder while the game runs.
    bool watch = false;
};

// "1280x720" -> {1280, 720}; nothing for a malformed or unreasonable size.
std::optional<std::pair<int, int>> ParseWindowSize(const std::string& text);

// Prints the analytics events kept in the data folder as a table per level; returns the exit code.
int PrintAnalytics(const SessionOptions& options, std::FILE* out);

// Runs the game until one of the stop conditions is met; returns the process exit code.
int RunSession(const SessionOptions& options);

// Reads a number option: empty when `text` is a finite number from `low` to `high` (a whole one
// when `whole`), else a short reason that quotes the text only as far as it is readable.
std::string CheckNumber(const std::string& text, double low, double high, bool whole = false);

// Why the files or folders the options name cannot be used (the trace, the screenshot, the data
// folder); empty when they can. Run before starting, so a typo costs no play time.
std::string CheckPaths(const SessionOptions& options);

// Why the assets folder cannot be played from (missing, or without its build list); empty when it can.
std::string CheckAssets(const std::string& dir);

// The name in `names` closest to `wanted` (the same but for case first, then the fewest edits);
// empty when none is near enough to be a likely typo.
std::string ClosestName(const std::string& wanted, const std::vector<std::string>& names);

// Prints the JSON Schema of the scene, template and asset files to standard output.
int PrintSchema();

}  // namespace Game
