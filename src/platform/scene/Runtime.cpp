/*
 * Owns the scene objects and drives their component callbacks, routines, delayed calls, tickers
 * and work posted from other threads. BeginFrame advances a frame count and the routine passes
 * advance a pass count; ArmWait stamps both on a waiting routine, so a pass can tell an older wait
 * from one made while it runs. Stopping, cancelling and requesting destruction set flags or queue
 * pointers, and the lists are compacted at the end of a pass or in FlushDestroyed, so callbacks
 * may add or cancel entries during a walk. Only the post queue is locked; the rest belongs to the
 * main thread.
 */
#include "platform/scene/Runtime.h"

#include <algorithm>
#include <mutex>
#include <thread>
#include <unordered_set>

#include "platform/app/Time.h"
#include "platform/scene/EngineLog.h"
#include "platform/scene/MainThread.h"

namespace lf {

// A delayed or repeating call, run by RunRoutinePass once the scaled time reaches Due.
struct Runtime::Invocation {
    InvokeId Id = 0;
    // Sharing the anchor keeps the Alive flag readable after the owner itself has been freed.
    std::shared_ptr<LifeAnchor> Owner;
    // Compared by CancelInvokesOf and not dereferenced.
    const void* OwnerKey = nullptr;
    std::int64_t Due = 0;     // Time::ScaledTicks
    std::int64_t Repeat = 0;  // ticks; 0: once
    std::function<void()> Fn;
    bool Cancelled = false;
};

// A function run once per routine pass until RemoveTicker flags it; the entry itself is erased at
// the end of the pass.
struct Runtime::Ticker {
    std::uint64_t Id = 0;
    std::function<void()> Fn;
    bool Removed = false;
};

// The mutex guards Items, which any thread may append to through Post and which the routine pass
// empties.
struct Runtime::PostQueue {
    std::mutex Mutex;
    std::vector<std::function<void()>> Items;
};

namespace {
// Starts as the thread of the first call and is overwritten by the Runtime constructor, so the
// thread that constructs the runtime counts as the main one.
std::thread::id& MainThreadId() {
    static std::thread::id id = std::this_thread::get_id();
    return id;
}
}  // namespace

Runtime::Runtime() : posts_(std::make_unique<PostQueue>()) {
    MainThreadId() = std::this_thread::get_id();
}

// Defined here because the unique_ptr members need the nested structs above to be complete when
// they delete them.
Runtime::~Runtime() = default;

// The first call should come from the thread that runs the main loop, since it constructs the
// runtime and so fixes the main thread id.
Runtime& Runtime::Get() {
    // Never destroyed: objects' OnDestroy must not run during static destruction.
    static Runtime* instance = new Runtime();
    return *instance;
}

// ---------------------------------------------------------------------------------------------------------
// objects and components

SceneObject* Runtime::CreateObject(std::string name, SceneObject* parent) {
    std::unique_ptr<SceneObject> owned(new SceneObject(std::move(name), nextObjectId_++));
    SceneObject* o = owned.get();
    objects_.push_back(std::move(owned));
    if (parent) {
        if (!parent->Anchor()->Alive) {
            detail::EngineWarning("object '" + o->Name() + "' created under a destroyed parent; made a root");
        } else {
            o->SetParent(parent, false);
            // Alive stays true until the flush, so a parent can still accept children while it is
            // already being destroyed; the new child takes on the same mark.
            if (parent->IsDestroying()) o->MarkDestroying();
        }
    }
    return o;
}

// Queues the pointer and leaves the object usable; FlushDestroyed does the actual work.
void Runtime::RequestDestroy(SceneObject* object) {
    destroyQueue_.push_back(object);
}

void Runtime::RequestDestroy(Component* component) {
    componentDestroyQueue_.push_back(component);
}

// The order of registration is the order in which the step callbacks run.
void Runtime::RegisterComponent(Component* component) {
    components_.push_back(component);
}

void Runtime::QueueStart(Component* component) {
    pendingStart_.push_back(component);
}

// Gives components their first activation. The step callbacks skip a component until this has
// happened. Pointers in the list stay valid here because FlushDestroyed and DestroyNow purge dead
// components from it before freeing them.
void Runtime::RunStartPass() {
    std::vector<Component*> waiting;
    // OnFirstActivate may queue further components, so batches are taken until none are left and
    // the newcomers start in this same pass.
    while (!pendingStart_.empty()) {
        auto batch = std::move(pendingStart_);
        pendingStart_.clear();
        for (auto* c : batch) {
            if (c->gone_ || c->destroying_ || c->firstActivated_) continue;
            if (!c->IsActiveAndEnabled()) {
                // Kept in a separate list: put back into pendingStart_, an inactive component
                // would keep this loop running forever. It is tried again in the next start pass.
                waiting.push_back(c);
                continue;
            }
            // Set before the callback, so a second queue entry for the same component is skipped
            // by the check above.
            c->firstActivated_ = true;
            c->OnFirstActivate();
        }
    }
    pendingStart_ = std::move(waiting);
}

void Runtime::BeginFrame() {
    ++frame_;
}

void Runtime::RunFixedComponents() {
    // The count is taken up front and the list is indexed, because a callback may register
    // components and reallocate the vector. Newcomers are left for the next call. RunFrameStep and
    // RunLateFrame work the same way.
    const std::size_t n = components_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = components_[i];
        if (c->firstActivated_ && c->IsActiveAndEnabled()) c->OnFixedStep();
    }
}

