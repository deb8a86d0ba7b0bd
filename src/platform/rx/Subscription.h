#pragma once
// Subscriptions: the disposable a stream returns, and binding it to an object's lifetime.
//
// A Subscription is a shared handle: copies dispose the same subscription. Dropping it does NOT dispose
// (a stream with no stored subscription keeps delivering); call Dispose, bind it with AddTo(object) (it is
// disposed when the object or component is destroyed), or keep it in a CompositeSubscription, which
// disposes everything it holds when it is destroyed. Main thread only.
#include <functional>
#include <memory>
#include <vector>

namespace lf {
class SceneObject;
class Component;
}  // namespace lf

namespace lf::rx {

class CompositeSubscription;

class Subscription {
  public:
    Subscription() = default;
    explicit Subscription(std::function<void()> dispose)
        : state_(std::make_shared<State>(State{std::move(dispose), false})) {}

    // Runs the dispose action once; later calls do nothing.
    void Dispose() const {
        if (!state_ || state_->Disposed) return;
        state_->Disposed = true;
        auto fn = std::move(state_->DisposeFn);
        state_->DisposeFn = nullptr;
        if (fn) fn();
    }
    bool IsDisposed() const { return !state_ || state_->Disposed; }

    // Disposes when `object` (or `component`) is destroyed; at once when it is null.
    const Subscription& AddTo(SceneObject* object) const;
    const Subscription& AddTo(Component* component) const;
    const Subscription& AddTo(CompositeSubscription& composite) const;

  private:
    struct State {
        std::function<void()> DisposeFn;
        bool Disposed = false;
    };
    std::shared_ptr<State> state_;
};

// Holds subscriptions and disposes them together (and when it is destroyed).
class CompositeSubscription {
  public:
    CompositeSubscription() = default;
    CompositeSubscription(const CompositeSubscription&) = delete;
    CompositeSubscription& operator=(const CompositeSubscription&) = delete;
    ~CompositeSubscription() { Dispose(); }

    void Add(Subscription s) { items_.push_back(std::move(s)); }
    void Dispose() {
        auto items = std::move(items_);
        items_.clear();
        for (auto& s : items) s.Dispose();
    }
    std::size_t Count() const { return items_.size(); }

  private:
    std::vector<Subscription> items_;
};

inline const Subscription& Subscription::AddTo(CompositeSubscription& composite) const {
    composite.Add(*this);
    return *this;
}

}  // namespace lf::rx
