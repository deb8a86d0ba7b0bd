#pragma once
// The member map of the game's JSON objects (lf::Json): members keep the order in which they were
// added, like nlohmann::ordered_map, but finding a member by name does not scan. Objects of up to
// kLinearMembers members are searched in place (cheaper than hashing for the three-member vectors of a
// stage document); larger ones keep an open-addressing index of member positions, each slot with a
// part of its name's hash so that a probe reads a member only when the hashes agree (for a large object
// the members are far apart in memory). Reading an object of n members (n insertions while parsing, then
// n lookups) costs O(n) rather than O(n^2).
//
// Semantics follow ordered_map: inserting a name that is present keeps the first value (operator[]
// returns it), erasing keeps the order of the others, equality and ordering compare the members in
// order. Iterators and references are invalidated by any insertion or erasure (a vector underneath).
// Erasing costs O(n); the game's readers never erase.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace lf {

template <class Key, class T, class IgnoredLess = std::less<Key>,
          class Allocator = std::allocator<std::pair<const Key, T>>>
class IndexedObject {
  public:
    using key_type = Key;
    using mapped_type = T;
    using value_type = std::pair<const Key, T>;
    using Container = std::vector<value_type, Allocator>;
    using allocator_type = Allocator;
    using iterator = typename Container::iterator;
    using const_iterator = typename Container::const_iterator;
    using size_type = typename Container::size_type;
    using difference_type = typename Container::difference_type;
    using reference = value_type&;
    using const_reference = const value_type&;
    // Transparent: members can be found by any text (std::string_view, const char*) without a copy.
    using key_compare = std::equal_to<>;

    // Up to this many members an object has no index.
    static constexpr size_type kLinearMembers = 8;

    IndexedObject() = default;
    explicit IndexedObject(const Allocator& Alloc) : items_(Alloc) {}
    template <class It>
    IndexedObject(It First, It Last, const Allocator& Alloc = Allocator()) : items_(Alloc) {
        insert(First, Last);
    }
    IndexedObject(std::initializer_list<value_type> Init, const Allocator& Alloc = Allocator())
        : items_(Alloc) {
        insert(Init.begin(), Init.end());
    }
    IndexedObject(const IndexedObject&) = default;
    IndexedObject(IndexedObject&&) noexcept = default;
    IndexedObject& operator=(const IndexedObject& Other) {
        if (this != &Other) {
            IndexedObject Copy(Other);
            swap(Copy);
        }
        return *this;
    }
    IndexedObject& operator=(IndexedObject&& Other) noexcept {
        swap(Other);
        return *this;
    }
    void swap(IndexedObject& Other) noexcept {
        items_.swap(Other.items_);
        slots_.swap(Other.slots_);
    }

    iterator begin() noexcept { return items_.begin(); }
    iterator end() noexcept { return items_.end(); }
    const_iterator begin() const noexcept { return items_.begin(); }
    const_iterator end() const noexcept { return items_.end(); }
    const_iterator cbegin() const noexcept { return items_.cbegin(); }
    const_iterator cend() const noexcept { return items_.cend(); }
    size_type size() const noexcept { return items_.size(); }
    bool empty() const noexcept { return items_.empty(); }
    size_type max_size() const noexcept { return std::min<size_type>(items_.max_size(), kNoMember - 1); }
    size_type capacity() const noexcept { return items_.capacity(); }
    void reserve(size_type Members) {
        items_.reserve(Members);
        if (Members > kLinearMembers && SlotCountFor(Members) > slots_.size()) Reindex(SlotCountFor(Members));
    }
    void clear() noexcept {
        items_.clear();
        slots_.clear();
    }

    // Adds the member unless its name is present; either way the iterator points at the member of
    // that name.
    template <class K, class... Args>
    std::pair<iterator, bool> emplace(K&& Name, Args&&... Value) {
        const std::string_view View = AsView(Name);
        const std::size_t Hash = HashOf(View);
        if (const size_type At = Find(View, Hash); At != kNoMember) return {items_.begin() + At, false};
        items_.emplace_back(std::piecewise_construct, std::forward_as_tuple(std::forward<K>(Name)),
                            std::forward_as_tuple(std::forward<Args>(Value)...));
        Indexed(items_.size() - 1, Hash);
        return {items_.end() - 1, true};
    }
    std::pair<iterator, bool> insert(const value_type& Member) { return emplace(Member.first, Member.second); }
    std::pair<iterator, bool> insert(value_type&& Member) {
        return emplace(Member.first, std::move(Member.second));
    }
    template <class It, class = std::enable_if_t<std::is_convertible_v<
                            typename std::iterator_traits<It>::iterator_category, std::input_iterator_tag>>>
    void insert(It First, It Last) {
        for (; First != Last; ++First) insert(*First);
    }

