#pragma once
// Components: the behaviour of scene objects, driven by the engine at fixed moments of the frame.
//
// Lifecycle of one component (each hook is a virtual with an empty default):
//   OnCreate()          inside AddComponent (or inside the template/scene builder that adds it), once,
//                       before AddComponent returns, whether or not the object is active.
//   OnEnable()          when it becomes enabled and its object active in the hierarchy: right after
//                       OnCreate when both hold, and at every later such change.
//   OnFirstActivate()   once, before its first frame step and before its first fixed step, and always after
//                       the code that created it has returned: at the next start point of the frame (before
//                       the fixed steps, and again before the frame step). Only while enabled and active; an
//                       inactive component is first activated at the first start point after it is activated.
//                       Components created inside OnFirstActivate are first activated in the same pass.
//   OnFixedStep()       every fixed physics step (0.02 s of scaled time), while enabled and active, after
//                       first activation, before the physics world steps.
//   OnContactBegin(c)   after a fixed step, when a contact between its object and another began during that
//                       step (buffered by the physics layer, delivered after the world step so handlers may
//                       change the world). Only while enabled and active.
//   OnFrame()           every frame, while enabled and active, after first activation.
//   OnLateFrame()       every frame after the routine pass, same conditions.
//   OnPause(paused)     when the application is paused (window focus lost, minimised, quit requested) or
//                       resumed; to every component not destroyed, in creation order.
//   OnDisable()         when it stops being enabled-and-active, and before OnDestroy if it was.
//   OnDestroy()         during the end-of-frame flush after Destroy (of it or of its object), on a scene load
//                       that does not keep its object, or at engine shutdown. Handles read empty afterwards.
// Components are stepped in creation order. A component marked for destruction gets no further steps.
//
// Routines (see Routine.h) started with StartRoutine belong to the component: they stop when it is
// destroyed or when its object becomes inactive in the hierarchy. Delayed calls (Invoke) run even while
// the component is disabled or its object inactive, until the component is destroyed.
#include <array>
#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/scene/Handle.h"
#include "platform/scene/Routine.h"

namespace lf {

class SceneObject;
class Transform;

// A contact that began between the receiving object and another one, filled in by the physics layer.
struct ContactBegin {
    Handle<SceneObject> Other;           // the other object
    Handle<class Component> OtherShape;  // the other object's shape component, when known
    Handle<class Component> OwnShape;    // the receiving object's shape component, when known
    std::array<glm::vec2, 2> Points{};   // world contact points; PointCount of them are set (0 for sensors)
    int PointCount = 0;
    glm::vec2 Normal{0.0f};  // world normal, pointing from the receiving object towards the other
};

// Identifies a delayed call so that it can be cancelled.
using InvokeId = std::uint64_t;

class Component : public HandleTarget {
  public:
    Component() = default;
    ~Component() override = default;

    SceneObject& Object() const { return *object_; }
    Transform& GetTransform() const;
    // Shortcuts to the object's component lookups.
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    bool IsEnabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled and the object active in the hierarchy, not destroyed.
    bool IsActiveAndEnabled() const;
    // Destroy has been called on it or its object (it is removed at the end of the frame).
    bool IsDestroying() const { return destroying_; }
    bool HasFirstActivated() const { return firstActivated_; }

    // Destroys the component at the end of the frame (no effect on an empty pointer).
    static void Destroy(Component* component);

    // Starts a routine owned by this component: runs it at once up to its first co_await. Starting on a
    // component whose object is inactive (or that is being destroyed) logs a warning and does nothing.
    RoutineHandle StartRoutine(Routine routine);
    void StopAllRoutines();

    // Calls fn after `delaySeconds` of scaled time, at a routine pass, even while disabled or inactive,
    // unless the component is destroyed first.
    InvokeId Invoke(float delaySeconds, std::function<void()> fn);
    // The same, then every `repeatSeconds`.
    InvokeId InvokeRepeating(float delaySeconds, float repeatSeconds, std::function<void()> fn);
    static void CancelInvoke(InvokeId id);
    void CancelAllInvokes();

    Handle<Component> GetHandle() { return Handle<Component>(this); }

    // ---- hooks ----
    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnFirstActivate() {}
    virtual void OnFixedStep() {}
    virtual void OnContactBegin(const ContactBegin& /*contact*/) {}
    virtual void OnFrame() {}
    virtual void OnLateFrame() {}
    virtual void OnPause(bool /*paused*/) {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

  private:
    friend class SceneObject;
    friend class Runtime;
    SceneObject* object_ = nullptr;
    bool enabled_ = true;
    bool enabledNotified_ = false;  // OnEnable has been called without a matching OnDisable
    bool destroying_ = false;
    bool firstActivated_ = false;
    bool gone_ = false;  // OnDestroy has run
};

}  // namespace lf

#include "platform/scene/SceneObject.h"
