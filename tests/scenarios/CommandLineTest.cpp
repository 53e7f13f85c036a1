/*
 * Starts the built game as a separate process and judges it from outside by its exit code, its two
 * output streams and the files it leaves. Each run gets its own working folder and data folder, so
 * that what one run writes cannot be taken for another's. One test goes through a table of good
 * and bad command lines, and the other has the dynamic loader record which libraries a headless
 * and a drawn run map. The child uses offscreen video and dummy sound, so no display or sound
 * device is needed.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Locations.h"
#include "engine/persist/Stores.h"
#include "tests/support/EngineTest.h"

namespace Game {
namespace {

// The code stays -1 for a process that did not exit by itself, such as one killed by a signal, and
// so matches none of the expected codes.
struct Outcome {
    int code = -1;
    std::string out, err;
};

// A file that cannot be opened reads as empty text, which is what a child that failed before its
// redirection leaves.
std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The game program itself, as a player starts it, from a folder of its own.
Outcome Play(const std::vector<std::string>& args, const std::filesystem::path& dir,
             const std::string& assets) {
    // These paths are worked out before the fork; the child changes its folder, so they and the
    // ones passed in need to be absolute.
    const std::filesystem::path game = Engine::ProgramDir() / "app" / "thumbduel";
    const std::filesystem::path out = dir / "stdout", err = dir / "stderr";
    const pid_t pid = fork();
    if (pid == 0) {
        // The folder must exist already. The child leaves with _exit, which skips the exit
        // handlers and the unflushed output it copied from the test process.
        if (chdir(dir.c_str()) != 0) _exit(126);
        // Output goes to files instead of pipes, so the child cannot block on a full pipe while
        // the parent waits for it to end.
        dup2(open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 1);
        dup2(open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
        // A value inherited from the tester's own environment would otherwise decide which assets
        // are used. The changes are made after the fork and so stay in the child.
        if (assets.empty())
            unsetenv("THUMBDUEL_ASSETS");
        else
            setenv("THUMBDUEL_ASSETS", assets.c_str(), 1);
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // The pointers refer to strings owned by game and args, which live until execv replaces
        // the process. The list must end in a null pointer.
        std::vector<char*> argv{const_cast<char*>(game.c_str())};
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(game.c_str(), argv.data());
        // Reached only if execv failed, since it does not return on success; 127 is also the
        // shell's code for a command that was not found.
        _exit(127);
    }
    Outcome r;
    int status = 0;
    // The output is read only after the child has ended, when both files are complete.
    waitpid(pid, &status, 0);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = ReadAll(out);
    r.err = ReadAll(err);
    return r;
}

// Counts line ends, so text after the last newline is not counted: "a\nb" has one line.
int Lines(const std::string& text) {
    int n = 0;
    for (char c : text) n += c == '\n';
    return n;
}

// What the command line says and does, for good runs and for each bad input: the exit code, a
// line on stderr naming the problem, the lines on stdout, and that a refused run made no save file.
TEST(CommandLine, SaysWhatHappenedAndRefusesBadInputBeforeStarting) {
    Engine::Testing::TempDir dir;
    const std::string d = dir.Path().string();
    std::filesystem::create_directories(dir.Path() / "no-build-list");
    // Gives the folder a file but no build.json, so the case tests a missing build list and not an
    // empty folder.
    std::ofstream(dir.Path() / "no-build-list" / "Readme.json") << "{}";
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::string assets;  // THUMBDUEL_ASSETS; empty: the program finds its own
        int code;
        std::string err;               // in the first line of stderr; empty: stderr stays empty
        std::vector<std::string> out;  // lines expected on stdout, in order
        bool quietOut = false;         // nothing at all on stdout
        bool oneErrLine = false;
        bool opensTheSave = false;  // refused only once the game has read its build list
    };
    // The codes follow the kind of failure: 0 for a finished run, 1 for unusable assets and 2 for
    // a bad option. A scene name can be refused only after the build list has been read, so those
    // three cases are marked as opening the save.
    const std::vector<Case> cases = {
        {"a headless level tells its rounds and result",
         {"--headless", "--autoplay", "win", "--levels", "1"},
         "",
         0,
         "",
         {"level 1, round 1: won (1-0)\n", "level 1, round 2: won (2-0)\n",
          "level 1: WON 2-0, +100 coins (100 in all)\n"}},
        {"a lost level says so, with the coins it has",
         {"--headless", "--autoplay", "lose", "--levels", "1", "--level", "2"},
         "",
         0,
         "",
         {"level 2, round 1: lost (0-1)\n", "level 2: LOST 0-2, 0 coins\n"}},
        {"two players are told apart by their sides",
         {"--headless", "--players", "2", "--autoplay", "lose", "--autoplay2", "win", "--levels", "1"},
         "",
         0,
         "",
         {"level 1, round 1: right (0-1)\n", "level 1: RIGHT WINS 0-2, 0 coins\n"}},
        {"--quiet silences them",
         {"--headless", "--autoplay", "win", "--levels", "1", "--quiet"},
         "",
         0,
         "",
         {},
         true},
        {"a trace replaces them",
         {"--headless", "--autoplay", "win", "--levels", "1", "--trace", d + "/t.jsonl"},
         "",
         0,
         "",
         {},
         true},
        {"the windowed game prints nothing",
         {"--autoplay", "win", "--window", "64x64", "--frames", "700"},
         "",
         0,
         "",
         {},
         true},
        {"an assets folder that does not exist",
         {"--headless", "--frames", "5"},
         d + "/none",
         1,
         "thumbduel: no assets folder at " + d + "/none",
         {},
         true,
         true},
        {"an assets folder without its build list",
         {"--headless", "--frames", "5"},
         d + "/no-build-list",
         1,
         "thumbduel: the assets folder " + d + "/no-build-list has no build.json",
         {},
         true,
         true},
        {"a screenshot in no folder",
         {"--frames", "5", "--screenshot", d + "/none/s.png"},
         "",
         2,
         "thumbduel: --screenshot " + d + "/none/s.png: cannot write there",
         {},
         true,
         true},
        {"a screenshot where nothing can be written",
         {"--frames", "5", "--screenshot", "/proc/s.png"},
         "",
         2,
         "thumbduel: --screenshot /proc/s.png: cannot write there",
         {},
         true,
         true},
        {"a second bot without two players",
         {"--headless", "--frames", "5", "--autoplay2", "win"},
         "",
         2,
         "thumbduel: --autoplay2 plays the second player: it needs --players 2",
         {},
         true,
         true},
        {"a second bot with one player",
         {"--headless", "--frames", "5", "--autoplay2", "win", "--players", "1"},
         "",
         2,
         "needs --players 2",
         {},
         true},
        {"a scene name in the wrong case",
         {"--headless", "--frames", "5", "--scene", "duel"},
         "",
         2,
         "no such scene in the build list; did you mean Duel?",
         {},
         true,
         false,
         true},
        {"a misspelt scene name",
         {"--headless", "--frames", "5", "--scene", "Heits"},
         "",
         2,
         "did you mean Heist?",
         {},
         true,
         false,
         true},
        {"a scene name that is nothing like one",
         {"--headless", "--frames", "5", "--scene", "Zzzzzzzz"},
         "",
         2,
         "thumbduel: --scene Zzzzzzzz: no such scene in the build list (Boot, Duel",
         {},
         true,
         false,
         true},
        {"a forgotten scene name before an option",
         {"--scene", "--headless", "--frames", "5"},
         "",
         2,
         "--scene: expects a value, not the option --headless",
         {},
         true},
        {"a forgotten trace file before an option",
         {"--headless", "--trace", "--frames", "5"},
         "",
         2,
         "--trace: expects a value, not the option --frames",
         {},
         true},
        {"a negative number is still a number, out of range",
         {"--headless", "--seconds", "-1"},
         "",
         2,
         "--seconds: expected a number from 0 to 10000000, got '-1'",
         {},
         true},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::filesystem::path run = dir.Path() / ("run" + std::to_string(index++));
        const std::filesystem::path data = run / "data";
        // Only the run folder is made here, because the child starts in it. The data folder is
        // left to the game, or a refused run could not be told by its absence of files.
        std::filesystem::create_directories(run);
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--data-dir", data.string()});
        const Outcome r = Play(args, run, c.assets);
        EXPECT_EQ(r.code, c.code) << r.err;
        if (c.err.empty()) {
            EXPECT_EQ(r.err, "");
        } else {
            // Only the first line is searched, so the problem must be named at once and not after
            // other messages. Without a newline the find gives npos, and substr then takes the
            // whole text.
            EXPECT_NE(r.err.substr(0, r.err.find('\n')).find(c.err), std::string::npos) << r.err;
            if (c.oneErrLine) EXPECT_EQ(Lines(r.err), 1) << r.err;
        }
        if (c.quietOut) EXPECT_EQ(r.out, "");
        // Each search begins where the last match ended, so the lines must come in the order of
        // the table, though others may stand between them. A line that is missing leaves the
        // position alone, and the ones after it are still checked.
        size_t at = 0;
        for (const std::string& line : c.out) {
            const size_t found = r.out.find(line, at);
            EXPECT_NE(found, std::string::npos) << line << " in:\n" << r.out;
            if (found != std::string::npos) at = found + line.size();
        }
        // Skipped for the cases that open the save; a run refused earlier must not have created
        // it.
        if (c.code != 0 && !c.opensTheSave)
            EXPECT_FALSE(std::filesystem::exists(data / Engine::Stores::FileName()));
    }
}

// A headless run maps no window system, sound, controller or font library; a drawn one opens them
// as it first calls them, and still draws its text.
TEST(CommandLine, AHeadlessRunLoadsNoWindowSoundOrFontLibrary) {
    Engine::Testing::TempDir dir;
    // The loader's own record of every library it maps, one file per process.
    auto librariesOf = [&](const std::vector<std::string>& args, const std::string& name) {
        const std::filesystem::path run = dir.Path() / name;
        std::filesystem::create_directories(run);
        std::vector<std::string> all = args;
        all.insert(all.end(), {"--data-dir", (run / "data").string()});
        // Set in the test process and inherited by the child. The loader reads these when a
        // program starts, so the test itself, already running, is not traced.
        setenv("LD_DEBUG", "files", 1);
        setenv("LD_DEBUG_OUTPUT", (run / "loaded").c_str(), 1);
        const Outcome r = Play(all, run, "");
        // Cleared again so that programs started later write no such record.
        unsetenv("LD_DEBUG");
        unsetenv("LD_DEBUG_OUTPUT");
        EXPECT_EQ(r.code, 0) << r.err;
        std::string loaded;
        // The loader adds the process number to the name it is given, so the records are found by
        // how their names begin.
        for (const auto& entry : std::filesystem::directory_iterator(run))
            if (entry.path().filename().string().rfind("loaded", 0) == 0) loaded += ReadAll(entry.path());
        // A run without any record would pass every check for an unwanted library, so one that the
        // game does load has to be there first.
        EXPECT_NE(loaded.find("file=libsqlite3.so"), std::string::npos) << "the loader wrote no record";
        return loaded;
    };
    // Names without their full version, since they are matched as the beginning of what follows
    // "file=".
    const std::vector<std::string> unwanted = {"libSDL2-2.0.so", "libSDL2_ttf", "libfontconfig",
                                               "libfreetype",    "libasound",   "libpulse",
                                               "libX11",         "libwayland"};
    const std::string headless =
        librariesOf({"--headless", "--autoplay", "win", "--frames", "30"}, "headless");
    for (const std::string& library : unwanted) {
        SCOPED_TRACE(library);
        EXPECT_EQ(headless.find("file=" + library), std::string::npos);
    }
    const std::string drawn =
        librariesOf({"--screenshot", (dir.Path() / "shot.png").string(), "--screenshot-at", "0.1"}, "drawn");
    // Shows that the names searched for above do appear when the libraries are opened. The sound
    // and window system libraries are not asked for, as the run uses the dummy and offscreen
    // drivers.
    for (const char* library : {"libSDL2-2.0.so", "libSDL2_ttf", "libfontconfig"}) {
        SCOPED_TRACE(library);
        EXPECT_NE(drawn.find(std::string("file=") + library), std::string::npos);
    }
    EXPECT_TRUE(std::filesystem::is_regular_file(dir.Path() / "shot.png"));
}

}  // namespace
}  // namespace Game