    template <class K>
    T& operator[](K&& Name) {
        return emplace(std::forward<K>(Name)).first->second;
    }

    // ---- for a reader that adds many members before it looks any up ----
    // Appends a member without looking for its name. Until SealAppended the object has no index, and a
    // name appended twice is there twice (a search finds the first).
    template <class K>
    T& AppendUnchecked(K&& Name) {
        if (!slots_.empty()) slots_.clear();
        // Grown four times over: fewer moves of the members so far (pages reserved and not yet used
        // are not touched).
        if (items_.size() == items_.capacity()) items_.reserve(std::max<size_type>(items_.capacity() * 4, 64));
        items_.emplace_back(std::piecewise_construct, std::forward_as_tuple(std::forward<K>(Name)),
                            std::forward_as_tuple());
        return items_.back().second;
    }
    // Makes the object whole again after AppendUnchecked: a name given more than once keeps its first
    // place and takes its last value (what inserting by operator[] and assigning gives), and the index is
    // built once, at the final size, instead of growing with every member.
    void SealAppended() {
        if (items_.size() <= 1) return;
        std::vector<Slot> Slots(SlotCountFor(items_.size()));
        const size_type Mask = Slots.size() - 1;
        std::vector<bool> Repeated;  // sized at the first repeated name
        // The names are hashed a few members ahead and their slots asked for early: in a large index
        // each slot is far from the last, and waiting for each in turn is most of the work.
        constexpr size_type kAhead = 16;
        std::size_t Ahead[kAhead];
        const size_type Count = items_.size();
        auto HashAhead = [&](size_type I) {
            const std::size_t H = HashOf(std::string_view(items_[I].first));
            __builtin_prefetch(&Slots[H & Mask], 1);
            Ahead[I % kAhead] = H;
        };
        for (size_type I = 0; I < std::min(kAhead, Count); ++I) HashAhead(I);
        for (size_type I = 0; I < Count; ++I) {
            const std::string_view Name(items_[I].first);
            const std::size_t Hash = Ahead[I % kAhead];
            if (I + kAhead < Count) HashAhead(I + kAhead);
            const auto Tag = static_cast<std::uint32_t>(Hash);
            size_type S = Hash & Mask;
            bool Merged = false;
            for (; Slots[S].Position != 0; S = (S + 1) & Mask) {
                const size_type First = Slots[S].Position - 1;
                if (Slots[S].Hash == Tag && std::string_view(items_[First].first) == Name) {
                    items_[First].second = std::move(items_[I].second);
                    if (Repeated.empty()) Repeated.resize(items_.size());
                    Repeated[I] = Merged = true;
                    break;
                }
            }
            if (!Merged) Slots[S] = {static_cast<std::uint32_t>(I + 1), Tag};
        }
        if (!Repeated.empty()) {
            Container Kept(items_.get_allocator());
            for (size_type I = 0; I < items_.size(); ++I)
                if (!Repeated[I]) Kept.emplace_back(std::move(items_[I]));
            items_.swap(Kept);
            slots_.clear();
            if (items_.size() > kLinearMembers) Reindex(SlotCountFor(items_.size()));
            return;
        }
        if (items_.size() > kLinearMembers) slots_.swap(Slots);
        else slots_.clear();
    }

    template <class K>
    T& at(const K& Name) {
        const size_type At = Find(AsView(Name), HashOf(AsView(Name)));
        if (At == kNoMember) throw std::out_of_range("key not found");
        return items_[At].second;
    }
    template <class K>
    const T& at(const K& Name) const {
        const size_type At = Find(AsView(Name), HashOf(AsView(Name)));
        if (At == kNoMember) throw std::out_of_range("key not found");
        return items_[At].second;
    }

    template <class K>
    iterator find(const K& Name) {
        const size_type At = Find(AsView(Name), HashOf(AsView(Name)));
        return At == kNoMember ? items_.end() : items_.begin() + At;
    }
    template <class K>
    const_iterator find(const K& Name) const {
        const size_type At = Find(AsView(Name), HashOf(AsView(Name)));
        return At == kNoMember ? items_.end() : items_.begin() + At;
    }
    template <class K>
    size_type count(const K& Name) const {
        return Find(AsView(Name), HashOf(AsView(Name))) == kNoMember ? 0 : 1;
    }

