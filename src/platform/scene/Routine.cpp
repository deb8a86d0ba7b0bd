/*
 * Passes control between nested coroutines through the task they share. Awaiting a child makes it
 * the task's current frame; its end returns control to the parent or marks the task done.
 */
#include "platform/scene/Routine.h"

#include <exception>

#include "platform/scene/EngineLog.h"
#include "platform/scene/Runtime.h"

namespace lf {

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    auto& p = h.promise();
    // A failed or stopped child does not resume its parent; the task is marked done instead, which
    // ends the whole chain.
    if (p.parent && !p.failed && p.task && !p.task->Stopped) {
        p.task->Current = p.parent;
        return p.parent;
    }
    if (p.task) p.task->Done = true;
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
    failed = true;
    try {
        throw;
    } catch (const std::exception& e) {
        detail::EngineError(std::string("routine ended by an exception: ") + e.what());
    } catch (...) {
        detail::EngineError("routine ended by an exception");
    }
}

std::coroutine_handle<> Routine::NestedAwaiter::await_suspend(Handle parent) {
    auto& cp = child.promise();
    // The child takes over the parent's task, so its own waits are recorded on the routine that
    // was started.
    cp.task = parent.promise().task;
    cp.parent = parent;
    if (cp.task) cp.task->Current = child;
    return child;
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (h_) h_.destroy();
        h_ = o.h_;
        o.h_ = nullptr;
    }
    return *this;
}

Routine::~Routine() {
    if (h_) h_.destroy();
}

bool RoutineHandle::IsRunning() const {
    auto t = task_.lock();
    return t && !t->Done && !t->Stopped;
}

void RoutineHandle::Stop() {
    auto t = task_.lock();
    if (!t || t->Done || t->Stopped) return;
    t->Stopped = true;
    // A coroutine must not be destroyed while it is executing, so a running one only gets the
    // flag; a suspended one is freed here with its locals.
    if (!t->Running) t->Root = Routine();
}

namespace detail {
void ArmWait(RoutineTask* task, std::coroutine_handle<> at, WaitKind kind, double seconds,
             std::function<bool()> ready) {
    Runtime::Get().ArmWait(task, at, kind, seconds, std::move(ready));
}
}  // namespace detail

}  // namespace lf
