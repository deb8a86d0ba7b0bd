// The member map of lf::Json: the order of members is kept whatever their number, a member is found by
// name with and without the index (the index starts past kLinearMembers members), and the map behaves as
// nlohmann's ordered map does where callers rely on it (first value kept by emplace, last one by parsing,
// order-sensitive equality, erasure keeping the order).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/io/Json.h"

namespace {

using lf::Json;
using Map = lf::IndexedObject<std::string, int>;

std::string Name(int I) {
    return "member_" + std::to_string(I);
}

TEST(JsonObject, KeepsInsertionOrderAndFindsEveryMemberBelowAndAboveTheIndexThreshold) {
    for (int Count : {0, 1, static_cast<int>(Map::kLinearMembers), static_cast<int>(Map::kLinearMembers) + 1, 100,
                      20000}) {
        SCOPED_TRACE(Count);
        Map M;
        // Inserted in an order unrelated to the names' order.
        std::vector<int> Order;
        for (int I = 0; I < Count; ++I) Order.push_back((I * 7919) % (Count == 0 ? 1 : Count));
        for (int I : Order) M.emplace(Name(I), I);
        ASSERT_EQ(M.size(), static_cast<std::size_t>(Count));
        std::size_t At = 0;
        for (const auto& [Key, Value] : M) {
            EXPECT_EQ(Key, Name(Order[At]));
            EXPECT_EQ(Value, Order[At]);
            ++At;
        }
        for (int I = 0; I < Count; ++I) {
            auto It = M.find(Name(I));
            ASSERT_NE(It, M.end()) << I;
            EXPECT_EQ(It->second, I);
            EXPECT_EQ(M.count(std::string_view(Name(I))), 1u);
        }
        EXPECT_EQ(M.find("absent"), M.end());
        EXPECT_EQ(M.count("absent"), 0u);
    }
}

TEST(JsonObject, ReservingRoomFirstKeepsEveryMemberFindable) {
    Map M;
    M.reserve(100);
    for (int I = 0; I < 50; ++I) M.emplace(Name(I), I);
    for (int I = 0; I < 50; ++I) ASSERT_EQ(M.find(Name(I))->second, I) << I;
    M.clear();
    M.emplace("again", 1);
    EXPECT_EQ(M.find("again")->second, 1);
}

TEST(JsonObject, AnExistingNameKeepsItsValueAndItsPlace) {
    Map M;
    for (int I = 0; I < 20; ++I) M.emplace(Name(I), I);
    const auto [It, Added] = M.emplace(Name(3), 99);
    EXPECT_FALSE(Added);
    EXPECT_EQ(It->second, 3);
    EXPECT_EQ(M[Name(3)], 3);
    M[Name(3)] = 42;
    EXPECT_EQ(M.at(Name(3)), 42);
    EXPECT_EQ(M.size(), 20u);
    EXPECT_EQ(std::next(M.begin(), 3)->first, Name(3));
    EXPECT_THROW((void)M.at("absent"), std::out_of_range);
}

TEST(JsonObject, ErasingKeepsTheOrderOfTheOthersAndTheIndexRight) {
    for (int Count : {6, 40}) {
        SCOPED_TRACE(Count);
        Map M;
        for (int I = 0; I < Count; ++I) M.emplace(Name(I), I);
        EXPECT_EQ(M.erase(Name(2)), 1u);
        EXPECT_EQ(M.erase(Name(2)), 0u);
        auto Next = M.erase(M.find(Name(4)));
        ASSERT_NE(Next, M.end());
        EXPECT_EQ(Next->first, Name(5));
        std::vector<int> Left;
        for (const auto& [Key, Value] : M) Left.push_back(Value);
        std::vector<int> Want;
        for (int I = 0; I < Count; ++I)
            if (I != 2 && I != 4) Want.push_back(I);
        EXPECT_EQ(Left, Want);
        for (int I : Want) EXPECT_EQ(M.find(Name(I))->second, I);
        EXPECT_EQ(M.find(Name(4)), M.end());
        // Names can be added again after erasure, at the end.
        M.emplace(Name(2), 2);
        EXPECT_EQ(std::prev(M.end())->first, Name(2));
        EXPECT_EQ(M.find(Name(2))->second, 2);
    }
}

TEST(JsonObject, CopiesAndMovesCarryTheIndexAndEqualityFollowsTheOrder) {
    Map A;
    for (int I = 0; I < 30; ++I) A.emplace(Name(I), I);
    Map Copy = A;
    Map Moved = std::move(Copy);
    EXPECT_EQ(Moved, A);
    EXPECT_EQ(Moved.find(Name(29))->second, 29);
    Map Reversed;
    for (int I = 29; I >= 0; --I) Reversed.emplace(Name(I), I);
    EXPECT_NE(Reversed, A);  // same members, other order
    Map Assigned;
    Assigned = A;
    Assigned[Name(0)] = -1;
    EXPECT_EQ(A.at(Name(0)), 0);
    EXPECT_EQ(Assigned.find(Name(17))->second, 17);
}

TEST(JsonObject, JsonValuesRoundTripInOrderAndAgreeWithTheOrderedJsonOfTheLibrary) {
    const std::string Text =
        R"({"z":1,"a":{"y":[1,2,{"q":null}],"b":"text"},"m":true,"c":2.5,"a2":{"k9":1,"k1":2,"k5":3}})";
    const Json Mine = Json::parse(Text);
    const nlohmann::ordered_json Library = nlohmann::ordered_json::parse(Text);
    EXPECT_EQ(Mine.dump(), Library.dump());
    EXPECT_EQ(Mine.dump(), Text);
    EXPECT_EQ(Mine["a"]["y"][2]["q"], nullptr);
    EXPECT_TRUE(Mine.contains("m"));
    EXPECT_FALSE(Mine.contains("n"));
    // A name repeated in a text: the last value wins, as with the library's own reader.
    EXPECT_EQ(Json::parse(R"({"k":1,"k":2})").at("k"), 2);
    // Converting between the two keeps the order.
    const nlohmann::ordered_json Back = Mine;
    EXPECT_EQ(Back.dump(), Text);
}

}  // namespace
