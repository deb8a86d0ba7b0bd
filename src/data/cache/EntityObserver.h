#pragma once
// Holder of one cached player entity (the player_info row, the player_analytics row). Every read or
// replacement through Value() marks it as touched, so the next save writes it.
#include <utility>

#include "data/cache/ICacheAccessObservable.h"

template <typename T>
class EntityObserver : public ICacheAccessObservable {
  public:
    EntityObserver() = default;
    explicit EntityObserver(T Initial) : value_(std::move(Initial)) {}

    bool AccessedAfterSave() const override { return accessedAfterSave_; }
    void AccessedAfterSave(bool Value) override { accessedAfterSave_ = Value; }
    void ResetAccess() override { accessedAfterSave_ = false; }

    // Hands out the live entity; changes made through it are written by the next save.
    T& Value() {
        accessedAfterSave_ = true;
        return value_;
    }
    void Value(T NewValue) {
        accessedAfterSave_ = true;
        value_ = std::move(NewValue);
    }

    // Reads the entity without marking the holder (for diagnostics and tests).
    const T& Peek() const { return value_; }

  private:
    T value_{};
    bool accessedAfterSave_ = false;
};
