// Feeds the game damaged input of four kinds, one case at a time, each in a child process of its
// own with a time limit:
//   assets      one file of a copy of the assets folder (not a sample scene) is mutated, then the
//               game loads what uses it (settings, the scene, a template) and plays a few frames;
//   samples     one sample scene is mutated, loaded and played;
//   saves       the save file of a fresh data folder holds mutated progress (values of the wrong
//               type or range, bytes of the file flipped), then the game boots on it and plays;
//   recordings  a recording is mutated and replayed.
// A case passes when it loads or is refused with a short message; a crash, a checker's report on
// the child's stderr (address, leak or undefined-behaviour sanitizer), a case over the time
// limit or an exception of no known kind fails the run.
//
//   fuzz_loader [--input assets|samples|saves|recordings|all] [--seed N] [--cases N] [--seconds S]
//               [--case-seconds S] [--assets DIR]
//
// With --input all the cases go round the four kinds. Prints the seed of each failing case, so
// that one can be replayed alone with --seed and --cases 1 (and the same --input).
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/Replay.h"
#include "app/Session.h"
#include "engine/core/Application.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/SceneLoader.h"
#include "engine/persist/Stores.h"
#include "src/core/SingletonData.h"

namespace {

namespace fs = std::filesystem;

// In bytes. Run fails a case whose refusal is longer: 600 still passes, 601 does not.
constexpr size_t kLongestMessage = 600;

// A file that cannot be opened gives an empty string, not an error, so a caller that picks a
// position in the result has to test for empty first.
std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Truncating matters to main, which puts the original text back after a case even when the mutated
// text was longer.
void Write(const fs::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
}

// Values that have hurt loaders: huge and non-finite numbers, paths out of the folder, long text.
const std::vector<std::string>& Specials() {
    // Each entry is pasted in as raw text, so those meant as strings bring their own quotes.
    // Several numbers sit just past a limit: 2147483648 is one above the largest 32-bit signed
    // integer and 9223372036854775808 one above the 64-bit one, while 1e308 fits a double but not
    // a float. The last entry opens 5000 arrays and closes none, which tries how deep a parser
    // recurses.
    static const std::vector<std::string> values = {"1e999",
                                                    "-1e999",
                                                    "2147483648",
                                                    "-2147483649",
                                                    "4294967296",
                                                    "1e38",
                                                    "-0",
                                                    "0",
                                                    "-1",
                                                    "1.5",
                                                    "1e308",
                                                    "9223372036854775808",
                                                    "null",
                                                    "true",
                                                    "[]",
                                                    "{}",
                                                    "\"\"",
                                                    "\"/dev/zero\"",
                                                    "\"../../../etc/passwd\"",
                                                    "\"Nope\"",
                                                    "{\"asset\": \"/dev/zero\"}",
                                                    "{\"asset\": \"..\"}",
                                                    "{\"ref\": \"nobody\"}",
                                                    "\"" + std::string(100000, 'x') + "\"",
                                                    std::string(5000, '[')};
    return values;
}

// Positions of the values a mutation may replace: numbers and strings, not keys.
std::vector<std::pair<size_t, size_t>> Tokens(const std::string& text) {
    // Each pair is a start and a length, quotes included. In {"a": -1.5, "b": "x"} the keys are
    // passed over because a colon follows them, which leaves (6, 4) for -1.5 and (17, 3) for "x".
    std::vector<std::pair<size_t, size_t>> out;
    for (size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == '"') {
            // An escape is stepped over as two characters, so an escaped quote does not end the
            // string.
            size_t j = i + 1;
            while (j < text.size() && text[j] != '"') j += text[j] == '\\' ? 2 : 1;
            size_t next = j + 1;
            while (next < text.size() && (text[next] == ' ' || text[next] == '\n')) ++next;
            // In damaged text the closing quote may be missing and j may stand at or past the end;
            // the min keeps the length inside the text. An unclosed string of three characters in
            // all thus gives length 3, not 4.
            if (next >= text.size() || text[next] != ':')
                out.emplace_back(i, std::min(j + 1, text.size()) - i);
            i = j + 1;
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            // Takes a run of number characters without checking its form, so 1e-5 is one token and
            // so is 1-2.
            size_t j = i + 1;
            while (j < text.size() &&
                   std::string_view("0123456789.eE+-").find(text[j]) != std::string_view::npos)
                ++j;
            out.emplace_back(i, j - i);
            i = j;
        } else {
            ++i;
        }
    }
    return out;
}

