/*
 * Reads the command line into a SessionOptions, refuses combinations that cannot work, prepares
 * the environment for SDL and hands over to one of three jobs: printing the schema, printing the
 * analytics or running a session. Each option checks its own text during parsing; rules that span
 * several options are tested afterwards or declared with needs and excludes. Refused input returns
 * 2, an exception from the session returns 1, and otherwise the chosen job's own code is returned.
 */
#include <SDL2/SDL.h>

#include <CLI/CLI.hpp>
#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "app/Session.h"
#include "engine/data/Registry.h"

int main(int argc, char** argv) {
    Game::SessionOptions o;
    CLI::App cli{"Thumb Duel — drag the joystick, pin the opponent's thumb.", "thumbduel"};
    // Later values win, so wrapper scripts can give defaults that the caller overrides.
    cli.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    // Numbers are checked as text: a NaN, an infinity or an overflow must not slip through a
    // comparison, and a refusal names the range in a few digits.
    auto number = [](double low, double high, bool whole = false) {
        // CLI11 takes an empty string as accepted and other text as the error message, which
        // matches CheckNumber. The limits are captured by value because the check runs during
        // parsing, long after this call has returned.
        return [=](const std::string& v) { return Game::CheckNumber(v, low, high, whole); };
    };
    // Empty strings mean "not given" in the options, so an explicit empty value is refused instead
    // of being silently ignored.
    auto nonEmpty = [](const std::string& v) {
        return v.empty() ? std::string("must not be empty") : std::string();
    };
    cli.add_flag("--headless", o.headless, "run without a window or audio device");
    // The range starts at 0, so the default of -1 can only mean that no length was given.
    cli.add_option("--seconds", o.seconds, "stop after this much game time")->check(number(0, 1e7));
    // The upper limit is the largest 32-bit int, so an accepted value fits the field.
    cli.add_option("--frames", o.frames, "stop after this many frames")->check(number(0, 2147483647, true));
    cli.add_option("--dt", o.dt,
                   "fixed frame step in seconds (default: real time with a window, 1/60 headless)")
        ->check(number(0.0001, 1.0));
    cli.add_option("--data-dir", o.dataDir, "folder for the save files")->check(nonEmpty);
    // The optional keeps "no seed" apart from a seed of 0. The limit is the largest 32-bit
    // unsigned value, which a double holds exactly.
    cli.add_option("--seed", o.seed, "seed of the shared random generator")
        ->check(number(0, 4294967295.0, true));
    auto* autoplay =
        cli.add_option("--autoplay", o.autoplay, "let a bot play: win, hold, lose, idle, wiggle or spam")
            ->check(CLI::IsMember({"win", "hold", "lose", "idle", "wiggle", "spam"}));
    // Kept apart from the options because the command line uses milliseconds and the bot uses
    // seconds; the conversion follows parsing.
    float reactionMs = 200;
    cli.add_option("--bot-reaction", reactionMs, "the bot's reaction time in ms (default 200)")
        ->check(number(0, 5000));
    cli.add_option("--bot-push", o.botPush, "how far the bot pushes the stick, 0-1 of the ring (default 0.9)")
        ->check(number(0.05, 1));
    cli.add_option("--bot-period", o.botPeriod, "seconds between the wiggle bot's switches (default 0.5)")
        ->check(number(0.02, 60));
    cli.add_option("--autoplay2", o.autoplay2,
                   "with --players 2: a second bot on the right half: win, hold, lose or idle")
        ->check(CLI::IsMember({"win", "hold", "lose", "idle"}));
    cli.add_option("--levels", o.levels, "stop after this many levels have ended (alone: play until then)")
        ->check(number(1, 1e9, true));
    cli.add_option("--trace", o.trace, "write one JSON object per event to FILE (- for stdout)")
        ->check(nonEmpty);
    auto* shot = cli.add_option("--screenshot", o.screenshot, "save a frame to this PNG file and exit")
                     ->check(nonEmpty);
    cli.add_option("--screenshot-at", o.screenshotAt, "game time of the screenshot in seconds")
        ->check(number(0, 1e7))
        ->needs(shot);
    cli.add_option("--level", o.level, "start at this level template (1-based) on a fresh data folder")
        ->check(number(1, 1e6, true));
    cli.add_option("--window", o.window, "window (and screen) size in pixels, e.g. 1280x720")
        ->check([](const std::string& v) {
            // Only the validity is used here; the option keeps the text itself.
            return Game::ParseWindowSize(v) ? std::string() : "expected WxH, e.g. 540x960";
        });
    cli.add_option("--players", o.players,
                   "1, or 2 players on one device (the right half steers the opponent)")
        ->check(number(1, 2, true));
    auto* record =
        cli.add_option("--record", o.record, "write every input event of the run to FILE")->check(nonEmpty);
    auto* replay = cli.add_option("--replay", o.replay,
                                  "play the input recorded in FILE instead of the devices or a bot")
                       ->check(nonEmpty);
    replay->excludes(record)->excludes(autoplay);
    cli.add_flag("--console", o.console, "open the developer console (the ` key opens and closes it too)");
    // One value per use stops the list from swallowing the arguments after it, and TakeAll
    // replaces the general rule that the last one wins. `--exec a --exec b` therefore gives a,
    // then b.
    cli.add_option("--exec", o.exec,
                   "run a console command after the first frame, when the level has loaded (repeatable)")
        ->check(nonEmpty)
        ->expected(1)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    cli.add_flag("--watch", o.watch,
                 "reload scenes, templates and assets as they are saved, and show what does not load");
    cli.add_flag("--analytics", o.analytics,
                 "print the analytics kept in the data folder, per level, and exit");
    cli.add_option("--scene", o.scene, "open this scene of the build list instead of the first (e.g. Kit)")
        ->check(nonEmpty);
    bool schema = false;
    cli.add_flag("--schema", schema, "print the JSON Schema of scene, template and asset files, and exit");
    cli.add_flag("--quiet", o.quiet, "headless: print no line per round and level result");
    // An option whose value was forgotten must not take the next option for it.
    for (CLI::Option* option : cli.get_options())
        if (option->get_expected_min() > 0)
            option->check(
                [](const std::string& v) {
                    // A letter or second dash must follow the first dash, so "-5" passes on to the
                    // range check while "--frames" is refused. The cast is needed because isalpha
                    // is undefined for negative char values. Options added after this loop would
                    // miss the check.
                    const bool looksLikeOption =
                        v.size() > 1 && v[0] == '-' &&
                        (v[1] == '-' || std::isalpha(static_cast<unsigned char>(v[1])));
                    return looksLikeOption ? "expects a value, not the option " + v : std::string();
                },
                "VALUE");
    // A lone "-" (stdout) would be taken for an option marker, so it is passed under another name.
    std::vector<std::string> args;
    // CLI11 reads this vector from its back, so the arguments go in reversed and without the
    // program name: `--seed 7` becomes {"7", "--seed"}.
    for (int i = argc - 1; i > 0; --i)
        args.push_back(std::string(argv[i]) == "-" ? Game::kStdoutName : argv[i]);
    try {
        cli.parse(args);
    } catch (const CLI::CallForHelp& e) {
        // CallForHelp is itself a ParseError, so it must be caught first; otherwise asking for
        // help would return 2.
        return cli.exit(e);
    } catch (const CLI::ParseError& e) {
        // Called for the message it prints; its own code is dropped so that every parse error
        // returns 2.
        cli.exit(e);
        return 2;
    }
    if (schema) return Game::PrintSchema();
    // Two players must be asked for in this command: players is 0 when the stored choice applies,
    // and that is refused too.
    if (!o.autoplay2.empty() && o.players != 2) {
        std::cerr << "thumbduel: --autoplay2 plays the second player: it needs --players 2\n";
        return 2;
    }
    // The default of 200 ms becomes 0.2 s.
    o.botReaction = reactionMs / 1000;
    if (std::string problem = Game::CheckPaths(o); !problem.empty()) {
        std::cerr << "thumbduel: " << problem << "\n";
        return 2;
    }
    if (!o.screenshot.empty() && o.headless) {
        std::cerr
            << "thumbduel: --screenshot needs drawing; leave out --headless (it works without a display)\n";
        return 2;
    }
    // Screenshots work on machines without a display through the offscreen video driver.
    if (!o.screenshot.empty() && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") &&
        !std::getenv("SDL_VIDEODRIVER"))
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // SDL reads this variable when audio starts, so it has to be set before the session. A driver
    // chosen by the caller is kept.
    if (o.headless && !std::getenv("SDL_AUDIODRIVER")) setenv("SDL_AUDIODRIVER", "dummy", 1);
    // A file-size limit then fails a write (which the save store keeps and retries) instead of
    // stopping the game.
    signal(SIGXFSZ, SIG_IGN);
    // Comes after the path check, so a data folder that cannot be used is reported first.
    if (o.analytics) return Game::PrintAnalytics(o, stdout);
    try {
        return Game::RunSession(o);
    } catch (const std::exception& e) {
        std::string what = e.what();
        // Messages that already carry the program's prefix lose its 11 characters, so the line
        // below does not print it twice.
        if (what.rfind("thumbduel: ", 0) == 0) what.erase(0, 11);
        std::cerr << "thumbduel: " << Engine::ElideMessage(what) << "\n";
        return 1;
    }
}