void Runtime::RunFrameStep() {
    const std::size_t n = components_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = components_[i];
        if (c->firstActivated_ && c->IsActiveAndEnabled()) c->OnFrame();
    }
}

void Runtime::RunLateFrame() {
    const std::size_t n = components_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = components_[i];
        if (c->firstActivated_ && c->IsActiveAndEnabled()) c->OnLateFrame();
    }
}

void Runtime::DispatchPause(bool paused) {
    // Weak handles let the second loop skip a component that an earlier OnPause caused to be
    // destroyed.
    std::vector<Handle<Component>> all;
    all.reserve(components_.size());
    for (auto* c : components_)
        if (!c->gone_) all.emplace_back(c);
    for (auto& h : all)
        if (Component* c = h.Get(); c && !c->gone_) c->OnPause(paused);
}

// Sends OnDisable to components that were told they are enabled. Clearing the flag before the call
// keeps a re-entrant or later dispatch from sending it twice.
void Runtime::DispatchDisable(SceneObject* o) {
    for (std::size_t i = 0; i < o->components_.size(); ++i) {
        Component* c = o->components_[i].get();
        if (c->enabledNotified_) {
            c->enabledNotified_ = false;
            c->OnDisable();
        }
    }
}

// Destroys whole subtrees in stages, finishing each stage for the full set before the next begins.
// OnDisable and OnDestroy can therefore still reach other objects of the set through their
// handles, which go dead only afterwards.
void Runtime::DestroyNow(std::vector<SceneObject*> roots) {
    // Whole subtrees, parents before children, each object once.
    std::vector<SceneObject*> order;
    std::unordered_set<SceneObject*> inOrder;
    std::vector<SceneObject*> stack;
    for (auto* r : roots) {
        if (!r || !r->Anchor()->Alive) continue;
        stack.push_back(r);
        while (!stack.empty()) {
            SceneObject* o = stack.back();
            stack.pop_back();
            // Skips an object met twice, for example when both it and its ancestor were queued.
            if (!o->Anchor()->Alive || !inOrder.insert(o).second) continue;
            o->destroying_ = true;
            for (auto& c : o->components_) c->destroying_ = true;
            order.push_back(o);
            // Pushed in reverse so that the first child is popped first. For A with children B and
            // C, and D under B, the order is A, B, D, C.
            for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(*it);
        }
    }
    if (order.empty()) return;
    // Routines go first, so that none of them is resumed or holds locals while its object is being
    // taken apart.
    for (auto* o : order) StopRoutinesOfObject(o);
    for (auto* o : order) DispatchDisable(o);
    for (auto* o : order) {
        // Components added during these callbacks are destroyed with the object as well.
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            if (c->gone_) continue;
            // Set before OnDestroy so that the callback cannot run twice for one component.
            c->gone_ = true;
            c->OnDestroy();
        }
    }
    for (auto* o : order) {
        for (auto& c : o->components_) {
            // Repeated after the callbacks to catch routines and delayed calls that OnDisable or
            // OnDestroy started.
            StopRoutinesOf(c.get());
            CancelInvokesOf(c.get());
            c->MarkDestroyed();
        }
        CancelInvokesOf(o);
    }
    for (auto* o : order) {
        // Only a parent that survives needs its child list repaired; a parent inside the set goes
        // away together with its list.
        if (o->parent_ && o->parent_->Anchor()->Alive && inOrder.count(o->parent_) == 0) {
            auto& sib = o->parent_->children_;
            sib.erase(std::remove(sib.begin(), sib.end(), o), sib.end());
            o->parent_ = nullptr;
        }
        o->MarkDestroyed();
    }
    // The predicate reads through the pointers, so the lists of raw pointers must be purged while
    // the objects still exist. Erasing from objects_ frees them and has to come last.
    auto dead = [](const auto* x) { return !x->Anchor()->Alive; };
    pendingStart_.erase(std::remove_if(pendingStart_.begin(), pendingStart_.end(), dead),
                        pendingStart_.end());
    components_.erase(std::remove_if(components_.begin(), components_.end(), dead), components_.end());
    destroyQueue_.erase(std::remove_if(destroyQueue_.begin(), destroyQueue_.end(), dead),
                        destroyQueue_.end());
    componentDestroyQueue_.erase(
        std::remove_if(componentDestroyQueue_.begin(), componentDestroyQueue_.end(), dead),
        componentDestroyQueue_.end());
    objects_.erase(
        std::remove_if(objects_.begin(), objects_.end(), [](const auto& p) { return !p->Anchor()->Alive; }),
        objects_.end());
}

