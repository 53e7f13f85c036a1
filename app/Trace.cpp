/*
 * Turns what happens in the running game into JSON lines and, on request, into short summary lines
 * for a person. Scene loads, reports, level builds, money and countdowns arrive through
 * subscriptions, while state pushes, round changes and label texts are found by Poll, which
 * compares the scene with what it saw last. Both routes end in Write, which feeds Summarise first
 * and the output second. OnScene points the remembered references and counters at a new scene, so
 * it has to run before Poll reads that scene.
 */
#include "app/Trace.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "app/Session.h"
#include "engine/core/Application.h"
#include "engine/data/Registry.h"
#include "engine/ui/Text.h"
#include "engine/ui/WorldText.h"
#include "src/core/GameState.h"
#include "src/core/GameStateMachine.h"
#include "src/match/EnemyFightSystem.h"
#include "src/match/MatchSystem.h"
#include "src/match/TwoPlayerMode.h"
#include "src/progression/GameProgressionDatabase.h"
#include "src/progression/LevelsSwitcher.h"

namespace Game {

namespace {
// A stream that cannot be examined counts as not regular, which makes the constructor choose
// flushing after every line.
bool IsRegularFile(std::FILE* f) {
    struct stat st {};
    return fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode);
}
}  // namespace

// The output is opened before any handler is connected, so a failed open throws with nothing
// subscribed. The handlers capture `this`, so the object has to stay at one address while they are
// connected.
Trace::Trace(Engine::Application& app, const std::string& path)
    : app_(app), path_(path == kStdoutName ? "-" : path) {
    if (path.empty()) {
        out_ = nullptr;
    } else if (path == "-" || path == kStdoutName) {
        out_ = stdout;
    } else {
        out_ = std::fopen(path.c_str(), "w");
        if (!out_) throw std::runtime_error("cannot write the trace to " + path);
        // Set only for a file opened here, so the destructor leaves stdout open.
        ownsFile_ = true;
    }
    // A reader at the other end of a pipe or terminal sees each line as it happens; a file is
    // flushed at every state push and at the end.
    flushEveryLine_ = out_ && !IsRegularFile(out_);
    sceneId_ = app.SceneLoaded.Connect([this](Engine::Scene& s) { OnScene(s); });
    reportId_ = app.Reported.Connect(
        [this](const std::string& kind, const nlohmann::json& fields) { Write(kind, fields); });
    levelId_ = Zub::Gameplay::LevelsSwitcher::LevelBuilt.In(app).Connect(
        [this](int index, const std::string& templ) {
            Write("level", {{"index", index}, {"template", templ}});
        });
    moneyId_ = Zub::Databases::GameProgressionDatabase::AnyMoneyChanged.In(app).Connect([this](float value) {
        Write("money", {{"value", value}});
    });
    // A scene that was already active before the handler was connected is taken up by hand.
    if (app.HasActiveScene()) OnScene(app.ActiveScene());
}

// A result still waiting is printed first, as nothing would print it later. The subscriptions are
// dropped before the file is closed, so no handler writes to a closed stream.
Trace::~Trace() {
    if (summary_) PrintResult();
    sceneId_.Reset();
    reportId_.Reset();
    levelId_.Reset();
    moneyId_.Reset();
    Unhook();
    if (out_) std::fflush(out_);
    if (ownsFile_) std::fclose(out_);
}

// Summarise runs ahead of the output test, so the summary works even with an empty path.
void Trace::Write(const std::string& event, nlohmann::json fields) {
    if (summary_) Summarise(event, fields);
    if (!out_) return;
    nlohmann::json line = {{"frame", app_.FrameCount()}, {"time", app_.Time()}, {"event", event}};
    // Fields are copied over the common keys, so a field named frame, time or event would replace
    // the value set above.
    for (auto it = fields.begin(); it != fields.end(); ++it) line[it.key()] = it.value();
    std::fputs((line.dump() + "\n").c_str(), out_);
    if (flushEveryLine_ || event == "state") std::fflush(out_);
    Check();
}