std::string Mutate(std::string text, std::mt19937& random) {
    // For n = 0 this returns 0 instead of building a distribution whose upper bound would wrap
    // round to the largest size_t.
    auto pick = [&](size_t n) { return n ? std::uniform_int_distribution<size_t>(0, n - 1)(random) : 0; };
    // Mostly values swapped inside a well-formed file, which reach past the parser into the
    // field readers and the game; sometimes bytes, which test the parser itself.
    const int rounds = pick(4) == 0 ? 2 : 1;
    for (int r = 0; r < rounds; ++r) {
        // Cases 0, 1 and 2 each come up one time in ten; the default takes the other seven.
        switch (pick(10)) {
            case 0:  // a flipped byte
                if (!text.empty()) text[pick(text.size())] ^= static_cast<char>(1 << pick(8));
                break;
            case 1: {  // a span cut out
                // The + 1 lets the position be the very end, which erase accepts and which also
                // keeps empty text valid. The span is 0 to 63 bytes long, so a round may change
                // nothing.
                const size_t at = pick(text.size() + 1);
                text.erase(at, pick(64));
                break;
            }
            case 2: {  // a span repeated
                const size_t at = pick(text.size() + 1);
                text.insert(at, text.substr(at, pick(64)));
                break;
            }
            default: {  // a number or string replaced by a special value
                // Found anew in each round, because an earlier round may have moved or removed the
                // positions. Text without tokens is left as it is.
                const auto tokens = Tokens(text);
                if (tokens.empty()) break;
                const auto [at, length] = tokens[pick(tokens.size())];
                text.replace(at, length, Specials()[pick(Specials().size())]);
                break;
            }
        }
    }
    return text;
}

enum class Input { Assets, Samples, Saves, Recordings };
// main walks this list to match --input and to set the order in which kinds take turns. A new kind
// has to be added here, in NameOf and in the switch of RunCase.
constexpr Input kInputs[] = {Input::Assets, Input::Samples, Input::Saves, Input::Recordings};

const char* NameOf(Input input) {
    switch (input) {
        case Input::Assets:
            return "assets";
        case Input::Samples:
            return "samples";
        case Input::Saves:
            return "saves";
        case Input::Recordings:
            return "recordings";
    }
    return "?";
}

// What a child reports through its exit code; anything else (a signal, a checker's own exit
// code) is a failure.
constexpr int kLoaded = 10, kRefused = 11, kUnknown = 12;

// The stores are set to stay in memory here; PlaySave turns that off again, since its case lies in
// a file on disk.
Engine::ApplicationOptions Headless(const fs::path& assets) {
    Engine::ApplicationOptions o;
    o.headless = true;
    o.assetsDir = assets;
    o.inMemoryStores = true;
    return o;
}

// Loads what uses `key` in a fresh game over `assets`.
void PlayFile(const fs::path& assets, const std::string& key) {
    Engine::Application app(Headless(assets));
    Zub::Core::LoadSettingsAssets(app);
    // A key that is a scene is loaded as one. Other files outside Resources/, except build.json,
    // are loaded by key into an empty scene and put into it if they are prefabs. For the rest the
    // first scene is loaded, if there is one.
    const int scene = app.SceneIndexOf(key);
    if (scene >= 0) {
        app.LoadSceneNow(scene);
    } else if (key.rfind("Resources/", 0) != 0 && key != "build.json") {
        app.CreateScene("Fuzz");
        Engine::Object* asset = app.Assets().Load(key);
        if (auto* prefab = dynamic_cast<Engine::Prefab*>(asset)) Engine::Instantiate(*prefab);
    } else if (app.SceneCount() > 0) {
        app.LoadSceneNow(0);
    }
    // Twenty steps of a thirtieth of a second, about 0.67 s of game time, so that faults which
    // show only in updates get a chance to appear.
    for (int i = 0; i < 20; ++i) app.Step(1.0f / 30.0f);
    app.Quit();
}

