#pragma once
// Weak handles to scene objects and components: they read as empty once the target is destroyed.
//
// Anything that can be destroyed while others still refer to it (scene objects, components) is
// reached across frames through a `Handle<T>`, never through a stored raw pointer. Destruction is
// deferred to the end of the frame (see SceneObject::Destroy), so a handle keeps reading its target
// for the rest of the frame in which Destroy was called and reads empty from the end-of-frame flush on.
//
// Handles are cheap to copy (one shared control block per target) and main-thread only.
#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

namespace lf {

// The control block shared by a target and its handles. `Alive` turns false when the target is destroyed.
struct LifeAnchor {
    bool Alive = true;
};

// Base of every handle target (SceneObject, Component). Gives the target its control block and a list of
// callbacks run when it is destroyed (used to bind subscriptions and delayed calls to a lifetime).
class HandleTarget {
  public:
    HandleTarget() : anchor_(std::make_shared<LifeAnchor>()) {}
    HandleTarget(const HandleTarget&) = delete;
    HandleTarget& operator=(const HandleTarget&) = delete;
    virtual ~HandleTarget();

    const std::shared_ptr<LifeAnchor>& Anchor() const { return anchor_; }

    // Runs `fn` once when this target is destroyed (during the end-of-frame flush, after OnDestroy),
    // or when the engine is torn down. Callbacks run in the order they were added.
    void AddDestroyCallback(std::function<void()> fn) { destroyCallbacks_.push_back(std::move(fn)); }

  protected:
    // Marks the target dead and runs the destroy callbacks. Called by the engine exactly once.
    void MarkDestroyed();

  private:
    std::shared_ptr<LifeAnchor> anchor_;
    std::vector<std::function<void()>> destroyCallbacks_;
};

template <class T>
class Handle {
  public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    // From a live target (nullptr gives an empty handle).
    Handle(T* target) : ptr_(target) {
        if (target) anchor_ = static_cast<const HandleTarget*>(target)->Anchor();
    }
    // Up-casts (Handle<Derived> → Handle<Base>).
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Handle(const Handle<U>& other) : ptr_(other.Get()), anchor_(other.Get() ? other.AnchorRef() : nullptr) {}

    // The target, or nullptr once it is destroyed (or the handle is empty).
    T* Get() const { return anchor_ && anchor_->Alive ? ptr_ : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool IsAlive() const { return Get() != nullptr; }
    void Reset() {
        ptr_ = nullptr;
        anchor_.reset();
    }

    // Two handles are equal when they name the same target; all empty/dead handles are equal.
    friend bool operator==(const Handle& a, const Handle& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Handle& a, std::nullptr_t) { return a.Get() == nullptr; }

    const std::shared_ptr<LifeAnchor>& AnchorRef() const { return anchor_; }

  private:
    T* ptr_ = nullptr;
    std::shared_ptr<LifeAnchor> anchor_;
};

// Handle to `target` (deduces T).
template <class T>
Handle<T> MakeHandle(T* target) {
    return Handle<T>(target);
}

}  // namespace lf