// Needs a non-null out_, which both callers test first. The stream's error flag stays set after a
// failure, so failed_ limits the message to one.
void Trace::Check() {
    if (failed_ || !std::ferror(out_)) return;
    failed_ = true;
    // A full disk or a closed reader: the trace is incomplete from here, which its reader must know.
    std::fprintf(stderr, "thumbduel: cannot write the trace to %s: %s; the trace is incomplete\n",
                 path_.c_str(), std::strerror(errno ? errno : EIO));
    std::fflush(stderr);
}

// Buffered lines may fail only when they are pushed out, so the flush comes before the check.
// Without an output no line can be lost, and the answer is true.
bool Trace::Complete() {
    if (summary_) PrintResult();
    if (!out_) return true;
    std::fflush(out_);
    Check();
    return !failed_;
}

void Trace::OnScene(Engine::Scene& scene) {
    if (summary_) {
        // A waiting result belongs to the scene being left, so it goes out before the name, level
        // and scores are replaced.
        PrintResult();
        sceneName_ = scene.Name();
        auto* db = scene.FindFirst<Zub::Databases::GameProgressionDatabase>(true);
        levelNumber_ = db ? Zub::Databases::GameProgressionDatabase::LevelNumber(db) : 0;
        if (db) money_ = db->Money.Value();
        twoPlayers_ = scene.FindFirst<TwoPlayerMode>(true);
        player_ = enemy_ = 0;
    }
    Write("scene", {{"name", scene.Name()}});
    statesSeen_ = 0;
    machine_ = scene.FindFirst<Zub::Core::GameStateMachine>(true);
    match_ = scene.FindFirst<MatchSystem>(true);
    // Zero tells Poll that it has no scores to compare with yet. Clearing the labels makes the new
    // scene's texts count as unseen.
    lastRound_ = 0;
    labels_.clear();
    Unhook();
    for (EnemyFightSystem* r : scene.FindAll<EnemyFightSystem>(true)) {
        refereeHooks_.push_back(r->CountdownStarted.Connect([this] {
            Write("countdown", {{"what", "started"}});
        }));
        refereeHooks_.push_back(r->CountdownFinished.Connect([this] {
            Write("countdown", {{"what", "finished"}});
        }));
        refereeHooks_.push_back(r->RoundSuccess.Connect([this] {
            Write("countdown", {{"what", "decided"}, {"winner", "player"}});
        }));
        refereeHooks_.push_back(r->RoundFailure.Connect([this] {
            Write("countdown", {{"what", "decided"}, {"winner", "enemy"}});
        }));
    }
}

void Trace::Unhook() { refereeHooks_.clear(); }

// Runs only while summary_ is set. Score, coins and reward come in separate events, so they are
// kept in members until PrintResult joins them in one line.
void Trace::Summarise(const std::string& event, const nlohmann::json& fields) {
    const std::string where = levelNumber_ > 0 ? "level " + std::to_string(levelNumber_) : sceneName_;
    if (event == "round") {
        player_ = fields.value("player", 0);
        enemy_ = fields.value("enemy", 0);
        const std::string result = fields.value("result", "");
        const auto* two = dynamic_cast<TwoPlayerMode*>(twoPlayers_.Get());
        const bool sides = two && two->IsTwoPlayers();
        const char* said = result == "win"    ? (sides ? "left" : "won")
                           : result == "lose" ? (sides ? "right" : "lost")
                                              : "draw";
        std::fprintf(summary_, "%s, round %d: %s (%d-%d)\n", where.c_str(), fields.value("round", 0), said,
                     player_, enemy_);
    } else if (event == "state") {
        const std::string kind = fields.value("kind", "");
        if (kind == "WinState" || kind == "LoseState" || kind == "DrawState") {
            // An earlier result that is still waiting must go out before the new one takes its
            // place.
            PrintResult();
            pendingResult_ = kind;
            pendingReward_ = 0;
        }
    } else if (event == "money") {
        money_ = fields.value("value", money_);
    } else if (event == "reward") {
        pendingReward_ += fields.value("amount", 0.0f);
        if (pendingResult_ == "WinState") PrintResult();
    }
    std::fflush(summary_);
}