// Stored values as the game writes them, and what a damaged or hand-edited file may hold instead.
void WriteSave(const fs::path& folder, std::mt19937& random) {
    // Unlike the pick in Mutate this one has no guard for 0, so n must be at least 1.
    auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random); };
    {
        // The block ends the life of the stores before SQLite opens the same file below. Every key
        // in the list further down is written here first, because the damage is done with UPDATE,
        // which changes only rows that exist.
        auto stores = Engine::Stores::OpenInFolder(folder);
        auto& save = stores->Save();
        save.Save("PassedLevels", static_cast<int>(pick(12)));
        save.Save("CompletedLevelsPerSession", static_cast<int>(pick(5)));
        save.Save("ReloadsCount", 0);
        save.Save("LastSceneNumber", 1);
        save.Save("LastShuffledIndexLevels", static_cast<int>(pick(5)));
        save.Save("IsLastLevelWinLevels", pick(2) == 0);
        save.Save("OwedReward", 150.0f);
        save.Save("_seed", static_cast<int>(pick(1000)));
        stores->Settings().SetInt("Money", static_cast<int>(pick(5000)));
        stores->Settings().SetInt("Players", 1);
    }
    static const std::vector<std::string> keys = {"PassedLevels",
                                                  "CompletedLevelsPerSession",
                                                  "ReloadsCount",
                                                  "LastSceneNumber",
                                                  "LastShuffledIndexLevels",
                                                  "IsLastLevelWinLevels",
                                                  "OwedReward",
                                                  "_seed",
                                                  "Money",
                                                  "Players"};
    // These are SQL literals, not plain text: '4.7' in quotes is stored from text and 4.7 from a
    // number, x'00ff' is a blob and NULL no value at all. Quotes inside the text, as in '"4"',
    // become part of the stored value.
    static const std::vector<std::string> values = {"'2147483647'",
                                                    "'-2147483648'",
                                                    "'2147483648'",
                                                    "'-1'",
                                                    "'4.7'",
                                                    "' 4'",
                                                    "'\"4\"'",
                                                    "'true'",
                                                    "'null'",
                                                    "'[4]'",
                                                    "'{}'",
                                                    "'1e999'",
                                                    "'NaN'",
                                                    "''",
                                                    "'{\"float\": \"Infinity\"}'",
                                                    "'9'",
                                                    "'8'",
                                                    "'0'",
                                                    "2147483647",
                                                    "-2147483648",
                                                    "9223372036854775807",
                                                    "4.7",
                                                    "1e308",
                                                    "NULL",
                                                    "x'00ff'",
                                                    "'" + std::string(300, '[') + "'",
                                                    "'" + std::string(100000, 'x') + "'"};
    const fs::path file = folder / Engine::Stores::FileName();
    sqlite3* db = nullptr;
    if (sqlite3_open(file.c_str(), &db) == SQLITE_OK) {
        // One to three updates, which may hit the same key again; the later one then wins. Money
        // and Players lie in the settings table, the other keys in the save table.
        for (int n = 1 + static_cast<int>(pick(3)); n > 0; --n) {
            const std::string& key = keys[pick(keys.size())];
            const std::string table = key == "Money" || key == "Players" ? "stored_settings" : "save_store";
            const std::string sql = "UPDATE " + table + " SET value = " + values[pick(values.size())] +
                                    " WHERE key = '" + key + "'";
            sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
        }
    }
    // Runs after a failed open too: SQLite usually hands out a handle even then, and closing a
    // null one does nothing.
    sqlite3_close(db);
    // Now and then the file itself is damaged, in its header or its pages.
    if (pick(5) == 0) {
        // Has to come after the close, so that the bytes read are those SQLite has finished with.
        // One to eight single-bit flips follow, and in one of four such cases the file is also cut
        // to a length between 0 and its full size.
        std::string bytes = Read(file);
        for (int n = 1 + static_cast<int>(pick(8)); n > 0 && !bytes.empty(); --n)
            bytes[pick(bytes.size())] ^= static_cast<char>(1 << pick(8));
        if (pick(4) == 0) bytes.resize(pick(bytes.size() + 1));
        Write(file, bytes);
    }
}

