// Feeds the loader damaged copies of the shipped assets: one file of a copy of the assets folder
// is mutated per case, then the game loads what uses it (settings, the scene, a template) and
// plays a few frames. A case passes when it loads or is refused with a short message; a crash,
// a sanitizer report, a hang or an exception of no known kind fails the run.
//
//   fuzz_loader [--seed N] [--cases N] [--seconds S] [--assets DIR]
//
// Prints the seed of each failing case, so that one can be replayed alone with --seed and
// --cases 1.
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

#include "engine/core/Application.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/SceneLoader.h"
#include "src/core/SingletonData.h"

namespace {

namespace fs = std::filesystem;

constexpr size_t kLongestMessage = 600;

std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void Write(const fs::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
}

// Values that have hurt loaders: huge and non-finite numbers, paths out of the folder, long text.
const std::vector<std::string>& Specials() {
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
    std::vector<std::pair<size_t, size_t>> out;
    for (size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == '"') {
            size_t j = i + 1;
            while (j < text.size() && text[j] != '"') j += text[j] == '\\' ? 2 : 1;
            size_t next = j + 1;
            while (next < text.size() && (text[next] == ' ' || text[next] == '\n')) ++next;
            if (next >= text.size() || text[next] != ':')
                out.emplace_back(i, std::min(j + 1, text.size()) - i);
            i = j + 1;
        } else if (c == '-' || (c >= '0' && c <= '9')) {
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
    auto pick = [&](size_t n) { return n ? std::uniform_int_distribution<size_t>(0, n - 1)(random) : 0; };
    // Mostly values swapped inside a well-formed file, which reach past the parser into the
    // field readers and the game; sometimes bytes, which test the parser itself.
    const int rounds = pick(4) == 0 ? 2 : 1;
    for (int r = 0; r < rounds; ++r) {
        switch (pick(10)) {
            case 0:  // a flipped byte
                if (!text.empty()) text[pick(text.size())] ^= static_cast<char>(1 << pick(8));
                break;
            case 1: {  // a span cut out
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

struct Outcome {
    bool loaded = false;
    std::string error;  // empty when the case loaded and played
    bool unknown = false;
};

// Loads what uses `key` in a fresh game over `assets`.
Outcome Run(const fs::path& assets, const std::string& key) {
    Outcome out;
    try {
        Engine::ApplicationOptions o;
        o.headless = true;
        o.assetsDir = assets;
        o.inMemoryStores = true;
        Engine::Application app(o);
        try {
            Zub::Core::LoadSettingsAssets(app);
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
            for (int i = 0; i < 20; ++i) app.Step(1.0f / 30.0f);
            app.Quit();
            out.loaded = true;
        } catch (const std::exception& e) {
            out.error = e.what();
        }
    } catch (const std::exception& e) {
        out.error = e.what();
    } catch (...) {
        out.unknown = true;
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    unsigned seed = 1;
    long cases = 300;
    double seconds = 60;
    fs::path source = Engine::ProjectAssetsDir();
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--seed")
            seed = static_cast<unsigned>(std::strtoul(argv[i + 1], nullptr, 10));
        else if (option == "--cases")
            cases = std::strtol(argv[i + 1], nullptr, 10);
        else if (option == "--seconds")
            seconds = std::strtod(argv[i + 1], nullptr);
        else if (option == "--assets")
            source = argv[i + 1];
        else {
            std::fprintf(stderr, "fuzz_loader: unknown option %s\n", option.c_str());
            return 2;
        }
    }
    if ((argc - 1) % 2) {
        std::fprintf(stderr, "usage: fuzz_loader [--seed N] [--cases N] [--seconds S] [--assets DIR]\n");
        return 2;
    }

    const fs::path work = fs::temp_directory_path() / ("thumbduel-fuzz-" + std::to_string(getpid()));
    fs::remove_all(work);
    fs::copy(source, work, fs::copy_options::recursive);
    std::vector<std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(work))
        if (e.is_regular_file() && e.path().extension() == ".json")
            files.push_back(fs::relative(e.path(), work).generic_string());
    std::sort(files.begin(), files.end());
    if (files.empty()) {
        std::fprintf(stderr, "fuzz_loader: no JSON files in %s\n", source.c_str());
        return 2;
    }

    // The game's own reports (a level template that fails, a sound device) would drown the summary.
    std::fflush(stderr);
    const bool verbose = std::getenv("FUZZ_VERBOSE") != nullptr;
    if (!verbose) (void)std::freopen("/dev/null", "w", stderr);

    const auto start = std::chrono::steady_clock::now();
    long run = 0, loaded = 0, refused = 0, failed = 0;
    std::vector<std::string> failures;
    for (long c = 0; c < cases; ++c) {
        if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() > seconds) break;
        const unsigned caseSeed = seed + static_cast<unsigned>(c);
        std::mt19937 random(caseSeed);
        const std::string& key = files[std::uniform_int_distribution<size_t>(0, files.size() - 1)(random)];
        const std::string original = Read(work / key);
        Write(work / key, Mutate(original, random));
        const Outcome out = Run(work, key);
        Write(work / key, original);
        ++run;
        if (verbose)
            std::printf("seed %u %s: %s\n", caseSeed, key.c_str(), out.loaded ? "loaded" : out.error.c_str());
        if (out.unknown) {
            ++failed;
            failures.push_back("seed " + std::to_string(caseSeed) + " (" + key +
                               "): an exception of no known kind");
        } else if (out.error.size() > kLongestMessage) {
            ++failed;
            failures.push_back("seed " + std::to_string(caseSeed) + " (" + key + "): a message of " +
                               std::to_string(out.error.size()) + " characters");
        } else if (out.loaded) {
            ++loaded;
        } else {
            ++refused;
        }
    }
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    fs::remove_all(work);
    std::printf(
        "fuzz_loader: %ld cases from seed %u in %.1f s: %ld loaded, %ld refused cleanly, %ld failed\n", run,
        seed, took, loaded, refused, failed);
    for (const auto& f : failures) std::printf("  %s\n", f.c_str());
    return failed ? 1 : 0;
}
