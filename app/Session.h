#pragma once
#include <optional>
#include <string>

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
};

// Runs the game until one of the stop conditions is met; returns the process exit code.
int RunSession(const SessionOptions& options);

// Prints the JSON Schema of the scene, template and asset files to standard output.
int PrintSchema();

}  // namespace Game