void PlaySave(const fs::path& assets, const fs::path& folder) {
    Engine::ApplicationOptions o = Headless(assets);
    o.inMemoryStores = false;
    o.dataDir = folder;
    Engine::Application app(o);
    Zub::Core::LoadSettingsAssets(app);
    if (app.SceneCount() > 0) app.LoadSceneNow(0);
    // Ninety steps are three seconds of game time.
    for (int i = 0; i < 90; ++i) app.Step(1.0f / 30.0f);
    app.Quit();
}

// A short recording such as a player makes: taps, drags and keys over a few seconds.
std::string SampleRecording(std::mt19937& random) {
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    // The header's 540 by 960 screen matches the ranges picked below, so positions lie on the
    // screen until Mutate changes them.
    std::string text =
        std::string(Game::kReplayMagic) + " " + std::to_string(Game::kReplayVersion) + "\nscreen 540 960\n";
    static const char* kinds[] = {"PointerDown", "PointerMove", "PointerUp", "TouchBegin", "TouchMove",
                                  "TouchEnd",    "TouchCancel", "KeyDown",   "KeyUp"};
    int frame = 1;
    for (int n = 20 + pick(40); n > 0; --n) {
        // Adds 0 to 5, so frame numbers never go down and several events may share a frame. Kinds
        // are picked independently of each other, so a TouchEnd can come without its TouchBegin.
        frame += pick(6);
        text += std::to_string(frame) + " " + kinds[pick(9)] + " " + std::to_string(pick(4)) + " " +
                std::to_string(pick(540)) + " " + std::to_string(pick(960)) + "\n";
    }
    return text + "end\n";
}

void PlayRecording(const fs::path& assets, const fs::path& folder, const std::string& file) {
    Game::ReplaySource::Load(file);  // a refusal is the case's message
    // Set in the child process only, so neither the parent nor later cases see it.
    setenv("THUMBDUEL_ASSETS", assets.c_str(), 1);
    Game::SessionOptions o;
    o.headless = true;
    o.replay = file;
    o.frames = 180;
    o.dataDir = folder.string();
    if (Game::RunSession(o) != 0) throw std::runtime_error("the replayed session did not end cleanly");
}

// Runs one case in this (child) process and ends it with the outcome's exit code; the message
// of a refusal goes to `report`.
[[noreturn]] void RunCase(Input input, const fs::path& work, const std::string& key, unsigned caseSeed,
                          int report) {
    int code = kLoaded;
    std::string error;
    try {
        // The seed is multiplied so that the child does not simply start from the state main used
        // for this case. Nothing else feeds the generator, so the case seed alone decides the save
        // or recording made here.
        std::mt19937 random(caseSeed * 2654435761u);
        // Lies beside the work folder, not in it, so the assets stay as they were copied. It is
        // emptied at the start of a case because a child that crashes or is killed cannot clean
        // up; main removes it after the last one.
        const fs::path scratch = work.parent_path() / (work.filename().string() + "-case");
        fs::remove_all(scratch);
        fs::create_directories(scratch);
        switch (input) {
            case Input::Assets:
            case Input::Samples:
                PlayFile(work, key);
                break;
            case Input::Saves:
                WriteSave(scratch, random);
                PlaySave(work, scratch);
                break;
            case Input::Recordings: {
                const fs::path file = scratch / "case.replay";
                Write(file, Mutate(SampleRecording(random), random));
                PlayRecording(work, scratch, file.string());
                break;
            }
        }
    } catch (const std::exception& e) {
        // Whatever derives from std::exception counts as a refusal, and its text goes to the
        // parent through the report pipe. Other thrown types land in the next handler and fail the
        // case.
        code = kRefused;
        error = e.what();
    } catch (...) {
        code = kUnknown;
    }
    if (!error.empty()) {
        [[maybe_unused]] const ssize_t written = write(report, error.data(), error.size());
    }
    close(report);
    // _exit does not flush the stdio buffers, so this does. It is used in place of exit so that
    // the child does not run the exit handlers and static destructors it inherited from the
    // parent.
    std::fflush(nullptr);
    _exit(code);
}