    template <class K, class = std::enable_if_t<!std::is_convertible_v<const K&, const_iterator>>>
    size_type erase(const K& Name) {
        const size_type At = Find(AsView(Name), HashOf(AsView(Name)));
        if (At == kNoMember) return 0;
        EraseRange(At, At + 1);
        return 1;
    }
    iterator erase(const_iterator Position) { return erase(Position, std::next(Position)); }
    iterator erase(iterator Position) { return erase(const_iterator(Position), std::next(const_iterator(Position))); }
    iterator erase(const_iterator First, const_iterator Last) {
        const auto From = static_cast<size_type>(First - items_.cbegin());
        const auto To = static_cast<size_type>(Last - items_.cbegin());
        EraseRange(From, To);
        return items_.begin() + static_cast<difference_type>(From);
    }

    friend bool operator==(const IndexedObject& A, const IndexedObject& B) { return A.items_ == B.items_; }
    friend bool operator!=(const IndexedObject& A, const IndexedObject& B) { return !(A == B); }
    friend bool operator<(const IndexedObject& A, const IndexedObject& B) { return A.items_ < B.items_; }

  private:
    // A slot holds a member's position + 1 (0: empty) and the low half of its name's hash.
    struct Slot {
        std::uint32_t Position = 0;
        std::uint32_t Hash = 0;
    };
    static constexpr size_type kNoMember = static_cast<size_type>(UINT32_MAX);

    template <class K>
    static std::string_view AsView(const K& Name) {
        static_assert(std::is_convertible_v<const K&, std::string_view>, "members are named by texts");
        return std::string_view(Name);
    }
    static std::size_t HashOf(std::string_view Name) { return std::hash<std::string_view>{}(Name); }
    // A power of two that keeps the index at most half full.
    static size_type SlotCountFor(size_type Members) {
        size_type Count = 16;
        while (Count < Members * 2) Count *= 2;
        return Count;
    }

    size_type Find(std::string_view Name, std::size_t Hash) const {
        if (slots_.empty()) {
            for (size_type I = 0; I < items_.size(); ++I)
                if (std::string_view(items_[I].first) == Name) return I;
            return kNoMember;
        }
        const size_type Mask = slots_.size() - 1;
        const auto Tag = static_cast<std::uint32_t>(Hash);
        for (size_type S = Hash & Mask;; S = (S + 1) & Mask) {
            const Slot Entry = slots_[S];
            if (Entry.Position == 0) return kNoMember;
            if (Entry.Hash == Tag && std::string_view(items_[Entry.Position - 1].first) == Name)
                return Entry.Position - 1;
        }
    }

    // Records that the member at Position (just appended) has Hash.
    void Indexed(size_type Position, std::size_t Hash) {
        if (slots_.empty()) {
            // hashes every name, the new one's too
            if (items_.size() > kLinearMembers) Reindex(SlotCountFor(items_.size()));
            return;
        }
        if (items_.size() * 2 > slots_.size()) Reindex(SlotCountFor(items_.size()));  // keeps the old slots
        Place(Position, Hash);
    }
    void Place(size_type Position, std::size_t Hash) {
        const size_type Mask = slots_.size() - 1;
        size_type S = Hash & Mask;
        while (slots_[S].Position != 0) S = (S + 1) & Mask;
        slots_[S] = {static_cast<std::uint32_t>(Position + 1), static_cast<std::uint32_t>(Hash)};
    }
    void Reindex(size_type SlotCount) {
        // Growing keeps the hashes of the old index (the slot's part is all a table of at most 2^32 slots
        // looks at); names are hashed again only when there was no index (first use, after an erasure).
        if (!slots_.empty() && SlotCount <= (size_type{1} << 32)) {
            std::vector<Slot> Old(SlotCount);
            Old.swap(slots_);
            const size_type Mask = slots_.size() - 1;
            for (const Slot& Entry : Old) {
                if (Entry.Position == 0) continue;
                size_type S = Entry.Hash & Mask;
                while (slots_[S].Position != 0) S = (S + 1) & Mask;
                slots_[S] = Entry;
            }
            return;
        }
        slots_.assign(SlotCount, Slot{});
        for (size_type I = 0; I < items_.size(); ++I) Place(I, HashOf(items_[I].first));
    }

    void EraseRange(size_type From, size_type To) {
        if (From >= To) return;
        // The names are const, so the members after the gap are rebuilt in place of the old vector.
        Container Kept(items_.get_allocator());
        Kept.reserve(items_.size() - (To - From));
        for (size_type I = 0; I < items_.size(); ++I)
            if (I < From || I >= To) Kept.emplace_back(std::move(items_[I]));
        items_.swap(Kept);
        slots_.clear();  // positions moved: the index is built anew from the names
        if (items_.size() > kLinearMembers) Reindex(SlotCountFor(items_.size()));
    }

    Container items_;
    std::vector<Slot> slots_;
};

}  // namespace lf
