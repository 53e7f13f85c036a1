#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/Session.h"
#include "engine/core/Application.h"
#include "engine/data/Schema.h"
#include "tests/support/EngineTest.h"

namespace {

using nlohmann::json;

// Checks a value against the part of JSON Schema that the file schema uses; returns the first
// fault as "pointer: what", or "" when the value fits.
class Validator {
public:
    explicit Validator(const json& root) : root_(root) {}

    // Tests each keyword only if the schema node has it, and calls itself for references,
    // alternatives, items and properties. The path in at grows by "/key" or "/index" with each
    // step down, so a fault found deep inside already carries its full location.
    std::string Check(const json& v, const json& s, const std::string& at = "") const {
        if (s.contains("$ref")) {
            const std::string ref = s["$ref"];
            // Cuts off the fixed prefix: "#/$defs/component:MatchTimer" becomes
            // "component:MatchTimer". Only references of this form are understood.
            const std::string name = ref.substr(std::string("#/$defs/").size());
            if (!root_["$defs"].contains(name)) return at + ": no definition " + ref;
            // On success the check goes on, so keywords next to the reference apply too.
            if (auto e = Check(v, root_["$defs"][name], at); !e.empty()) return e;
        }
        if (s.contains("anyOf")) {
            // The alternative for the value's own "type" says most about what is wrong, then
            // the one that got deepest into the value.
            std::string best;
            bool bestTyped = false;
            size_t bestDepth = 0;
            for (const auto& alt : s["anyOf"]) {
                std::string e = Check(v, alt, at);
                if (e.empty()) return "";
                // For a value of type "MatchTimer" this picks the alternative whose reference ends
                // in ":MatchTimer". The colon is part of the comparison, so a longer name that
                // merely ends the same does not match.
                bool typed = alt.contains("$ref") && v.is_object() && v.contains("type") &&
                             v["type"].is_string() &&
                             alt["$ref"].get<std::string>().ends_with(":" + v["type"].get<std::string>());
                // The position of the first ": " is the length of the path, used as a measure of
                // depth: "/objects/0/colour: ..." gives 17, a fault at "/objects/0" only 10.
                size_t depth = e.find(": ");
                // A typed alternative beats an untyped one whatever the depth; between equals only
                // a strictly longer path wins, so on a tie the earlier one stays.
                if (best.empty() || (typed && !bestTyped) || (typed == bestTyped && depth > bestDepth)) {
                    best = e;
                    bestTyped = typed;
                    bestDepth = depth;
                }
            }
            return best;
        }
        if (s.contains("const") && v != s["const"]) return at + ": expected " + s["const"].dump();
        if (s.contains("enum")) {
            bool found = false;
            for (const auto& e : s["enum"]) found = found || e == v;
            if (!found) return at + ": " + v.dump() + " is not one of " + s["enum"].dump();
        }
        if (s.contains("type")) {
            std::vector<std::string> types;
            if (s["type"].is_array()) {
                for (const auto& t : s["type"]) types.push_back(t);
            } else {
                types.push_back(s["type"]);
            }
            bool ok = false;
            for (const auto& t : types) ok = ok || Is(v, t);
            // One fitting type of the list is enough. The value is cut to 60 characters so that a
            // large object does not flood the message.
            if (!ok) return at + ": expected " + s["type"].dump() + ", got " + v.dump().substr(0, 60);
        }
        if (v.is_number()) {
            // Both limits are inclusive: a value equal to the minimum or maximum passes.
            double d = v.get<double>();
            if (s.contains("minimum") && d < s["minimum"].get<double>()) return at + ": below the minimum";
            if (s.contains("maximum") && d > s["maximum"].get<double>()) return at + ": above the maximum";
        }
        // A search, not a full match, as JSON Schema defines it: a pattern must carry its own
        // anchors to cover the whole string.
        if (v.is_string() && s.contains("pattern") &&
            !std::regex_search(v.get<std::string>(), std::regex(s["pattern"].get<std::string>())))
            return at + ": does not match " + s["pattern"].get<std::string>();
        if (v.is_array()) {
            if (s.contains("minItems") && v.size() < s["minItems"].get<size_t>())
                return at + ": too few items";
            if (s.contains("maxItems") && v.size() > s["maxItems"].get<size_t>())
                return at + ": too many items";
            if (s.contains("items"))
                for (size_t i = 0; i < v.size(); ++i)
                    if (auto e = Check(v[i], s["items"], at + "/" + std::to_string(i)); !e.empty()) return e;
        }
        if (v.is_object()) {
            // Runs before the properties are visited, so a missing key is reported ahead of a
            // wrong value.
            if (s.contains("required"))
                for (const auto& r : s["required"])
                    if (!v.contains(r.get<std::string>())) return at + ": missing " + r.get<std::string>();
            // The library keeps object keys sorted, so the first fault is the first by key, not by
            // place in the file.
            for (auto it = v.begin(); it != v.end(); ++it) {
                const std::string path = at + "/" + it.key();
                if (s.contains("properties") && s["properties"].contains(it.key())) {
                    if (auto e = Check(it.value(), s["properties"][it.key()], path); !e.empty()) return e;
                } else if (s.contains("additionalProperties")) {
                    // Applies only to keys that properties does not name: false forbids them, a
                    // schema object checks their values, and true accepts them.
                    const json& extra = s["additionalProperties"];
                    if (extra.is_boolean() && !extra.get<bool>()) return path + ": not allowed here";
                    if (extra.is_object())
                        if (auto e = Check(it.value(), extra, path); !e.empty()) return e;
                }
            }
        }
        return "";
    }

private:
    static bool Is(const json& v, const std::string& t) {
        if (t == "object") return v.is_object();
        if (t == "array") return v.is_array();
        if (t == "string") return v.is_string();
        if (t == "boolean") return v.is_boolean();
        if (t == "null") return v.is_null();
        if (t == "number") return v.is_number();
        // A float without a fraction counts as an integer, as in JSON Schema: 3.0 passes and 3.5
        // does not.
        if (t == "integer")
            return v.is_number_integer() ||
                   (v.is_number_float() && std::floor(v.get<double>()) == v.get<double>());
        // An unknown type name fits no value, so a misspelt type in the schema shows up as a
        // fault.
        return false;
    }
    // A reference, not a copy: the schema passed in must outlive the validator.
    const json& root_;
};

// Gives each test its own application with in-memory stores and its own copy of the schema.
class FileSchema : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::ApplicationOptions o;
        o.inMemoryStores = true;
        app = std::make_unique<Engine::Application>(o);
        schema = Engine::FileSchema();
    }
    std::unique_ptr<Engine::Application> app;
    json schema;
};

