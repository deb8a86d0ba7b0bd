#pragma once
// ReactiveProperty: an observable value. Subscribing delivers the current value at once, then every
// change; setting an equal value (==) notifies nobody (use SetValueAndForceNotify to notify anyway).
//
//   lf::rx::ReactiveProperty<State> GameState{State::Stop};
//   GameState.Skip(1).Subscribe([](State s) { ... });   // changes only, not the current value
//   GameState.SetValue(State::Play);
//
// Not copyable (a copy would either alias or silently drop its observers); movable.
#include <memory>
#include <utility>

#include "platform/rx/Subject.h"

namespace lf::rx {

template <class T>
class ReactiveProperty : public StreamOperators<ReactiveProperty<T>, T> {
  public:
    ReactiveProperty() : state_(std::make_shared<State>()) {}
    explicit ReactiveProperty(T initial) : state_(std::make_shared<State>()) {
        state_->Value = std::move(initial);
    }
    ReactiveProperty(const ReactiveProperty&) = delete;
    ReactiveProperty& operator=(const ReactiveProperty&) = delete;
    ReactiveProperty(ReactiveProperty&&) noexcept = default;
    ReactiveProperty& operator=(ReactiveProperty&&) noexcept = default;

    const T& Value() const { return state_->Value; }
    void SetValue(T value) {
        if (state_->Value == value) return;
        state_->Value = std::move(value);
        state_->Changes.OnNext(state_->Value);
    }
    void SetValueAndForceNotify(T value) {
        state_->Value = std::move(value);
        state_->Changes.OnNext(state_->Value);
    }
    ReactiveProperty& operator=(T value) {
        SetValue(std::move(value));
        return *this;
    }

    bool HasObservers() const { return state_->Changes.HasObservers(); }

    // The current value at subscription, then the changes.
    Observable<T> AsObservable() const {
        std::weak_ptr<State> weak = state_;
        return Observable<T>([weak](Observer<T> o) -> Subscription {
            auto st = weak.lock();
            if (!st) return Subscription();
            if (o.OnNext) o.OnNext(st->Value);
            return st->Changes.AsObservable().Subscribe(std::move(o));
        });
    }
    operator Observable<T>() const { return AsObservable(); }

  private:
    struct State {
        T Value{};
        Subject<T> Changes;
    };
    std::shared_ptr<State> state_;
};

}  // namespace lf::rx
