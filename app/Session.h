#pragma once
#include <optional>
#include <utility>
#include <string>
#include <utility>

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
    // Empty: the default portrait screen.
    std::string window;
};

// "1280x720" -> {1280, 720}; nothing for a malformed or unreasonable size.
std::optional<std::pair<int, int>> ParseWindowSize(const std::string& text);

// Runs the game until one of the stop conditions is met; returns the process exit code.
int RunSession(const SessionOptions& options);

// Reads a number option: empty when `text` is a finite number from `low` to `high` (a whole one
// when `whole`), else a short reason that quotes the text only as far as it is readable.
std::string CheckNumber(const std::string& text, double low, double high, bool whole = false);

// Why the files or folders the options name cannot be used (the trace, the screenshot, the data
// folder); empty when they can. Run before starting, so a typo costs no play time.
std::string CheckPaths(const SessionOptions& options);

}  // namespace Game
