/*
 * Runs the coroutines of one application from start to end. Start runs a routine up to its first
 * wait, where an awaiter calls Suspend to note in the routine's state what it waits for;
 * AfterUpdate later asks Ready and calls Resume. Nested routines share one state, whose leaf is
 * the coroutine to resume and whose root is the frame to destroy. Handles carry a runner serial, a
 * slot index and a generation, so stale ones resolve to nothing. Ended routines stay listed until
 * Compact, since routines can start and stop others while the list is being walked.
 */
#include "engine/routine/RoutineRunner.h"

#include <algorithm>
#include <iostream>

#include "engine/core/Application.h"
#include "engine/core/Component.h"
#include "engine/core/LiveRegistry.h"
#include "engine/core/SceneObject.h"

namespace Engine {

using detail::RoutineState;
using detail::RoutineWait;

ENGINE_REGISTER_SERVICE(RoutineRunner);

namespace {

// Float frame times do not sum to round numbers: 50 steps of 0.02f fall just short of one second.
constexpr double kTimeEpsilon = 1e-5;

void PrintError(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        std::cerr << "Unobserved error in a routine: " << e.what() << std::endl;
    } catch (...) {
        std::cerr << "Unobserved error in a routine (not a std::exception)" << std::endl;
    }
}

// A component's routines run in the application of its scene.
RoutineRunner& RunnerOf(const Component& owner) {
    return Application::Of(owner.GetScene()).Get<RoutineRunner>();
}

}  // namespace

// --- awaiters ----------------------------------------------------------------------------------

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    // A nested routine that finishes hands control straight back to the one awaiting it. A root
    // has no continuation, so control returns to Resume; its frame stays suspended at the final
    // point, where Resume can still test done() and read the error.
    promise_type& p = h.promise();
    if (p.continuation) {
        p.state->leaf = p.continuation;
        return p.continuation;
    }
    return std::noop_coroutine();
}

std::coroutine_handle<> Routine::NestedAwaiter::await_suspend(Handle parent) noexcept {
    RoutineState* s = parent.promise().state;
    // The child takes over the parent's state, so a wait at any depth suspends the whole chain and
    // Stop ends it as one.
    child.promise().state = s;
    child.promise().continuation = parent;
    s->leaf = child;
    return child;
}

void detail::WaitAwaiter::await_suspend(Routine::Handle h) const noexcept {
    RoutineState* s = h.promise().state;
    s->runner->Suspend(*s, h, kind, amount);
}

void detail::UntilAwaiter::await_suspend(Routine::Handle h) noexcept {
    RoutineState* s = h.promise().state;
    s->until = std::move(condition);
    s->runner->Suspend(*s, h, RoutineWait::Until, 0);
}

void detail::HandleAwaiter::await_suspend(Routine::Handle h) const noexcept {
    RoutineState* s = h.promise().state;
    s->awaited = target;
    s->runner->Suspend(*s, h, RoutineWait::Routine, 0);
}

// --- handles and free functions ----------------------------------------------------------------

bool RoutineHandle::IsRunning() const {
    RoutineRunner* r = RoutineRunner::Find(runner_);
    return r && r->IsRunning(*this);
}

void RoutineHandle::Stop() const {
    if (RoutineRunner* r = RoutineRunner::Find(runner_)) r->Stop(*this);
}

RoutineHandle StartRoutine(Routine r) {
    return Application::Current().Get<RoutineRunner>().Start(std::move(r), nullptr, RoutineStop::Never);
}

RoutineHandle StartRoutine(Component& owner, Routine r, RoutineStop stop) {
    return RunnerOf(owner).Start(std::move(r), &owner, stop);
}

int StopRoutines(const Component& owner) { return RunnerOf(owner).StopOwned(owner); }

void SetUnobservedErrorHandler(std::function<void(std::exception_ptr)> handler) {
    Application::Current().Get<RoutineRunner>().SetUnobservedErrorHandler(std::move(handler));
}

// --- the runner --------------------------------------------------------------------------------

RoutineRunner::RoutineRunner(Application& app) : app_(app), serial_(LiveRegistry<RoutineRunner>::Add(this)) {}

RoutineRunner::~RoutineRunner() {
    // Set before any frame goes, so that a routine started by a local's destructor is destroyed in
    // Start instead of run.
    shuttingDown_ = true;
    // The application goes away with its routines; their frames' locals are destroyed here.
    for (size_t i = 0; i < list_.size(); ++i)
        if (list_[i]->alive) End(*list_[i]);
    LiveRegistry<RoutineRunner>::Remove(this);
}