// A non-empty failure decides the case, whatever the other fields hold. Without one, loaded tells
// a loaded case from a refused one, whose error may still be empty if the exception had no text.
struct Outcome {
    bool loaded = false;
    std::string error;    // a refusal's message
    std::string failure;  // why the case failed the run
};

// The first line of a checker's report in what the child wrote on stderr.
std::string CheckerReport(const std::string& err) {
    // Marks are tried in this order, so with several reports the earlier mark in the list wins,
    // not the earlier place in the text.
    for (const char* mark : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:",
                             "SUMMARY: UndefinedBehaviorSanitizer", "WARNING: ThreadSanitizer"}) {
        const size_t at = err.find(mark);
        if (at == std::string::npos) continue;
        // Widens the hit to its whole line, from after the previous newline, or the start of the
        // text, up to the next one, and to 300 characters at most.
        const size_t begin = err.rfind('\n', at);
        const size_t from = begin == std::string::npos ? 0 : begin + 1;
        return err.substr(from, std::min<size_t>(err.find('\n', at) - from, 300));
    }
    return "";
}

Outcome Run(Input input, const fs::path& work, const std::string& key, unsigned caseSeed, double limit) {
    Outcome out;
    int errPipe[2], reportPipe[2];
    if (pipe(errPipe) != 0 || pipe(reportPipe) != 0) {
        out.failure = "cannot make pipes";
        return out;
    }
    // Output still buffered at the fork would be copied into the child and printed twice, as the
    // child flushes its buffers before it ends.
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) {
        out.failure = "cannot fork";
        return out;
    }
    if (pid == 0) {
        close(errPipe[0]);
        close(reportPipe[0]);
        // From here on what the game and the checkers write to stderr lands in the pipe. RunCase
        // does not return, so the child never reaches the parent's code below.
        dup2(errPipe[1], STDERR_FILENO);
        close(errPipe[1]);
        RunCase(input, work, key, caseSeed, reportPipe[1]);
    }
    // The parent must give up its own write ends: while one is open, read would not report the end
    // of the data after the child exits.
    close(errPipe[1]);
    close(reportPipe[1]);
    std::string err, report;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(limit);
    bool timedOut = false;
    int* ends[2] = {&errPipe[0], &reportPipe[0]};
    std::string* into[2] = {&err, &report};
    // Both pipes are drained together. Reading one to its end first could leave the child blocked
    // on the other once that was full.
    while (errPipe[0] >= 0 || reportPipe[0] >= 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            timedOut = true;
            break;
        }
        pollfd fds[2] = {{errPipe[0], POLLIN, 0}, {reportPipe[0], POLLIN, 0}};
        // Waits at most a second at a time. A timeout or an interrupted call goes back to the
        // deadline test above.
        if (poll(fds, 2, static_cast<int>(std::min<long long>(left.count(), 1000))) <= 0) continue;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buffer[65536];
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            // End of data or an error closes this end and sets it to -1. poll skips negative
            // descriptors, and the loop ends when both are -1.
            if (n <= 0) {
                close(fds[i].fd);
                *ends[i] = -1;
            } else if (into[i]->size() < (size_t{4} << 20)) {  // a runaway child cannot fill our memory
                // Past 4 MiB the data is still read but thrown away, so the child can go on
                // writing without blocking.
                into[i]->append(buffer, static_cast<size_t>(n));
            }
        }
    }
    if (timedOut) kill(pid, SIGKILL);
    if (errPipe[0] >= 0) close(errPipe[0]);
    if (reportPipe[0] >= 0) close(reportPipe[0]);
    int status = 0;
    // Collects the child after a kill as well, so that no zombie process stays behind from case to
    // case.
    waitpid(pid, &status, 0);
    // Looked at before the exit status, because the undefined-behaviour sanitizer can report and
    // let the program go on, so a child may have a report and still exit with kLoaded. A report
    // also says more than a bare signal or timeout.
    if (const std::string checker = CheckerReport(err); !checker.empty()) {
        out.failure = checker;
    } else if (timedOut) {
        char text[64];
        std::snprintf(text, sizeof text, "took longer than %.0f s", limit);
        out.failure = text;
    } else if (WIFSIGNALED(status)) {
        out.failure = "crashed with signal " + std::to_string(WTERMSIG(status));
    } else if (!WIFEXITED(status) || (WEXITSTATUS(status) != kLoaded && WEXITSTATUS(status) != kRefused)) {
        out.failure =
            WIFEXITED(status) && WEXITSTATUS(status) == kUnknown
                ? std::string("an exception of no known kind")
                : "exited with code " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    } else if (report.size() > kLongestMessage) {
        out.failure = "a message of " + std::to_string(report.size()) + " characters";
    } else {
        out.loaded = WEXITSTATUS(status) == kLoaded;
        out.error = report;
    }
    return out;
}

