#pragma once
#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace Engine {
class Application;
class Scene;
}  // namespace Engine

namespace Game {

// Writes what happens in the game as one JSON object per line, each with the frame, the game
// clock and the kind of event. Pushes, rounds, labels and money are read after every frame, so
// the trace never changes what the game does.
class Trace {
public:
    // An empty path keeps the counters without writing anything.
    Trace(Engine::Application& app, const std::string& path);
    ~Trace();
    Trace(const Trace&) = delete;
    Trace& operator=(const Trace&) = delete;

    // Reads the game's state after a frame and writes what changed.
    void AfterFrame();

    // Counters the session reads for its stop conditions.
    int LevelsEnded() const { return levelsEnded_; }
    const std::string& LastFinish() const { return lastFinish_; }

    // Prints a line per round and per level result (level, score, coins) to `out` as well.
    void PrintSummary(std::FILE* out) { summary_ = out; }

    void Write(const std::string& event, nlohmann::json fields);
    // Flushes and says whether every line reached the file; a failed write was reported on
    // stderr once, when it happened.
    bool Complete();

private:
    void OnScene(Engine::Scene& scene);
    void Poll();
    void Unhook();
    void Summarise(const std::string& event, const nlohmann::json& fields);
    void PrintResult();

    Engine::Application& app_;
    std::FILE* out_ = nullptr;
    bool ownsFile_ = false;
    bool flushEveryLine_ = false;
    std::string path_;
    bool failed_ = false;
    void Check();
    Engine::Subscription sceneId_;
    Engine::Subscription reportId_;
    Engine::Subscription levelId_;
    Engine::Subscription moneyId_;
    std::vector<Engine::Subscription> refereeHooks_;
    size_t statesSeen_ = 0;
    Engine::Ref<Engine::Object> machine_;
    Engine::Ref<Engine::Object> match_;
    int lastRound_ = 0, lastPlayer_ = 0, lastEnemy_ = 0;
    std::map<uint64_t, std::pair<Engine::Ref<Engine::Object>, std::string>> labels_;
    int levelsEnded_ = 0;
    std::string lastFinish_;

    std::FILE* summary_ = nullptr;
    // What the summary lines name: the level (0 for a scene that is not one), the score and the
    // coins; a won level's line waits for its reward.
    std::string sceneName_;
    int levelNumber_ = 0;
    Engine::Ref<Engine::Object> twoPlayers_;
    int player_ = 0, enemy_ = 0;
    float money_ = 0;
    std::string pendingResult_;
    float pendingReward_ = 0;
};

}  // namespace Game