TEST_F(FileSchema, EveryShippedSceneTemplateAndAssetFits) {
    Validator validator(schema);
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(Engine::ProjectAssetsDir())) {
        if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
        SCOPED_TRACE(entry.path().string());
        std::ifstream in(entry.path());
        json file = json::parse(in);
        EXPECT_EQ(validator.Check(file, schema), "");
        ++files;
    }
    // Guards against a wrong or nearly empty assets directory, where the loop would otherwise find
    // nothing to fail on.
    EXPECT_GT(files, 20);
}

TEST_F(FileSchema, KnowsTheFieldsTheirTypesDefaultsAndRejectsWhatTheLoaderRejects) {
    const json& defs = schema["$defs"];
    ASSERT_TRUE(defs.contains("component:MatchTimer"));
    const json& material = defs["asset:PhysicMaterial"]["properties"];
    EXPECT_EQ(material["frictionCombine"]["default"], "Average");
    EXPECT_EQ(material["dynamicFriction"]["x-type"], "float");

    Validator validator(schema);
    struct Case {
        const char* file;
        const char* fault;
    };
    // Pairs of a broken file and its complete fault text. The comparison is exact, so a change to
    // the wording in Check, or to the order of an enum's values, must be repeated here.
    const std::vector<Case> cases = {
        {R"({"objects": [{"id": "a", "colour": 1}]})", "/objects/0/colour: not allowed here"},
        {R"({"objects": [{"components": [{"type": "MatchTimer", "roundTime": "long"}]}]})",
         "/objects/0/components/0/roundTime: expected \"number\", got \"long\""},
        {R"({"type": "PhysicMaterial", "frictionCombine": "Loudest"})",
         "/frictionCombine: \"Loudest\" is not one of [\"Average\",\"Minimum\",\"Multiply\",\"Maximum\"]"},
        {R"({"objects": [{"layer": 32}]})", "/objects/0/layer: above the maximum"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(validator.Check(json::parse(c.file), schema), c.fault);
    }
}

}  // namespace