// Expects a key relative to the assets folder with forward slashes, as main makes them. Searching
// backwards from position 0 tests the prefix only.
bool IsSample(const std::string& key) { return key.rfind("scenes/samples/", 0) == 0; }

}  // namespace

int main(int argc, char** argv) {
    unsigned seed = 1;
    long cases = 300;
    double seconds = 60;
    double caseSeconds = 10;
    std::string inputName = "all";
    fs::path source = Engine::ProjectAssetsDir();
    // Options come in pairs of name and value. A last name without a value is not looked at here;
    // the odd count is refused below.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--seed")
            seed = static_cast<unsigned>(std::strtoul(argv[i + 1], nullptr, 10));
        else if (option == "--cases")
            cases = std::strtol(argv[i + 1], nullptr, 10);
        else if (option == "--seconds")
            seconds = std::strtod(argv[i + 1], nullptr);
        else if (option == "--case-seconds")
            caseSeconds = std::strtod(argv[i + 1], nullptr);
        else if (option == "--input")
            inputName = argv[i + 1];
        else if (option == "--assets")
            source = argv[i + 1];
        else {
            std::fprintf(stderr, "fuzz_loader: unknown option %s\n", option.c_str());
            return 2;
        }
    }
    std::vector<Input> inputs;
    for (Input input : kInputs)
        if (inputName == "all" || inputName == NameOf(input)) inputs.push_back(input);
    // An unknown --input name leaves the list empty. Written as !(x > 0), the test refuses NaN as
    // well as zero and negative limits.
    if ((argc - 1) % 2 || inputs.empty() || !(caseSeconds > 0)) {
        std::fprintf(
            stderr,
            "usage: fuzz_loader [--input assets|samples|saves|recordings|all] [--seed N] [--cases N] "
            "[--seconds S] [--case-seconds S] [--assets DIR]\n");
        return 2;
    }

    // The process id keeps runs at the same time apart. Mutations are written to this copy, never
    // to the source folder.
    const fs::path work = fs::temp_directory_path() / ("thumbduel-fuzz-" + std::to_string(getpid()));
    fs::remove_all(work);
    fs::copy(source, work, fs::copy_options::recursive);
    std::vector<std::string> assetFiles, sampleFiles;
    for (const auto& e : fs::recursive_directory_iterator(work))
        if (e.is_regular_file() && e.path().extension() == ".json") {
            const std::string key = fs::relative(e.path(), work).generic_string();
            (IsSample(key) ? sampleFiles : assetFiles).push_back(key);
        }
    // Directory order is unspecified, so without sorting the same seed could pick different files
    // on another machine or run.
    std::sort(assetFiles.begin(), assetFiles.end());
    std::sort(sampleFiles.begin(), sampleFiles.end());
    if (assetFiles.empty()) {
        std::fprintf(stderr, "fuzz_loader: no JSON files in %s\n", source.c_str());
        return 2;
    }
    // Keeps the samples kind usable with an assets folder that has no sample scenes, and keeps the
    // pick below from an empty list.
    if (sampleFiles.empty()) sampleFiles = assetFiles;

    const bool verbose = std::getenv("FUZZ_VERBOSE") != nullptr;
    const auto start = std::chrono::steady_clock::now();
    long run = 0, loaded = 0, refused = 0, failed = 0;
    double slowest = 0;
    std::vector<std::string> failures;
    for (long c = 0; c < cases; ++c) {
        // Checked only between cases, so a case that has begun is finished even when the time is
        // up.
        if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() > seconds) break;
        // With --seed 5 and all four kinds, case 3 gets seed 8 and, as 3 % 4 is 3, the kind
        // recordings.
        const unsigned caseSeed = seed + static_cast<unsigned>(c);
        const Input input = inputs[static_cast<size_t>(c) % inputs.size()];
        std::mt19937 random(caseSeed);
        const std::vector<std::string>& files = input == Input::Samples ? sampleFiles : assetFiles;
        const bool mutatesAFile = input == Input::Assets || input == Input::Samples;
        const std::string key =
            mutatesAFile ? files[std::uniform_int_distribution<size_t>(0, files.size() - 1)(random)] : "";
        const std::string original = mutatesAFile ? Read(work / key) : "";
        if (mutatesAFile) Write(work / key, Mutate(original, random));
        const auto caseStart = std::chrono::steady_clock::now();
        const Outcome out = Run(input, work, key, caseSeed, caseSeconds);
        slowest = std::max(
            slowest, std::chrono::duration<double>(std::chrono::steady_clock::now() - caseStart).count());
        // Put back before the next case, so that each case sees one damaged file at most.
        if (mutatesAFile) Write(work / key, original);
        ++run;
        const std::string what = std::string(NameOf(input)) + (key.empty() ? "" : " " + key);
        if (verbose)
            std::printf("seed %u %s: %s\n", caseSeed, what.c_str(),
                        !out.failure.empty() ? out.failure.c_str()
                        : out.loaded         ? "loaded"
                                             : out.error.c_str());
        if (!out.failure.empty()) {
            ++failed;
            failures.push_back("seed " + std::to_string(caseSeed) + " (" + what + "): " + out.failure);
        } else if (out.loaded) {
            ++loaded;
        } else {
            ++refused;
        }
    }
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    fs::remove_all(work);
    fs::remove_all(work.parent_path() / (work.filename().string() + "-case"));
    std::string kinds;
    for (Input input : inputs) kinds += std::string(kinds.empty() ? "" : ", ") + NameOf(input);
    std::printf(
        "fuzz_loader: %ld cases (%s) from seed %u in %.1f s, the slowest %.2f s: %ld loaded, %ld refused "
        "cleanly, "
        "%ld failed\n",
        run, kinds.c_str(), seed, took, slowest, loaded, refused, failed);
    for (const auto& f : failures) std::printf("  %s\n", f.c_str());
    // Exit code 1 means that a case failed; 2 is kept for bad options or a folder without JSON
    // files.
    return failed ? 1 : 0;
}