RoutineRunner* RoutineRunner::Find(uint32_t serial) { return LiveRegistry<RoutineRunner>::Find(serial); }

void RoutineRunner::Report(std::exception_ptr error) {
    if (!handler_) {
        PrintError(error);
        return;
    }
    try {
        // A copy: the handler may replace itself.
        auto handler = handler_;
        handler(error);
    } catch (...) {
        // A failing handler must not take the other routines down with it.
        PrintError(std::current_exception());
    }
}

RoutineState* RoutineRunner::Resolve(const RoutineHandle& h) const {
    if (h.runner_ != serial_ || h.index_ >= used_) return nullptr;
    RoutineState& s = At(h.index_);
    return s.alive && s.generation == h.generation_ ? &s : nullptr;
}

bool RoutineRunner::IsRunning(const RoutineHandle& h) const {
    RoutineState* s = Resolve(h);
    return s && !s->stopRequested;
}

RoutineState& RoutineRunner::Allocate() {
    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        // Chunks hold 256 states each and do not move, so pointers to states kept in promises and
        // in list_ stay valid as more are added. Index 300, for example, is slot 44 of chunk 1.
        if (used_ == chunks_.size() * kChunkSize)
            chunks_.push_back(std::make_unique<RoutineState[]>(kChunkSize));
        index = used_++;
    }
    RoutineState& s = At(index);
    s.index = index;
    s.generation = nextGeneration_++;
    // Generation 0 is skipped on wrap-around because a default-made handle carries it and must not
    // match a live slot.
    if (nextGeneration_ == 0) nextGeneration_ = 1;
    s.alive = true;
    s.running = false;
    s.stopRequested = false;
    s.wait = RoutineWait::None;
    s.runner = this;
    ++live_;
    return s;
}

RoutineHandle RoutineRunner::Start(Routine r, const Component* owner, RoutineStop stop) {
    Routine::Handle h = r.Release();
    if (!h) return {};
    if (shuttingDown_) {
        h.destroy();
        return {};
    }
    RoutineState& s = Allocate();
    s.root = h;
    s.leaf = h;
    h.promise().state = &s;
    s.bound = owner && stop != RoutineStop::Never;
    s.stop = stop;
    // Kept even for RoutineStop::Never, where bound is false: Allows then ignores the owner, but
    // StopOwned still finds the routine by it.
    s.owner = owner;
    s.ownerRef = owner;
    s.ownerIsBehaviour = dynamic_cast<const Behaviour*>(owner) != nullptr;
    if (!Allows(s)) {
        End(s);
        // End counted this state as dead, but it never entered list_, so Compact would not reach
        // it; the count is taken back and the slot freed here.
        --dead_;
        free_.push_back(s.index);
        return {};
    }
    list_.push_back(&s);
    RoutineHandle handle(serial_, s.index, s.generation);
    Resume(s);
    return handle;
}

bool RoutineRunner::Allows(const RoutineState& s) const {
    if (!s.bound) return true;
    // The raw owner pointer may be followed only once ownerRef shows that the component still
    // exists, so that test comes first.
    if (s.ownerRef.IsDestroyed() || s.owner->IsBeingDestroyed()) return false;
    const SceneObject& object = s.owner->GameObject();
    if (object.IsBeingDestroyed()) return false;
    if (s.stop == RoutineStop::OnDestroy) return true;
    if (s.ownerIsBehaviour) return static_cast<const Behaviour*>(s.owner)->IsActiveAndEnabled();
    return object.ActiveInHierarchy();
}

void RoutineRunner::Suspend(RoutineState& s, std::coroutine_handle<> leaf, RoutineWait kind, double amount) {
    s.leaf = leaf;
    s.wait = kind;
    switch (kind) {
        case RoutineWait::GameTime:
            s.due = app_.Time() + amount;
            break;
        case RoutineWait::RealTime:
            s.due = app_.UnscaledTime() + amount;
            break;
        case RoutineWait::Frame:
            // Ready asks for a later frame than this one: a routine that starts waiting in frame 7
            // before the pass is passed over by that frame's pass and resumes in frame 8.
            s.frame = app_.FrameCount();
            break;
        default:
            break;
    }
}

