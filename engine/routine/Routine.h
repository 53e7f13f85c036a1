#pragma once
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace Engine {

class Component;
class RoutineRunner;

namespace detail {
struct RoutineState;
struct HandleAwaiter;
enum class RoutineWait : uint8_t { None, GameTime, RealTime, Frame, Routine, Until };
}  // namespace detail

class RoutineHandle;

// The return type of a routine: a suspendable function resumed on the main thread in the frame, after Update.
//
//     Routine Blink(Ref<SceneObject> o) {
//         co_await Seconds(1);
//         if (o) o->SetActive(false);
//     }
//
// A routine does nothing until it is started (StartRoutine); it then runs at once up to its first
// wait. `co_await Other()` inside a routine runs Other to its end as part of this one, with the
// same owner; an exception from it comes out of the co_await.
class [[nodiscard]] Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        detail::RoutineState* state = nullptr;
        std::coroutine_handle<> continuation;  // the awaiting routine, for a nested one
        std::exception_ptr error;

        Routine get_return_object() noexcept { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() const noexcept { return {}; }
        FinalAwaiter final_suspend() const noexcept { return {}; }
        void return_void() const noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
    };

    struct NestedAwaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(Handle parent) noexcept;
        void await_resume() const {
            if (child && child.promise().error) std::rethrow_exception(child.promise().error);
        }
    };

    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    NestedAwaiter operator co_await() && noexcept { return {handle_}; }

private:
    friend class RoutineRunner;
    explicit Routine(Handle h) : handle_(h) {}
    Handle Release() { return std::exchange(handle_, {}); }
    Handle handle_;
};

namespace detail {
struct WaitAwaiter {
    RoutineWait kind;
    double amount;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};
struct UntilAwaiter {
    std::function<bool()> condition;
    bool await_ready() const { return !condition || condition(); }
    void await_suspend(Routine::Handle h) noexcept;
    void await_resume() const noexcept {}
};
}  // namespace detail

// Waits `s` seconds of scaled game time: stands still while the time scale is 0. Every wait lasts
// at least until the next resume pass (Seconds(0) included), so a loop of waits never spins.
inline auto Seconds(float s) { return detail::WaitAwaiter{detail::RoutineWait::GameTime, s}; }
// Waits `s` seconds of unscaled real time.
inline auto RealSeconds(float s) { return detail::WaitAwaiter{detail::RoutineWait::RealTime, s}; }
// Resumes in the next frame's resume pass.
inline auto NextFrame() { return detail::WaitAwaiter{detail::RoutineWait::Frame, 0}; }
// Checked now and then once per resume pass until it holds.
inline auto WaitUntil(std::function<bool()> condition) { return detail::UntilAwaiter{std::move(condition)}; }

// When a routine bound to a component is stopped.
enum class RoutineStop : uint8_t {
    Never,      // outlives the component
    OnDisable,  // when the component is disabled, its object deactivated, or either destroyed
    OnDestroy,  // when the component or its object is destroyed
};

// A copyable handle to a started routine; safe to keep after the routine has ended.
class RoutineHandle {
public:
    RoutineHandle() = default;
    bool IsRunning() const;
    // Frees the routine's frame; it is never resumed again. A routine stopping itself ends at its
    // next wait.
    void Stop() const;

    // Waits until that routine has ended, however it ended.
    detail::HandleAwaiter operator co_await() const noexcept;

    explicit operator bool() const { return IsRunning(); }
    bool operator==(const RoutineHandle&) const = default;

private:
    friend class RoutineRunner;
    RoutineHandle(uint32_t runner, uint32_t index, uint32_t generation)
        : runner_(runner), index_(index), generation_(generation) {}
    uint32_t runner_ = 0;
    uint32_t index_ = 0;
    uint32_t generation_ = 0;
};

namespace detail {
struct HandleAwaiter {
    RoutineHandle target;
    bool await_ready() const { return !target.IsRunning(); }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};
}  // namespace detail

inline detail::HandleAwaiter RoutineHandle::operator co_await() const noexcept { return {*this}; }

// Starts a routine that belongs to the current application only.
RoutineHandle StartRoutine(Routine r);
// Starts a routine tied to a component. A routine whose stop condition already holds (an
// OnDisable routine on an inactive component, say) is not started.
RoutineHandle StartRoutine(Component& owner, Routine r, RoutineStop stop = RoutineStop::OnDisable);
// Stops every routine bound to `owner`; returns how many.
int StopRoutines(const Component& owner);
// Receives every exception that leaves a routine of the current application. The default prints
// it on stderr; nullptr restores the default. The handler belongs to that application, so the
// next one starts with the default.
void SetUnobservedErrorHandler(std::function<void(std::exception_ptr)> handler);

}  // namespace Engine
