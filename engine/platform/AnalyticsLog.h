#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Service.h"

struct sqlite3;

namespace Engine {

class Application;

// One event as the publisher's services received it.
struct AnalyticsEvent {
    double time = 0;   // game clock when it was sent
    std::string kind;  // "progression" or "design"
    std::string name;  // "Level 3", "Levels:Duration:3"
    int status = 0;    // progression status (1 start, 2 complete, 3 fail); 0 for design events
    double value = 0;  // score or design value
};

// The local end of the publisher's analytics: every event is kept in the `analytics` table of
// the game's own database file (and in memory for in-memory stores) and reported to the trace.
// Nothing leaves the machine.
class AnalyticsLog : public Service {
public:
    // Events kept in memory at least (in-memory stores, a file that cannot be written): a long
    // run records without end, so the oldest half goes once twice as many have gathered.
    static constexpr size_t kKeptInMemory = 4096;

    explicit AnalyticsLog(Application& app);
    ~AnalyticsLog() override;

    void Record(const std::string& kind, const std::string& name, int status, double value);
    // Every event recorded in this store, oldest first (earlier launches included); of the events
    // only kept in memory, the recent ones.
    std::vector<AnalyticsEvent> Events();

    // Reads the events of a database file without opening the game; throws naming the file
    // when it cannot be read.
    static std::vector<AnalyticsEvent> ReadFile(const std::filesystem::path& file);

private:
    bool Open();

    Application& app_;
    sqlite3* db_ = nullptr;
    bool tried_ = false;
    bool warned_ = false;
    std::vector<AnalyticsEvent> memory_;  // in-memory stores, or a file that cannot be written
};

// Per-level figures for the analytics report.
struct LevelFigures {
    int level = 0;
    int starts = 0, completions = 0, fails = 0;
    double medianDuration = 0;  // seconds, over the completed and failed plays
};
std::vector<LevelFigures> SummariseByLevel(const std::vector<AnalyticsEvent>& events);

}  // namespace Engine
