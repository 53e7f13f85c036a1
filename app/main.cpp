#include <SDL2/SDL.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "app/Session.h"

int main(int argc, char** argv) {
    Game::SessionOptions o;
    CLI::App cli{"Thumb Duel — drag the joystick, pin the opponent's thumb."};
    cli.add_flag("--headless", o.headless, "run without a window or audio device");
    cli.add_option("--seconds", o.seconds, "stop after this much game time")->check(CLI::NonNegativeNumber);
    cli.add_option("--frames", o.frames, "stop after this many frames")->check(CLI::NonNegativeNumber);
    cli.add_option("--dt", o.dt, "fixed frame step in seconds (default: real time with a window, 1/60 headless)")
        ->check(CLI::Range(0.0001, 1.0));
    cli.add_option("--data-dir", o.dataDir, "folder for the save files");
    cli.add_option("--seed", o.seed, "seed of the shared random generator");
    cli.add_option("--autoplay", o.autoplay, "let a bot play: win, lose or idle")
        ->check(CLI::IsMember({"win", "lose", "idle"}));
    cli.add_option("--levels", o.levels, "stop after this many levels have ended")->check(CLI::PositiveNumber);
    cli.add_option("--trace", o.trace, "write one JSON object per event to FILE (- for stdout)");
    auto* shot = cli.add_option("--screenshot", o.screenshot, "save a frame to this PNG file and exit");
    cli.add_option("--screenshot-at", o.screenshotAt, "game time of the screenshot in seconds")
        ->check(CLI::NonNegativeNumber)
        ->needs(shot);
    cli.add_option("--scene", o.scene, "open this scene of the build list instead of the first (e.g. Kit)");
    bool schema = false;
    cli.add_flag("--schema", schema, "print the JSON Schema of scene, template and asset files, and exit");
    // A lone "-" (stdout) would be taken for an option marker, so it is passed under another name.
    std::vector<std::string> args;
    for (int i = argc - 1; i > 0; --i) args.push_back(std::string(argv[i]) == "-" ? Game::kStdoutName : argv[i]);
    try {
        cli.parse(args);
    } catch (const CLI::CallForHelp& e) {
        return cli.exit(e);
    } catch (const CLI::ParseError& e) {
        cli.exit(e);
        return 2;
    }
    if (schema) return Game::PrintSchema();
    if (!o.screenshot.empty() && o.headless) {
        std::cerr << "thumbduel: --screenshot needs drawing; leave out --headless (it works without a display)\n";
        return 2;
    }
    // Screenshots work on machines without a display through the offscreen video driver.
    if (!o.screenshot.empty() && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") &&
        !std::getenv("SDL_VIDEODRIVER"))
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (o.headless && !std::getenv("SDL_AUDIODRIVER")) setenv("SDL_AUDIODRIVER", "dummy", 1);
    try {
        return Game::RunSession(o);
    } catch (const std::exception& e) {
        std::cerr << "thumbduel: " << e.what() << "\n";
        return 1;
    }
}
