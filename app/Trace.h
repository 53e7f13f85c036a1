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

    void Write(const std::string& event, nlohmann::json fields);
    // Flushes and says whether every line reached the file; a failed write was reported on
    // stderr once, when it happened.
    bool Complete();

private:
    void OnScene(Engine::Scene& scene);
    void Poll();
    void Unhook();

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
};

}  // namespace Game