namespace {

std::string TextOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The bytes that differ between two texts: what stands in `b` between their common start and end.
std::pair<std::string, std::string> Difference(const std::string& a, const std::string& b) {
    size_t start = 0;
    while (start < a.size() && start < b.size() && a[start] == b[start]) ++start;
    size_t end = 0;
    while (end < a.size() - start && end < b.size() - start && a[a.size() - 1 - end] == b[b.size() - 1 - end])
        ++end;
    return {a.substr(start, a.size() - start - end), b.substr(start, b.size() - start - end)};
}

TEST_F(FileSchema, SetAndSaveChangeOneValueOfACopyOfTheDuelSceneWhichStillFits) {
    Engine::Testing::TempDir dir;
    const auto assets = dir.Path() / "assets";
    std::filesystem::copy(Engine::ProjectAssetsDir(), assets, std::filesystem::copy_options::recursive);
    const std::string scene = TextOf(assets / "scenes/Duel.json");
    const std::string level = TextOf(assets / "Levels/Level1.json");
    const char* old = std::getenv("THUMBDUEL_ASSETS");
    const std::string saved = old ? old : "";
    setenv("THUMBDUEL_ASSETS", assets.c_str(), 1);

    Game::SessionOptions o;
    o.headless = true;
    o.frames = 3;
    o.dataDir = (dir.Path() / "data").string();
    o.trace = (dir.Path() / "trace.jsonl").string();
    o.exec = {"select Opponent",      "set RandomAnimAttackPlayer.maxDelay 3",
              "select Level1",        "set LevelDuelSettings.roundTime 400",
              "set opponentSpeed -1", "save"};
    const int code = Game::RunSession(o);
    old ? setenv("THUMBDUEL_ASSETS", saved.c_str(), 1) : unsetenv("THUMBDUEL_ASSETS");
    ASSERT_EQ(code, 0);

    std::vector<std::string> outputs;
    std::ifstream trace(o.trace);
    for (std::string line; std::getline(trace, line);) {
        json e = json::parse(line);
        if (e["event"] == "exec") outputs.push_back(e["output"]);
    }
    ASSERT_EQ(outputs.size(), o.exec.size());
    EXPECT_EQ(outputs[1], "RandomAnimAttackPlayer.maxDelay = 3");
    // Values outside a field's range are refused with the loader's own words and change nothing.
    EXPECT_EQ(outputs[3],
              "Levels/Level1.json: /objects/0/components/1/roundTime: 400 is out of range (0 to 300 s)");
    EXPECT_EQ(outputs[4],
              "Levels/Level1.json: /objects/0/components/1/opponentSpeed: -1 is out of range (0 to 4)");
    EXPECT_EQ(outputs[5], "saved 1 value: scenes/Duel.json (1)");

    const std::string after = TextOf(assets / "scenes/Duel.json");
    EXPECT_EQ(Difference(scene, after), std::make_pair(std::string("2.5"), std::string("3")));
    EXPECT_EQ(TextOf(assets / "Levels/Level1.json"), level);
    Validator validator(schema);
    EXPECT_EQ(validator.Check(json::parse(after), schema), "");
}

}  // namespace