void Runtime::FlushDestroyed() {
    // Callbacks may request more destruction, so both queues are drained until they stay empty.
    // Components go before objects in each round.
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        auto comps = std::move(componentDestroyQueue_);
        componentDestroyQueue_.clear();
        for (auto* c : comps) {
            if (c->gone_ || !c->Anchor()->Alive) continue;
            SceneObject* o = c->object_;
            if (o->destroying_) continue;  // goes with its object
            // Follows the order DestroyNow uses: disable, mark gone, OnDestroy, stop routines and
            // calls, then mark dead.
            if (c->enabledNotified_) {
                c->enabledNotified_ = false;
                c->OnDisable();
            }
            c->gone_ = true;
            c->OnDestroy();
            StopRoutinesOf(c);
            CancelInvokesOf(c);
            c->MarkDestroyed();
            auto dead = [](const auto* x) { return !x->Anchor()->Alive; };
            pendingStart_.erase(std::remove_if(pendingStart_.begin(), pendingStart_.end(), dead),
                                pendingStart_.end());
            components_.erase(std::remove_if(components_.begin(), components_.end(), dead),
                              components_.end());
            // OnDisable or OnDestroy may have queued this component again; that entry must go
            // before the component is freed below.
            componentDestroyQueue_.erase(
                std::remove_if(componentDestroyQueue_.begin(), componentDestroyQueue_.end(), dead),
                componentDestroyQueue_.end());
            auto& list = o->components_;
            list.erase(std::remove_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; }),
                       list.end());
        }
        auto objs = std::move(destroyQueue_);
        destroyQueue_.clear();
        DestroyNow(std::move(objs));
    }
    // Stopped tasks are only flagged until here, since StopRoutinesOf can be called while a pass
    // is walking tasks_.
    CollectDeadTasks();
}