bool RoutineRunner::Ready(RoutineState& s, double game, double real, int frame) {
    switch (s.wait) {
        case RoutineWait::Frame:
            return frame > s.frame;
        case RoutineWait::GameTime:
            return game + kTimeEpsilon >= s.due;
        case RoutineWait::RealTime:
            return real + kTimeEpsilon >= s.due;
        case RoutineWait::Routine:
            return !IsRunning(s.awaited);
        case RoutineWait::Until:
            try {
                // Held outside the state while it runs: the condition may stop its own routine.
                std::function<bool()> condition = std::move(s.until);
                if (!condition || condition()) return true;
                // A condition that stopped its own routine has already ended the state; putting it
                // back would keep the callable and its captures in a dead slot.
                if (s.alive) s.until = std::move(condition);
                return false;
            } catch (...) {
                std::exception_ptr error = std::current_exception();
                End(s);
                Report(error);
                return false;
            }
        case RoutineWait::None:
            return true;  // suspended on something that is not ours
    }
    return true;
}

void RoutineRunner::Resume(RoutineState& s) {
    s.wait = RoutineWait::None;
    s.until = nullptr;
    s.running = true;
    s.leaf.resume();
    s.running = false;
    if (s.root.done()) {
        // Copied out before End destroys the promise that holds it. An error of a nested routine
        // gets here only if its parents let it through.
        std::exception_ptr error = s.root.promise().error;
        End(s);
        if (error) Report(error);
        return;
    }
    if (s.stopRequested || !Allows(s)) End(s);
}

void RoutineRunner::End(RoutineState& s) {
    if (!s.alive) return;
    // Marked dead before anything is destroyed, so a Stop that reaches this routine from its
    // frame's destructors finds nothing to end and the frame is destroyed once.
    s.alive = false;
    --live_;
    ++dead_;
    ++endedInPass_;
    Routine::Handle root = s.root;
    s.root = {};
    s.leaf = {};
    s.until = nullptr;
    s.awaited = {};
    s.owner = nullptr;
    s.ownerRef.Reset();
    // Last: the frame's locals may start or stop other routines as they go.
    if (root) root.destroy();
}

void RoutineRunner::AfterUpdate() {
    if (list_.empty()) return;
    ++passDepth_;
    const double game = app_.Time(), real = app_.UnscaledTime();
    const int frame = app_.FrameCount();
    // Routines started during the pass are appended beyond n. The walk uses indices because such
    // an append can reallocate the list.
    const size_t n = list_.size();
    endedInPass_ = 0;
    for (size_t i = 0; i < n; ++i) {
        RoutineState& s = *list_[i];
        if (!s.alive) continue;
        if (s.bound && !Allows(s)) {
            End(s);
            continue;
        }
        if (Ready(s, game, real, frame) && s.alive) Resume(s);
    }
    // Routines waiting for one that ended in this pass go on in this pass too.
    while (endedInPass_ > 0) {
        endedInPass_ = 0;
        // A chain may need one round per link: if A waits for B and B for C, listed in that order,
        // C's end lets B finish in the first round and B's end wakes A in the second. The rounds
        // stop after one in which no routine ends.
        const size_t m = list_.size();
        for (size_t i = 0; i < m; ++i) {
            RoutineState& s = *list_[i];
            if (s.alive && s.wait == RoutineWait::Routine && !IsRunning(s.awaited) && (!s.bound || Allows(s)))
                Resume(s);
        }
    }
    --passDepth_;
    // Only the outermost pass compacts, because erasing entries would shift the indices of a pass
    // still walking the list.
    if (passDepth_ == 0 && dead_ > 0) Compact();
}

void RoutineRunner::Compact() {
    std::erase_if(list_, [this](RoutineState* s) {
        if (s->alive) return false;
        // A listed routine's slot is freed only as its entry leaves list_, so the same state
        // cannot be listed twice.
        free_.push_back(s->index);
        return true;
    });
    dead_ = 0;
}

void RoutineRunner::Stop(const RoutineHandle& h) {
    RoutineState* s = Resolve(h);
    if (!s) return;
    // A coroutine that is executing must not have its frame destroyed, so Resume ends it once it
    // suspends.
    if (s->running) {
        s->stopRequested = true;
    } else {
        End(*s);
    }
}

int RoutineRunner::StopOwned(const Component& owner) {
    int count = 0;
    for (size_t i = 0; i < list_.size(); ++i) {
        RoutineState& s = *list_[i];
        if (!s.alive || s.owner != &owner || s.stopRequested) continue;
        ++count;
        if (s.running) {
            s.stopRequested = true;
        } else {
            End(s);
        }
    }
    return count;
}

}  // namespace Engine
