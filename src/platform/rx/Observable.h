#pragma once
// Observable streams: a value source that observers subscribe to, with the usual operators.
//
// Delivery is synchronous on the main thread: OnNext runs inside the source's emit call, in subscription
// order. Operators build new observables; each subscription to them has its own operator state (a Skip(2)
// skips the first two values of every subscription). Errors arrive as OnError(text); nothing is thrown.
// After OnCompleted or OnError an observer gets nothing more.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "platform/rx/Subscription.h"

namespace lf::rx {

// The "nothing" value of streams that only signal (button clicks, pause events).
struct Unit {
    friend bool operator==(const Unit&, const Unit&) { return true; }
};

template <class T>
struct Observer {
    std::function<void(const T&)> OnNext;
    std::function<void()> OnCompleted;
    std::function<void(const std::string&)> OnError;
};

template <class T>
struct Timestamped {
    T Value;
    std::chrono::system_clock::time_point Timestamp;  // wall clock when the value arrived
    double RealTime = 0.0;                            // Time::RealTime() when it arrived
};

namespace detail {
double RealTimeNow();  // Time::RealTime(), without including the app layer here
}

template <class T>
class Observable {
  public:
    using ValueType = T;
    using SubscribeFn = std::function<Subscription(Observer<T>)>;

    Observable() = default;
    explicit Observable(SubscribeFn fn) : subscribe_(std::move(fn)) {}

    Subscription Subscribe(Observer<T> observer) const {
        if (!subscribe_) return Subscription();
        return subscribe_(std::move(observer));
    }
    Subscription Subscribe(std::function<void(const T&)> onNext, std::function<void()> onCompleted = {},
                           std::function<void(const std::string&)> onError = {}) const {
        return Subscribe(Observer<T>{std::move(onNext), std::move(onCompleted), std::move(onError)});
    }

    // Drops the first n values.
    Observable<T> Skip(int n) const {
        auto src = *this;
        return Observable<T>([src, n](Observer<T> o) {
            auto left = std::make_shared<int>(n);
            auto next = o.OnNext;
            o.OnNext = [left, next](const T& v) {
                if (*left > 0) {
                    --*left;
                    return;
                }
                if (next) next(v);
            };
            return src.Subscribe(std::move(o));
        });
    }

    // Passes the first n values, then completes and disposes the source subscription.
    Observable<T> Take(int n) const {
        auto src = *this;
        return Observable<T>([src, n](Observer<T> o) {
            struct State {
                int Left;
                bool Done = false;
                Subscription Upstream;
            };
            auto st = std::make_shared<State>(State{n});
            auto finish = [st, o]() {
                if (st->Done) return;
                st->Done = true;
                if (o.OnCompleted) o.OnCompleted();
                st->Upstream.Dispose();
            };
            if (n <= 0) {
                finish();
                return Subscription();
            }
            Observer<T> inner;
            inner.OnNext = [st, o, finish](const T& v) {
                if (st->Done) return;
                --st->Left;
                if (o.OnNext) o.OnNext(v);
                if (st->Left <= 0) finish();
            };
            inner.OnCompleted = [st, o] {
                if (st->Done) return;
                st->Done = true;
                if (o.OnCompleted) o.OnCompleted();
            };
            inner.OnError = [st, o](const std::string& e) {
                if (st->Done) return;
                st->Done = true;
                if (o.OnError) o.OnError(e);
            };
            st->Upstream = src.Subscribe(std::move(inner));
            if (st->Done) st->Upstream.Dispose();  // finished during subscription
            return Subscription([st] {
                st->Done = true;
                st->Upstream.Dispose();
            });
        });
    }
    Observable<T> First() const { return Take(1); }

    Observable<T> Where(std::function<bool(const T&)> pred) const {
        auto src = *this;
        return Observable<T>([src, pred](Observer<T> o) {
            auto next = o.OnNext;
            o.OnNext = [pred, next](const T& v) {
                if (pred(v) && next) next(v);
            };
            return src.Subscribe(std::move(o));
        });
    }

    template <class F, class R = std::decay_t<std::invoke_result_t<F, const T&>>>
    Observable<R> Select(F fn) const {
        auto src = *this;
        return Observable<R>([src, fn](Observer<R> o) {
            Observer<T> inner;
            auto next = o.OnNext;
            inner.OnNext = [fn, next](const T& v) {
                if (next) next(fn(v));
            };
            inner.OnCompleted = o.OnCompleted;
            inner.OnError = o.OnError;
            return src.Subscribe(std::move(inner));
        });
    }

    // Drops a value equal (==) to the previous one of this subscription.
    Observable<T> DistinctUntilChanged() const {
        auto src = *this;
        return Observable<T>([src](Observer<T> o) {
            auto last = std::make_shared<std::optional<T>>();
            auto next = o.OnNext;
            o.OnNext = [last, next](const T& v) {
                if (*last && **last == v) return;
                *last = v;
                if (next) next(v);
            };
            return src.Subscribe(std::move(o));
        });
    }

    // Pairs every value with the wall-clock and real time at which it arrived.
    Observable<Timestamped<T>> Timestamp() const {
        auto src = *this;
        return Observable<Timestamped<T>>([src](Observer<Timestamped<T>> o) {
            Observer<T> inner;
            auto next = o.OnNext;
            inner.OnNext = [next](const T& v) {
                if (next) next(Timestamped<T>{v, std::chrono::system_clock::now(), detail::RealTimeNow()});
            };
            inner.OnCompleted = o.OnCompleted;
            inner.OnError = o.OnError;
            return src.Subscribe(std::move(inner));
        });
    }

    // Values as Unit (for streams where only "something happened" matters).
    Observable<Unit> AsUnit() const {
        return Select([](const T&) { return Unit{}; });
    }

    const Observable<T>& AsObservable() const { return *this; }

  private:
    SubscribeFn subscribe_;
};

// An observable that emits `value` once on subscription and completes.
template <class T>
Observable<T> Return(T value) {
    return Observable<T>([value](Observer<T> o) {
        if (o.OnNext) o.OnNext(value);
        if (o.OnCompleted) o.OnCompleted();
        return Subscription();
    });
}

// The operators, forwarded for sources that are not Observables themselves (Subject, ReactiveProperty).
template <class Derived, class T>
class StreamOperators {
  public:
    Subscription Subscribe(std::function<void(const T&)> onNext, std::function<void()> onCompleted = {},
                           std::function<void(const std::string&)> onError = {}) const {
        return Self().AsObservable().Subscribe(std::move(onNext), std::move(onCompleted), std::move(onError));
    }
    Subscription Subscribe(Observer<T> observer) const {
        return Self().AsObservable().Subscribe(std::move(observer));
    }
    Observable<T> Skip(int n) const { return Self().AsObservable().Skip(n); }
    Observable<T> Take(int n) const { return Self().AsObservable().Take(n); }
    Observable<T> First() const { return Self().AsObservable().First(); }
    Observable<T> Where(std::function<bool(const T&)> pred) const {
        return Self().AsObservable().Where(std::move(pred));
    }
    template <class F>
    auto Select(F fn) const {
        return Self().AsObservable().Select(std::move(fn));
    }
    Observable<T> DistinctUntilChanged() const { return Self().AsObservable().DistinctUntilChanged(); }
    Observable<Timestamped<T>> Timestamp() const { return Self().AsObservable().Timestamp(); }
    Observable<Unit> AsUnit() const { return Self().AsObservable().AsUnit(); }

  private:
    const Derived& Self() const { return static_cast<const Derived&>(*this); }
};

}  // namespace lf::rx