// Returns the runtime to an empty state, with the destroy callbacks run first. The limit of 16
// rounds ends the loop even if OnDestroy creates a new object each time.
void Runtime::Reset() {
    // Loop: OnDestroy may create objects.
    for (int guard = 0; guard < 16 && !objects_.empty(); ++guard) {
        std::vector<SceneObject*> roots;
        for (auto& o : objects_)
            if (!o->parent_) roots.push_back(o.get());
        DestroyNow(roots);
        FlushDestroyed();
    }
    for (auto& t : tasks_) {
        t->Stopped = true;
        // A coroutine that is executing cannot have its frame destroyed. Its Stopped flag makes
        // ResumeTask do that once control returns, and the caller's shared_ptr keeps the task
        // alive past the clear.
        if (!t->Running) t->Root = Routine();
    }
    tasks_.clear();
    invokes_.clear();
    tickers_.clear();
    {
        std::lock_guard<std::mutex> lock(posts_->Mutex);
        posts_->Items.clear();
    }
    objects_.clear();
    components_.clear();
    pendingStart_.clear();
    destroyQueue_.clear();
    componentDestroyQueue_.clear();
    scene_ = Scene();
    loadedScenes_.clear();
    pendingLoad_.clear();
    loadPending_ = false;
    // The frame and pass counts restart, but the id counters run on, so an invoke or ticker id
    // kept from before the reset does not match a newer entry.
    frame_ = 0;
    pass_ = 0;
    currentPass_ = 0;
    inFrame_ = false;
}

// ---------------------------------------------------------------------------------------------------------
// routines

RoutineHandle Runtime::StartRoutine(Component* owner, Routine routine) {
    auto task = std::make_shared<detail::RoutineTask>();
    task->Id = nextTaskId_++;
    task->Current = routine.Raw();
    routine.Raw().promise().task = task.get();
    // Moving empties `routine`, so its handle and promise must be used before this line.
    task->Root = std::move(routine);
    task->OwnerKey = owner;
    task->OwnerAnchor = owner->Anchor();
    task->OwnerObjectKey = &owner->Object();
    tasks_.push_back(task);
    ResumeTask(task);
    return RoutineHandle(task);
}

// Runs one step, up to the next suspension or the end. Tasks that are stopped, finished or already
// running are turned away here, which lets callers leave out those checks.
void Runtime::ResumeTask(const std::shared_ptr<detail::RoutineTask>& task) {
    if (task->Stopped || task->Done || task->Running) return;
    if (!task->OwnerAnchor->Alive) {
        task->Stopped = true;
        task->Root = Routine();
        return;
    }
    // The old wait is cleared before resuming because the step may call ArmWait; clearing it
    // afterwards would wipe the new wait.
    task->Wait = detail::WaitKind::None;
    task->Ready = nullptr;
    task->Running = true;
    task->Current.resume();
    task->Running = false;
    // The routine may have been stopped during its own step; its frame can be destroyed now that
    // it is suspended.
    if (task->Done || task->Stopped) task->Root = Routine();
}

void Runtime::ArmWait(detail::RoutineTask* task, std::coroutine_handle<> at, detail::WaitKind kind,
                      double seconds, std::function<bool()> ready) {
    if (!task) {
        detail::EngineWarning("a routine awaited outside StartRoutine; it will never resume");
        return;
    }
    // The innermost suspended frame, which for a nested routine is the child rather than Root.
    task->Current = at;
    task->Wait = kind;
    task->ArmedFrame = frame_;
    task->ArmedPass = pass_;
    task->Ready = std::move(ready);
    if (kind == detail::WaitKind::Seconds)
        task->WakeTick = Time::ScaledTicks() + Time::SecondsToTicks(seconds);
    if (kind == detail::WaitKind::RealSeconds)
        task->WakeTick = Time::RealTicks() + Time::SecondsToTicks(seconds);
}

// Matches on the pointer value alone. A suspended routine loses its frame and locals at once, a
// running one when ResumeTask regains control.
void Runtime::StopRoutinesOf(const void* ownerKey) {
    for (auto& t : tasks_)
        if (t->OwnerKey == ownerKey && !t->Done && !t->Stopped) {
            t->Stopped = true;
            if (!t->Running) t->Root = Routine();
        }
}

