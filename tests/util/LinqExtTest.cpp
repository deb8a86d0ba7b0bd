/*
 * Checks the helpers that take the first or last element of a list, for lists of shared pointers
 * and lists of plain values. A pointer list reports absence as a null pointer and a value list as
 * an empty optional, so callers have to test the two kinds of result differently.
 */
#include "util/LinqExt.h"

#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <string>
#include <vector>

namespace {

TEST(LinqExt, PointerListsGiveNullWhenEmpty) {
    std::vector<std::shared_ptr<std::string>> empty;
    EXPECT_EQ(LinqExt::FirstOrDefaultFromDB(empty, "player_stage", 0), nullptr);
    EXPECT_EQ(LinqExt::FirstOrDefaultFromMaster(empty, "stage", 1), nullptr);
    EXPECT_EQ(LinqExt::LastOrDefaultFromMaster(empty, "stage", 1), nullptr);

    // Both expected values are the pointers themselves, and shared pointers compare by address, so
    // a helper that returned a fresh copy of the string would fail.
    auto a = std::make_shared<std::string>("a"), b = std::make_shared<std::string>("b");
    std::vector<std::shared_ptr<std::string>> list{a, b};
    EXPECT_EQ(LinqExt::FirstOrDefaultFromDB(list, "player_stage", 0), a);
    EXPECT_EQ(LinqExt::FirstOrDefaultFromMaster(list, "stage", 0), a);
    EXPECT_EQ(LinqExt::LastOrDefaultFromMaster(list, "stage", 0), b);
}

TEST(LinqExt, ValueListsGiveNoneWhenEmpty) {
    const std::list<int> empty;
    EXPECT_FALSE(LinqExt::FirstOrDefaultFromMaster(empty, "x", 0).has_value());
    EXPECT_FALSE(LinqExt::LastOrDefaultFromMaster(empty, "x", 0).has_value());
    const std::list<int> one{0};  // a present 0 is not "none"
    EXPECT_EQ(LinqExt::FirstOrDefaultFromMaster(one, "x", 0), std::optional<int>(0));
    const std::vector<int> three{4, 5, 6};
    EXPECT_EQ(LinqExt::FirstOrDefaultFromDB(three, "x", 0), std::optional<int>(4));
    EXPECT_EQ(LinqExt::LastOrDefaultFromMaster(three, "x", 0), std::optional<int>(6));
}

}  // namespace
