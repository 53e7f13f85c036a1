#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Service.h"
#include "engine/routine/Routine.h"

namespace Engine {

namespace detail {
// One started routine: its frames, what it waits for and whom it belongs to.
struct RoutineState {
    uint32_t generation = 0;
    uint32_t index = 0;
    bool alive = false;
    bool running = false;
    bool stopRequested = false;
    bool bound = false;
    bool ownerIsBehaviour = false;
    RoutineWait wait = RoutineWait::None;
    RoutineStop stop = RoutineStop::Never;
    int frame = 0;
    double due = 0;
    Routine::Handle root;
    std::coroutine_handle<> leaf;  // innermost nested routine, the one to resume
    RoutineRunner* runner = nullptr;
    const Component* owner = nullptr;
    Ref<const Object> ownerRef;
    RoutineHandle awaited;
    std::function<bool()> until;
};
}  // namespace detail

// The per-application routine scheduler. Routines are resumed in the order they were started,
// once per frame after Update; a routine started during the pass waits for the next one.
class RoutineRunner : public Service {
public:
    explicit RoutineRunner(Application& app);
    ~RoutineRunner() override;

    void AfterUpdate() override;

    RoutineHandle Start(Routine r, const Component* owner, RoutineStop stop);
    bool IsRunning(const RoutineHandle& h) const;
    void Stop(const RoutineHandle& h);
    int StopOwned(const Component& owner);
    size_t RunningCount() const { return static_cast<size_t>(live_); }

    static RoutineRunner* Find(uint32_t serial);
    // Where exceptions that leave this application's routines go; empty prints them.
    void SetUnobservedErrorHandler(std::function<void(std::exception_ptr)> handler) {
        handler_ = std::move(handler);
    }
    void Report(std::exception_ptr error);

    // Called by the awaiters when a routine suspends.
    void Suspend(detail::RoutineState& s, std::coroutine_handle<> leaf, detail::RoutineWait kind,
                 double amount);

private:
    static constexpr uint32_t kChunkBits = 8;
    static constexpr uint32_t kChunkSize = 1u << kChunkBits;

    detail::RoutineState& At(uint32_t i) const { return chunks_[i >> kChunkBits][i & (kChunkSize - 1)]; }
    detail::RoutineState* Resolve(const RoutineHandle& h) const;
    detail::RoutineState& Allocate();
    bool Allows(const detail::RoutineState& s) const;
    bool Ready(detail::RoutineState& s, double game, double real, int frame);
    void Resume(detail::RoutineState& s);
    void End(detail::RoutineState& s);
    void Compact();

    Application& app_;
    uint32_t serial_;
    std::function<void(std::exception_ptr)> handler_;
    std::vector<std::unique_ptr<detail::RoutineState[]>> chunks_;
    uint32_t used_ = 0;
    uint32_t nextGeneration_ = 1;
    std::vector<uint32_t> free_;
    std::vector<detail::RoutineState*> list_;
    int live_ = 0;
    int dead_ = 0;         // ended, still listed
    int endedInPass_ = 0;  // wakes routines waiting for others
    int passDepth_ = 0;
    bool shuttingDown_ = false;
};

}  // namespace Engine