void Runtime::StopRoutinesOfObject(const SceneObject* object) {
    for (auto& t : tasks_)
        if (t->OwnerObjectKey == object && !t->Done && !t->Stopped) {
            t->Stopped = true;
            if (!t->Running) t->Root = Routine();
        }
}

// Drops ended tasks, which also makes their RoutineHandles expire. Running ones stay until a later
// collection.
void Runtime::CollectDeadTasks() {
    tasks_.erase(std::remove_if(tasks_.begin(), tasks_.end(),
                                [](const auto& t) { return (t->Done || t->Stopped) && !t->Running; }),
                 tasks_.end());
}

// Resumes routines waiting for a fixed step. If pass_ goes from 7 to 8, a routine armed at 7
// resumes; when it awaits FixedStep again it is stamped 8, and 8 < 8 fails, so it waits for the
// next step.
void Runtime::EndFixedStep() {
    currentPass_ = ++pass_;
    const std::size_t n = tasks_.size();
    for (std::size_t i = 0; i < n; ++i) {
        // A copy of the shared_ptr, because a resumed routine may start others and reallocate
        // tasks_.
        auto t = tasks_[i];
        if (t->Wait == detail::WaitKind::FixedStep && t->ArmedPass < currentPass_) ResumeTask(t);
    }
    currentPass_ = 0;
    CollectDeadTasks();
}

// Uses the same stamp test as EndFixedStep, so awaiting EndOfFrame inside this pass waits for the
// next one.
void Runtime::RunEndOfFramePass() {
    currentPass_ = ++pass_;
    const std::size_t n = tasks_.size();
    for (std::size_t i = 0; i < n; ++i) {
        auto t = tasks_[i];
        if (t->Wait == detail::WaitKind::EndOfFrame && t->ArmedPass < currentPass_) ResumeTask(t);
    }
    currentPass_ = 0;
    CollectDeadTasks();
}

// Runs routines, delayed calls, tickers and posted work, in that order. A zero-delay call added by
// a routine here still runs in this pass, because the delayed calls are collected afterwards.
void Runtime::RunRoutinePass() {
    currentPass_ = ++pass_;
    // 1. routines
    const std::size_t n = tasks_.size();
    for (std::size_t i = 0; i < n; ++i) {
        auto t = tasks_[i];
        if (t->Stopped || t->Done || t->Running) continue;
        bool due = false;
        // Keeps a routine that waits again from resuming twice in one frame, even with Seconds{0}.
        const bool laterFrame = frame_ > t->ArmedFrame;
        switch (t->Wait) {
            case detail::WaitKind::NextFrame:
                due = laterFrame;
                break;
            case detail::WaitKind::Seconds:
                due = laterFrame && Time::ScaledTicks() >= t->WakeTick;
                break;
            case detail::WaitKind::RealSeconds:
                due = laterFrame && Time::RealTicks() >= t->WakeTick;
                break;
            case detail::WaitKind::Until:
                due = laterFrame && (!t->Ready || t->Ready());
                break;
            case detail::WaitKind::Worker:
                // Compares passes rather than frames, so a worker started earlier in this frame
                // can already deliver its result here.
                due = t->ArmedPass < currentPass_ && (!t->Ready || t->Ready());
                break;
            // EndOfFrame and FixedStep waits are resumed by their own passes.
            default:
                break;
        }
        if (due) ResumeTask(t);
    }
    // 2. delayed calls, by due time (ties: order of registration)
    {
        const std::int64_t now = Time::ScaledTicks();
        // Raw pointers stay valid while callbacks add calls, since the entries are held by
        // unique_ptr and are erased only after the loop.
        std::vector<Invocation*> due;
        const std::size_t m = invokes_.size();
        for (std::size_t i = 0; i < m; ++i) {
            Invocation* inv = invokes_[i].get();
            if (!inv->Cancelled && inv->Owner->Alive && now >= inv->Due) due.push_back(inv);
        }
        std::stable_sort(due.begin(), due.end(), [](auto* a, auto* b) { return a->Due < b->Due; });
        for (auto* inv : due) {
            // Checked again because a call that ran earlier in this loop may have cancelled this
            // one or ended its owner.
            if (inv->Cancelled || !inv->Owner->Alive) continue;
            if (inv->Repeat > 0)
                inv->Due = std::max(inv->Due + inv->Repeat, now);
            else
                inv->Cancelled = true;
            auto fn = inv->Fn;  // the call may cancel (and so release) itself
            if (fn) fn();
        }
        invokes_.erase(std::remove_if(invokes_.begin(), invokes_.end(),
                                      [](const auto& i) { return i->Cancelled || !i->Owner->Alive; }),
                       invokes_.end());
    }
    // 3. tickers (rx timers and per-frame streams)
    {
        const std::size_t m = tickers_.size();
        for (std::size_t i = 0; i < m; ++i) {
            Ticker* t = tickers_[i].get();
            if (!t->Removed && t->Fn) {
                // RemoveTicker clears Fn at once, so a ticker that removes itself needs this copy
                // to finish running.
                auto fn = t->Fn;
                fn();
            }
        }
        tickers_.erase(
            std::remove_if(tickers_.begin(), tickers_.end(), [](const auto& t) { return t->Removed; }),
            tickers_.end());
    }
    // 4. work handed back from other threads
    {
        std::vector<std::function<void()>> items;
        {
            std::lock_guard<std::mutex> lock(posts_->Mutex);
            // Swapped out so that the functions run without the lock. One that calls Post does not
            // deadlock, and its new item waits for the next pass.
            items.swap(posts_->Items);
        }
        for (auto& fn : items)
            if (fn) fn();
    }
    currentPass_ = 0;
    CollectDeadTasks();
}

