#pragma once
// A signed 32-bit integer that does not sit in memory as itself: the value is kept XOR-ed with a
// random mask drawn for each instance (and drawn again on every write), so a memory scanner looking
// for the gem balance does not find it. It reads, adds, subtracts and compares like an int32_t, with
// two's-complement wrap-around on overflow in += and -=. Arithmetic and
// comparison with other values go through the implicit int32_t conversion. The stored (database) form is the
// plain decimal value.
#include <cstdint>
#include <string>

class AntiCheatInt {
  public:
    AntiCheatInt() : AntiCheatInt(0) {}
    AntiCheatInt(std::int32_t Value) { Store(Value); }  // NOLINT: implicit, behaves like an int
    AntiCheatInt(const AntiCheatInt& Other) { Store(Other.Get()); }
    AntiCheatInt& operator=(const AntiCheatInt& Other) {
        Store(Other.Get());
        return *this;
    }
    AntiCheatInt& operator=(std::int32_t Value) {
        Store(Value);
        return *this;
    }

    std::int32_t Get() const { return static_cast<std::int32_t>(masked_ ^ mask_); }
    operator std::int32_t() const { return Get(); }  // NOLINT: implicit, behaves like an int

    AntiCheatInt& operator+=(std::int32_t Value) {
        Store(Wrap(static_cast<std::uint32_t>(Get()) + static_cast<std::uint32_t>(Value)));
        return *this;
    }
    AntiCheatInt& operator-=(std::int32_t Value) {
        Store(Wrap(static_cast<std::uint32_t>(Get()) - static_cast<std::uint32_t>(Value)));
        return *this;
    }
    AntiCheatInt& operator++() { return *this += 1; }
    AntiCheatInt& operator--() { return *this -= 1; }
    AntiCheatInt operator++(int) {
        AntiCheatInt Old(*this);
        *this += 1;
        return Old;
    }
    AntiCheatInt operator--(int) {
        AntiCheatInt Old(*this);
        *this -= 1;
        return Old;
    }

    // The plain decimal form, as stored in the database.
    std::string ToString() const { return std::to_string(Get()); }

    // The raw in-memory word (for tests that check the value is not held in the clear).
    std::uint32_t MaskedWordForTest() const { return masked_; }

  private:
    static std::int32_t Wrap(std::uint32_t Bits) { return static_cast<std::int32_t>(Bits); }
    static std::uint32_t NextMask();
    void Store(std::int32_t Value) {
        mask_ = NextMask();
        masked_ = static_cast<std::uint32_t>(Value) ^ mask_;
    }

    std::uint32_t mask_ = 0;
    std::uint32_t masked_ = 0;
};
