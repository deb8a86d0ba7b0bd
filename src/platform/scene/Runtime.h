#pragma once
// Engine-internal: the object store, start queue, routine scheduler, delayed calls and per-frame tickers
// behind SceneObject, Component, SceneManager and the rx timers. The main loop (app/App) calls the phases
// in the documented frame order; game code does not use this header.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

namespace lf {

class Runtime {
  public:
    static Runtime& Get();

    // ---- frame phases, in frame order (see app/App.h) ----
    void BeginFrame();          // advances the frame counter
    void RunStartPass();        // OnFirstActivate of every pending, active, enabled component
    void RunFixedComponents();  // OnFixedStep
    void EndFixedStep();        // resumes routines waiting for FixedStep
    void RunFrameStep();        // OnFrame
    void RunRoutinePass();  // routines (next frame, time, conditions, workers), delayed calls, tickers, posts
    void RunLateFrame();    // OnLateFrame
    void RunEndOfFramePass();  // routines waiting for EndOfFrame
    void FlushDestroyed();     // deferred destruction
    // Applies a requested scene load (destroys non-surviving objects, builds the scene). Returns true when
    // a scene was loaded.
    bool ApplyPendingSceneLoad();
    void DispatchPause(bool paused);

    // Destroys every object (OnDisable/OnDestroy), stops routines, drops delayed calls, tickers, posts,
    // the scene history and any pending load. Registered scenes, templates and tags are kept.
    void Reset();

    std::uint64_t Frame() const { return frame_; }
    // Set while a frame is being stepped (loads requested outside a frame apply at the next frame's start).
    bool InFrame() const { return inFrame_; }
    void SetInFrame(bool v) { inFrame_ = v; }

    // ---- per-frame tickers (rx timers and streams): run at every routine pass after delayed calls ----
    std::uint64_t AddTicker(std::function<void()> fn);
    void RemoveTicker(std::uint64_t id);

    // ---- used by the scene classes ----
    SceneObject* CreateObject(std::string name, SceneObject* parent);
    void RequestDestroy(SceneObject* object);
    void RequestDestroy(Component* component);
    void RegisterComponent(Component* component);
    void QueueStart(Component* component);
    RoutineHandle StartRoutine(Component* owner, Routine routine);
    void StopRoutinesOf(const void* ownerKey);
    void StopRoutinesOfObject(const SceneObject* object);
    InvokeId AddInvoke(std::shared_ptr<LifeAnchor> owner, const void* ownerKey, double delay, double repeat,
                       std::function<void()> fn);
    void CancelInvoke(InvokeId id);
    void CancelInvokesOf(const void* ownerKey);
    void ArmWait(detail::RoutineTask* task, std::coroutine_handle<> at, detail::WaitKind kind, double seconds,
                 std::function<bool()> ready);
    void Post(std::function<void()> fn);

    const std::vector<std::unique_ptr<SceneObject>>& Objects() const { return objects_; }
    Scene& ActiveScene() { return scene_; }
    std::vector<std::string>& LoadedScenes() { return loadedScenes_; }
    std::string& PendingLoad() { return pendingLoad_; }
    bool& LoadPending() { return loadPending_; }

    Runtime();
    ~Runtime();

  private:
    struct Invocation;
    struct Ticker;
    void ResumeTask(const std::shared_ptr<detail::RoutineTask>& task);
    void CollectDeadTasks();
    void DestroyNow(std::vector<SceneObject*> roots);
    void DispatchDisable(SceneObject* o);

    std::uint64_t frame_ = 0;
    std::uint64_t pass_ = 0;         // id of the pass being run (0: none yet)
    std::uint64_t currentPass_ = 0;  // 0 while no pass runs
    bool inFrame_ = false;
    std::uint64_t nextObjectId_ = 1;
    std::uint64_t nextTaskId_ = 1;
    std::uint64_t nextInvokeId_ = 1;
    std::uint64_t nextTickerId_ = 1;
    std::vector<std::unique_ptr<SceneObject>> objects_;
    std::vector<Component*> components_;  // every live component, creation order
    std::vector<Component*> pendingStart_;
    std::vector<SceneObject*> destroyQueue_;
    std::vector<Component*> componentDestroyQueue_;
    std::vector<std::shared_ptr<detail::RoutineTask>> tasks_;
    std::vector<std::unique_ptr<Invocation>> invokes_;
    std::vector<std::unique_ptr<Ticker>> tickers_;
    Scene scene_;
    std::vector<std::string> loadedScenes_;
    std::string pendingLoad_;
    bool loadPending_ = false;
    struct PostQueue;
    std::unique_ptr<PostQueue> posts_;
};

}  // namespace lf