// ---------------------------------------------------------------------------------------------------------
// delayed calls, tickers, posts

InvokeId Runtime::AddInvoke(std::shared_ptr<LifeAnchor> owner, const void* ownerKey, double delay,
                            double repeat, std::function<void()> fn) {
    // With no living owner nothing is queued, and the caller gets 0.
    if (!owner || !owner->Alive) return 0;
    auto inv = std::make_unique<Invocation>();
    inv->Id = nextInvokeId_++;
    inv->Owner = std::move(owner);
    inv->OwnerKey = ownerKey;
    inv->Due = Time::ScaledTicks() + Time::SecondsToTicks(std::max(0.0, delay));
    // A repeating call repeats at least one tick apart.
    inv->Repeat = repeat > 0.0 ? std::max<std::int64_t>(1, Time::SecondsToTicks(repeat)) : 0;
    inv->Fn = std::move(fn);
    InvokeId id = inv->Id;
    invokes_.push_back(std::move(inv));
    return id;
}

// Only flags the entry, as RunRoutinePass may be holding a pointer to it; the erase comes at the
// end of its delayed-call step.
void Runtime::CancelInvoke(InvokeId id) {
    for (auto& i : invokes_)
        if (i->Id == id) i->Cancelled = true;
}

void Runtime::CancelInvokesOf(const void* ownerKey) {
    for (auto& i : invokes_)
        if (i->OwnerKey == ownerKey) i->Cancelled = true;
}

std::uint64_t Runtime::AddTicker(std::function<void()> fn) {
    auto t = std::make_unique<Ticker>();
    t->Id = nextTickerId_++;
    t->Fn = std::move(fn);
    auto id = t->Id;
    tickers_.push_back(std::move(t));
    return id;
}

void Runtime::RemoveTicker(std::uint64_t id) {
    for (auto& t : tickers_)
        if (t->Id == id) {
            t->Removed = true;
            // Releases whatever the function captured now instead of at the end of the next pass.
            t->Fn = nullptr;
        }
}

void Runtime::Post(std::function<void()> fn) {
    std::lock_guard<std::mutex> lock(posts_->Mutex);
    posts_->Items.push_back(std::move(fn));
}

// ---------------------------------------------------------------------------------------------------------

void MainThread::Post(std::function<void()> fn) {
    Runtime::Get().Post(std::move(fn));
}

bool MainThread::IsMainThread() {
    return std::this_thread::get_id() == MainThreadId();
}

}  // namespace lf
