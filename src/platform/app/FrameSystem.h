#pragma once
// Frame systems: how the layers beside the scene (physics world, renderer, audio, interface) plug into the
// main loop without editing it.
//
// Each frame (see App.h) the loop calls, on every registered system in ascending Order() (ties: order of
// registration):
//   OnBeginFrame()       after input, before the start pass and the fixed steps
//   per fixed step:      components' OnFixedStep, then OnFixedStep(dt) (the world step, dt = 0.02),
//                        then OnAfterFixedStep() (contact-begin dispatch), then FixedStep routines
//   OnFrame(dt)          after the components' frame step, before the routine pass (dt scaled)
//   OnLateFrame()        after the components' late frame step
//   OnRender()           rendering; a system that presents to the window returns true from PresentsWindow()
//   OnEndOfFrame()       after end-of-frame routines, before destruction and scene loads
//   OnSceneUnloading()   during a scene load, after the old scene's objects were destroyed
//   OnSceneLoaded(name)  after the new scene's builder ran
// Systems are added with FrameSystems::Add. A system added with SystemScope::Scene is removed (after
// OnSceneUnloading) at the next scene load; a System scope one lives until the engine resets (the end of an
// App). Because registration is explicit (static libraries drop unreferenced registrars), a layer usually
// adds its system lazily: `if (!FrameSystems::Find<PhysicsSystem>()) FrameSystems::Add(...)`.
#include <memory>
#include <string>
#include <vector>

namespace lf::app {

class FrameSystem {
  public:
    virtual ~FrameSystem() = default;
    virtual int Order() const { return 0; }
    virtual bool PresentsWindow() const { return false; }
    virtual void OnBeginFrame() {}
    virtual void OnFixedStep(float /*dt*/) {}
    virtual void OnAfterFixedStep() {}
    virtual void OnFrame(float /*dt*/) {}
    virtual void OnLateFrame() {}
    virtual void OnRender() {}
    virtual void OnEndOfFrame() {}
    virtual void OnSceneUnloading() {}
    virtual void OnSceneLoaded(const std::string& /*name*/) {}
};

enum class SystemScope { App, Scene };

class FrameSystems {
  public:
    static FrameSystem* Add(std::shared_ptr<FrameSystem> system, SystemScope scope = SystemScope::App);
    static void Remove(FrameSystem* system);
    template <class T>
    static T* Find() {
        for (auto* s : All())
            if (auto* t = dynamic_cast<T*>(s)) return t;
        return nullptr;
    }
    // In calling order.
    static std::vector<FrameSystem*> All();
    static void RemoveSceneScoped();
    static void Clear();
};

}  // namespace lf::app
