#pragma once
// Routines: C++20 coroutines that run on the main thread and wait for moments of the frame.
//
//   lf::Routine Blink(MyComponent* self) {
//       for (;;) {
//           co_await lf::Seconds{0.5f};      // scaled scene time
//           self->Toggle();
//       }
//   }
//   component->StartRoutine(Blink(component));
//
// A routine does nothing until it is started with Component::StartRoutine. Starting runs it at once,
// inside StartRoutine, up to its first co_await. It is stopped (its frame destroyed, locals destroyed)
// when it finishes, when RoutineHandle::Stop is called, when its component is destroyed, or when the
// component's object becomes inactive in the hierarchy. A routine asked to stop while it is running
// (it deactivated its own object, say) finishes the current step and is destroyed at its next co_await.
//
// Awaitables and where in the frame the routine resumes (frame order: input, fixed steps, frame step,
// ROUTINE PASS, late frame, rendering, END-OF-FRAME PASS, destruction and scene loads):
//   NextFrame{}        the routine pass of the next frame.
//   Seconds{s}         the first routine pass of a later frame at which the scaled time has advanced by s
//                      (time scale 0: never). Seconds{0} behaves like NextFrame.
//   RealSeconds{s}     the same in unscaled time (runs under time scale 0).
//   EndOfFrame{}       the end-of-frame pass of this frame (of the next frame when awaited inside that pass).
//   Until{pred}        continues at once if pred() is true; otherwise pred is checked at each routine pass of
//                      the following frames. While{pred} is the negation.
//   FixedStep{}        right after the next fixed physics step (after contact dispatch). None happen under
//                      time scale 0.
//   RunOnWorker(fn)    runs fn on a worker thread now; the routine resumes at the first routine pass after
//                      fn returned, and co_await yields fn's result (or rethrows its exception). Stopping the
//                      routine waits for fn to finish. fn must not touch scene objects.
//   co_await Child()   runs another routine nested, resuming when it finishes (same owner, same stop rules).
// Write routines as functions (free, static or member) that take what they use as parameters: by-value
// parameters are copied into the routine's frame (references stay references). A lambda's captures live in
// the closure object, which is usually a temporary gone before the routine resumes: give lambdas parameters,
// not captures. Routines resumed in one pass run in the order they were started. An exception escaping a
// routine is logged on stderr and ends that routine (and its parents); it never reaches the main loop.
#include <chrono>
#include <coroutine>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <type_traits>

#include "platform/scene/Handle.h"

namespace lf {

namespace detail {
struct RoutineTask;
}

class Routine {
  public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        detail::RoutineTask* task = nullptr;
        std::coroutine_handle<> parent;  // the routine awaiting this one, when nested
        bool failed = false;
        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };

    struct NestedAwaiter {
        Handle child;
        bool await_ready() const { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(Handle parent);
        void await_resume() const {}
    };

    Routine() = default;
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool Valid() const { return static_cast<bool>(h_); }
    bool Done() const { return !h_ || h_.done(); }
    Handle Raw() const { return h_; }

    // Nested: `co_await Child();` (or `co_await std::move(routine);`).
    NestedAwaiter operator co_await() && { return NestedAwaiter{h_}; }

  private:
    explicit Routine(Handle h) : h_(h) {}
    Handle h_ = nullptr;
};

namespace detail {
enum class WaitKind { None, NextFrame, Seconds, RealSeconds, EndOfFrame, Until, FixedStep, Worker };

// One started routine: the root coroutine, the innermost suspended frame and what it waits for.
struct RoutineTask {
    std::uint64_t Id = 0;
    Routine Root;
    std::coroutine_handle<> Current;
    WaitKind Wait = WaitKind::None;
    std::uint64_t ArmedFrame = 0;
    std::uint64_t ArmedPass = 0;
    std::int64_t WakeTick = 0;  // Seconds: Time::ScaledTicks, RealSeconds: Time::RealTicks
    std::function<bool()> Ready;
    const void* OwnerKey = nullptr;           // the component that started it
    std::shared_ptr<LifeAnchor> OwnerAnchor;  // its life
    const void* OwnerObjectKey = nullptr;     // the component's object
    bool Running = false;
    bool Stopped = false;
    bool Done = false;
};

// Records what the task waits for (frame / pass stamps come from the scheduler).
void ArmWait(RoutineTask* task, std::coroutine_handle<> at, WaitKind kind, double seconds,
             std::function<bool()> ready);
}  // namespace detail

// The running state of a started routine, as seen from outside.
class RoutineHandle {
  public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<detail::RoutineTask> t) : task_(std::move(t)) {}
    bool IsRunning() const;
    // Stops the routine (see the stop rules above). No effect when it already ended.
    void Stop();

  private:
    std::weak_ptr<detail::RoutineTask> task_;
};

// ---- awaitables ----
struct NextFrame {
    bool await_ready() const { return false; }
    void await_suspend(Routine::Handle h) const {
        detail::ArmWait(h.promise().task, h, detail::WaitKind::NextFrame, 0.0, nullptr);
    }
    void await_resume() const {}
};

struct Seconds {
    float Value = 0.0f;
    bool await_ready() const { return false; }
    void await_suspend(Routine::Handle h) const {
        detail::ArmWait(h.promise().task, h, detail::WaitKind::Seconds, Value, nullptr);
    }
    void await_resume() const {}
};

struct RealSeconds {
    float Value = 0.0f;
    bool await_ready() const { return false; }
    void await_suspend(Routine::Handle h) const {
        detail::ArmWait(h.promise().task, h, detail::WaitKind::RealSeconds, Value, nullptr);
    }
    void await_resume() const {}
};

struct EndOfFrame {
    bool await_ready() const { return false; }
    void await_suspend(Routine::Handle h) const {
        detail::ArmWait(h.promise().task, h, detail::WaitKind::EndOfFrame, 0.0, nullptr);
    }
    void await_resume() const {}
};

struct FixedStep {
    bool await_ready() const { return false; }
    void await_suspend(Routine::Handle h) const {
        detail::ArmWait(h.promise().task, h, detail::WaitKind::FixedStep, 0.0, nullptr);
    }
    void await_resume() const {}
};

struct Until {
    std::function<bool()> Pred;
    bool await_ready() const { return !Pred || Pred(); }
    void await_suspend(Routine::Handle h) const {
        detail::ArmWait(h.promise().task, h, detail::WaitKind::Until, 0.0, Pred);
    }
    void await_resume() const {}
};

struct While {
    std::function<bool()> Pred;
    bool await_ready() const { return !Pred || !Pred(); }
    void await_suspend(Routine::Handle h) const {
        auto p = Pred;
        detail::ArmWait(h.promise().task, h, detail::WaitKind::Until, 0.0, [p] { return !p(); });
    }
    void await_resume() const {}
};

template <class R>
class WorkerAwaitable {
  public:
    explicit WorkerAwaitable(std::future<R> f) : future_(std::move(f)) {}
    bool await_ready() const {
        return future_.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    }
    void await_suspend(Routine::Handle h) {
        auto* f = &future_;
        detail::ArmWait(h.promise().task, h, detail::WaitKind::Worker, 0.0,
                        [f] { return f->wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
    }
    R await_resume() { return future_.get(); }

  private:
    std::future<R> future_;
};

// Runs `fn` on a worker thread; `co_await` the result inside a routine (delivered on the main thread).
template <class F>
auto RunOnWorker(F&& fn) {
    using R = std::invoke_result_t<std::decay_t<F>>;
    return WorkerAwaitable<R>(std::async(std::launch::async, std::forward<F>(fn)));
}

}  // namespace lf