// A result is printed once its round has been scored: when the reward arrives, the next scene
// loads or the run ends; a loss or a draw pays nothing, so it goes out after the frame.
void Trace::PrintResult() {
    // Clearing pendingResult_ at the end makes repeated calls harmless. With level 3, a WinState,
    // scores 2 and 1, a reward of 50 and 150 coins, the line reads "level 3: WON 2-1, +50 coins
    // (150 in all)".
    if (pendingResult_.empty()) return;
    const std::string where = levelNumber_ > 0 ? "level " + std::to_string(levelNumber_) : sceneName_;
    const auto* two = dynamic_cast<TwoPlayerMode*>(twoPlayers_.Get());
    const bool sides = two && two->IsTwoPlayers();
    const char* outcome = pendingResult_ == "WinState"    ? (sides ? "LEFT WINS" : "WON")
                          : pendingResult_ == "LoseState" ? (sides ? "RIGHT WINS" : "LOST")
                                                          : "DRAW";
    if (match_.Get()) {
        std::fprintf(summary_, "%s: %s %d-%d", where.c_str(), outcome, player_, enemy_);
    } else {
        std::fprintf(summary_, "%s: %s", where.c_str(), outcome);
    }
    if (pendingReward_ > 0)
        std::fprintf(summary_, ", +%.0f coins (%.0f in all)\n", pendingReward_, money_);
    else
        std::fprintf(summary_, ", %.0f coins\n", money_);
    std::fflush(summary_);
    pendingResult_.clear();
    pendingReward_ = 0;
}

void Trace::AfterFrame() { Poll(); }

void Trace::Poll() {
    if (!app_.HasActiveScene()) return;
    Engine::Scene& scene = app_.ActiveScene();
    if (auto* m = dynamic_cast<Zub::Core::GameStateMachine*>(machine_.Get())) {
        const auto& states = m->StatesForEditor();
        // The index lets several pushes within one frame be written in order: with 2 seen and 4 in
        // the list, entries 2 and 3 are written.
        for (; statesSeen_ < states.size(); ++statesSeen_) {
            const auto& s = *states[statesSeen_];
            std::string kind = Engine::ShortTypeName(Engine::TypeDisplayName(typeid(s)));
            Write("state", {{"kind", kind}});
            if (kind == "WinState" || kind == "LoseState" || kind == "DrawState") {
                // Counted here and not in Summarise, so the session's stop conditions work without
                // a trace or summary.
                ++levelsEnded_;
                lastFinish_ = kind;
            }
        }
    }
    if (auto* match = dynamic_cast<MatchSystem*>(match_.Get())) {
        // The first look only stores a baseline, so joining a match writes no round.
        if (lastRound_ == 0) {
            lastRound_ = match->currentRound;
            lastPlayer_ = match->playerScore;
            lastEnemy_ = match->enemyScore;
        } else if (match->currentRound != lastRound_) {
            // The winner is whoever's score grew since the baseline: from 1-0 to 1-1 gives "lose".
            // The event carries lastRound_, the round just ended, because currentRound has already
            // moved on.
            std::string result = match->playerScore > lastPlayer_ ? "win"
                                 : match->enemyScore > lastEnemy_ ? "lose"
                                                                  : "draw";
            Write("round", {{"result", result},
                            {"round", lastRound_},
                            {"player", match->playerScore},
                            {"enemy", match->enemyScore}});
            lastRound_ = match->currentRound;
            lastPlayer_ = match->playerScore;
            lastEnemy_ = match->enemyScore;
        }
    }
    // Stands after the round check because the final state and the last score can show up in the
    // same frame; printed earlier, the line would carry the old score. A win keeps waiting for its
    // reward.
    if (summary_ && !pendingResult_.empty() && pendingResult_ != "WinState") PrintResult();
    auto report = [&](Engine::Component* c, const std::string& text) {
        auto& seen = labels_[c->InstanceId()];
        // A new entry starts with a single NUL character rather than an empty string, so a label
        // whose first text is empty is still written once.
        if (!seen.first) seen = {Engine::Ref<Engine::Object>(c), std::string(1, '\0')};
        if (seen.second != text) {
            seen.second = text;
            Write("text", {{"label", c->GameObject().Name()}, {"text", text}});
        }
    };
    for (Engine::Text* t : scene.FindAll<Engine::Text>()) report(t, t->text);
    for (Engine::WorldText* t : scene.FindAll<Engine::WorldText>()) report(t, t->text);
}

}  // namespace Game
