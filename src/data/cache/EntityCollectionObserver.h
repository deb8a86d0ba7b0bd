#pragma once
// Holder of a cached list of player entities (the player_level and player_stage rows) that records
// whether it has been touched since the last save.
//
// Entries are shared: the list hands out the same entity objects it keeps, so a change made through an
// entity obtained from it (for example a stage's state) is what the next save writes. The flag is coarse on
// purpose: every access that may change the list or hands out a live entry sets it (Value, the indexer,
// Add, Clear, Insert, Remove*, iteration); the read-only questions (Count, Contains, IndexOf, CopyTo,
// AllCache) and SetCache do not.
//
// Removing an entry is a logical deletion kept in memory only: the entry is flagged LogicallyDeleted and
// moves to DeletedCache, and a save still writes it (AllCache copies live entries, then deleted ones).
// Clear() empties the live list and keeps the deleted one.
#include <algorithm>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "data/cache/ICacheAccessObservable.h"

template <typename T>
class EntityCollectionObserver : public ICacheAccessObservable {
  public:
    using Ptr = std::shared_ptr<T>;
    using List = std::vector<Ptr>;
    using iterator = typename List::iterator;

    // Highest in-memory Index seen by the loader; kept for whoever numbers new entries.
    int CurrentMaxIndex = 0;

    bool AccessedAfterSave() const override { return accessedAfterSave_; }
    void AccessedAfterSave(bool Value) override { accessedAfterSave_ = Value; }
    void ResetAccess() override { accessedAfterSave_ = false; }

    // The live list itself.
    List& Value() {
        Touch();
        return reusable_;
    }

    // Live entries followed by the logically deleted ones: a new list of copies, the snapshot a save
    // writes (empty slots are left out).
    std::vector<T> AllCache() const {
        std::vector<T> all;
        all.reserve(reusable_.size() + deleted_.size());
        for (const auto* part : {&reusable_, &deleted_}) {
            for (const Ptr& entry : *part) {
                if (entry) all.push_back(*entry);
            }
        }
        return all;
    }

    const List& ReusableCache() const { return reusable_; }
    const List& DeletedCache() const { return deleted_; }

    // Replaces the live list by a copy of List (the entries stay shared).
    void SetCache(const List& NewList) { reusable_ = NewList; }

    Ptr& operator[](std::size_t I) {
        Touch();
        return reusable_.at(I);
    }

    int Count() const { return static_cast<int>(reusable_.size()); }
    bool IsReadOnly() const { return false; }

    void Add(Ptr Item) {
        Touch();
        reusable_.push_back(std::move(Item));
    }

    void Clear() {
        Touch();
        reusable_.clear();
    }

    bool Contains(const Ptr& Item) const {
        return std::find(reusable_.begin(), reusable_.end(), Item) != reusable_.end();
    }

    // Copies the live entries into Array from ArrayIndex on, growing Array when it is too short.
    void CopyTo(List& Array, std::size_t ArrayIndex) const {
        if (Array.size() < ArrayIndex + reusable_.size()) Array.resize(ArrayIndex + reusable_.size());
        std::copy(reusable_.begin(), reusable_.end(),
                  Array.begin() + static_cast<std::ptrdiff_t>(ArrayIndex));
    }

    // Position of Item in the live list, or -1.
    int IndexOf(const Ptr& Item) const {
        auto it = std::find(reusable_.begin(), reusable_.end(), Item);
        return it == reusable_.end() ? -1 : static_cast<int>(it - reusable_.begin());
    }

    void Insert(std::size_t Index, Ptr Item) {
        Touch();
        if (Index > reusable_.size()) Index = reusable_.size();
        reusable_.insert(reusable_.begin() + static_cast<std::ptrdiff_t>(Index), std::move(Item));
    }

    bool Remove(const Ptr& Item) {
        Touch();
        auto it = std::find(reusable_.begin(), reusable_.end(), Item);
        if (it == reusable_.end()) return false;
        Retire(it);
        return true;
    }

    void RemoveAt(std::size_t Index) {
        Touch();
        if (Index >= reusable_.size()) return;
        Retire(reusable_.begin() + static_cast<std::ptrdiff_t>(Index));
    }

    // Removes every live entry for which Condition holds; returns how many were removed.
    template <typename Pred>
    int RemoveAll(Pred Condition) {
        Touch();
        int removed = 0;
        for (auto it = reusable_.begin(); it != reusable_.end();) {
            if (*it && Condition(**it)) {
                it = Retire(it);
                ++removed;
            } else {
                ++it;
            }
        }
        return removed;
    }

    // Iteration over the live list hands out live entries, so it marks the list.
    iterator begin() {
        Touch();
        return reusable_.begin();
    }
    iterator end() { return reusable_.end(); }

  private:
    void Touch() { accessedAfterSave_ = true; }

    iterator Retire(iterator It) {
        Ptr item = *It;
        if (item) MarkDeleted(*item);
        deleted_.push_back(item);
        return reusable_.erase(It);
    }

    static void MarkDeleted(T& Item) {
        if constexpr (requires { Item.LogicallyDeleted = true; }) {
            Item.LogicallyDeleted = true;
        } else {
            Item.LogicallyDeleted(true);
        }
    }

    List reusable_;
    List deleted_;
    bool accessedAfterSave_ = false;
};
