/*
 * A push stream built on one shared state block: subjects own it, while the observables and
 * subscriptions they hand out reach it only through weak pointers. Pushed values walk a snapshot
 * of the entry list, and each entry's Active flag decides whether it is still served. A terminal
 * call sets Stopped before it empties the list, so the end is reported at most once and later
 * pushes do nothing.
 */
#pragma once
// Subject: a stream that code pushes values into (OnNext) and observers subscribe to.
//
// Observers are called in subscription order. An observer added during delivery gets the next value, not
// the current one; one disposed during delivery gets nothing more. After OnCompleted / OnError new
// subscribers are completed at once. Copies of a Subject share the same stream.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/rx/Observable.h"

namespace lf::rx {

template <class T>
class Subject : public StreamOperators<Subject<T>, T> {
  public:
    Subject() : state_(std::make_shared<State>()) {}

    void OnNext(const T& value) const {
        if (state_->Stopped) return;
        // Handlers may subscribe or dispose, and both change Entries, so the loop walks a copy. If
        // A disposes B while A is being served, B's flag is cleared and this same loop skips it.
        auto snapshot = state_->Entries;
        for (auto& e : snapshot)
            if (e->Active && e->Obs.OnNext) e->Obs.OnNext(value);
    }
    void OnCompleted() const {
        if (state_->Stopped) return;
        state_->Stopped = true;
        // Stopped is already set, so a handler that subscribes from here on is ended at once and
        // cannot join the list.
        auto snapshot = std::move(state_->Entries);
        state_->Entries.clear();
        for (auto& e : snapshot)
            if (e->Active) {
                e->Active = false;
                if (e->Obs.OnCompleted) e->Obs.OnCompleted();
            }
    }
    void OnError(const std::string& error) const {
        if (state_->Stopped) return;
        state_->Stopped = true;
        // Kept for late subscribers, who get this text through OnError instead of a completion.
        state_->Error = error;
        state_->Failed = true;
        auto snapshot = std::move(state_->Entries);
        state_->Entries.clear();
        for (auto& e : snapshot)
            if (e->Active) {
                e->Active = false;
                if (e->Obs.OnError) e->Obs.OnError(error);
            }
    }

    bool HasObservers() const {
        for (auto& e : state_->Entries)
            if (e->Active) return true;
        return false;
    }
    bool IsStopped() const { return state_->Stopped; }

    Observable<T> AsObservable() const {
        // Weak, so holding the observable does not keep the stream alive; once the state is gone,
        // subscribing just completes.
        std::weak_ptr<State> weak = state_;
        return Observable<T>([weak](Observer<T> o) -> Subscription {
            auto st = weak.lock();
            if (!st) {
                if (o.OnCompleted) o.OnCompleted();
                return Subscription();
            }
            if (st->Stopped) {
                if (st->Failed) {
                    if (o.OnError) o.OnError(st->Error);
                } else if (o.OnCompleted) {
                    o.OnCompleted();
                }
                return Subscription();
            }
            auto entry = std::make_shared<Entry>(Entry{std::move(o), true});
            st->Entries.push_back(entry);
            return Subscription([weak, entry] {
                // The flag stops delivery from a snapshot already being walked; the erase below
                // keeps the entry out of later ones.
                entry->Active = false;
                if (auto s = weak.lock()) {
                    auto& v = s->Entries;
                    for (auto it = v.begin(); it != v.end(); ++it)
                        if (*it == entry) {
                            v.erase(it);
                            break;
                        }
                }
            });
        });
    }
    operator Observable<T>() const { return AsObservable(); }

  private:
    struct Entry {
        Observer<T> Obs;
        bool Active = true;
    };
    struct State {
        std::vector<std::shared_ptr<Entry>> Entries;
        bool Stopped = false;
        bool Failed = false;
        std::string Error;
    };
    std::shared_ptr<State> state_;
};

}  // namespace lf::rx
