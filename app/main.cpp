#include <CLI/CLI.hpp>

#include <cstdio>
#include <iostream>

#include "engine/core/Application.h"

// Until the duel level ships, the game runs an empty level headless.
int main(int argc, char** argv) {
    CLI::App cli{"Thumb Duel"};
    bool headless = false;
    int frames = 0;
    float seconds = 2.0f;
    float dt = 1.0f / 60.0f;
    std::string dataDir;
    cli.add_flag("--headless", headless, "run without a window or audio device");
    cli.add_option("--frames", frames, "stop after this many frames")->check(CLI::NonNegativeNumber);
    cli.add_option("--seconds", seconds, "stop after this much game time")->check(CLI::NonNegativeNumber);
    cli.add_option("--dt", dt, "fixed frame step in seconds")->check(CLI::PositiveNumber);
    cli.add_option("--data-dir", dataDir, "where the save files live");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        int code = cli.exit(e);
        return e.get_exit_code() == 0 ? code : 2;
    }
    try {
        Engine::ApplicationOptions options;
        options.headless = true;
        options.dataDir = dataDir;
        Engine::Application app(options);
        app.CreateScene("Empty");
        if (frames > 0) {
            app.StepFrames(frames, dt);
        } else {
            app.RunFor(seconds, dt);
        }
        app.Quit();
        std::printf("thumbduel: the duel level is not built yet; ran an empty level headless for %d frames (%.2f s).\n",
                    app.FrameCount(), app.Time());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "thumbduel: %s\n", e.what());
        return 1;
    }
    return 0;
}
