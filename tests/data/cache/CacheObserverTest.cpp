// The change-tracking holders of cached player entities.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "data/cache/EntityCollectionObserver.h"
#include "data/cache/EntityObserver.h"
#include "data/entities/PlayerEntity.h"
#include "data/entities/PlayerStageEntity.h"

namespace {

using Stages = EntityCollectionObserver<PlayerStageEntity>;

// Each call makes a new object, so two calls with the same Id give entries that are equal in value
// but differ as pointers. The IndexOf check with a second Stage(3) depends on that.
std::shared_ptr<PlayerStageEntity> Stage(int Id, int Level = 1) {
    auto s = std::make_shared<PlayerStageEntity>();
    s->Id = Id;
    s->Level = Level;
    s->StageId = Id;
    return s;
}

// The entries go in through SetCache because it leaves the access flag down, while Add would raise
// it. Ids run from 1, positions from 0: Filled(3) has id 3 at index 2.
Stages Filled(int N) {
    Stages list;
    Stages::List entries;
    for (int i = 1; i <= N; ++i) entries.push_back(Stage(i));
    list.SetCache(entries);
    return list;
}

// Operation runs on a list of three entries, so indices 0 to 2 are valid in it. SetsFlag is what
// AccessedAfterSave must return straight afterwards.
struct FlagCase {
    const char* Name;
    std::function<void(Stages&)> Operation;
    bool SetsFlag;
};

class CacheCollectionFlag : public ::testing::TestWithParam<FlagCase> {};

// The check before the operation proves that a raised flag comes from the operation and not from
// filling the list. ResetAccess must leave the flag down in both kinds of case.
TEST_P(CacheCollectionFlag, OnlyAccessesThatMayChangeTheListSetTheFlag) {
    Stages list = Filled(3);
    ASSERT_FALSE(list.AccessedAfterSave());
    GetParam().Operation(list);
    EXPECT_EQ(list.AccessedAfterSave(), GetParam().SetsFlag);
    list.ResetAccess();
    EXPECT_FALSE(list.AccessedAfterSave());
}

// The flag stands for a possible change, not a proven one: RemoveAll raises it even with a
// predicate that matches nothing. Rows that need an existing entry fetch it through ReusableCache,
// which must not raise the flag, or the Contains and IndexOf rows would fail.
INSTANTIATE_TEST_SUITE_P(
    Operations, CacheCollectionFlag,
    ::testing::Values(FlagCase{"Value", [](Stages& l) { (void)l.Value(); }, true},
                      FlagCase{"Indexer", [](Stages& l) { l[1]->State = StageState::Clear; }, true},
                      FlagCase{"Add", [](Stages& l) { l.Add(Stage(9)); }, true},
                      FlagCase{"Clear", [](Stages& l) { l.Clear(); }, true},
                      FlagCase{"Insert", [](Stages& l) { l.Insert(0, Stage(9)); }, true},
                      FlagCase{"Remove", [](Stages& l) { l.Remove(l.ReusableCache()[0]); }, true},
                      FlagCase{"RemoveAt", [](Stages& l) { l.RemoveAt(0); }, true},
                      FlagCase{"RemoveAll",
                               [](Stages& l) { l.RemoveAll([](const PlayerStageEntity&) { return false; }); },
                               true},
                      FlagCase{"Enumeration",
                               [](Stages& l) {
                                   for (auto& e : l) (void)e;
                               },
                               true},
                      FlagCase{"AllCache", [](Stages& l) { (void)l.AllCache(); }, false},
                      FlagCase{"SetCache", [](Stages& l) { l.SetCache({Stage(5)}); }, false},
                      FlagCase{"Count", [](Stages& l) { (void)l.Count(); }, false},
                      FlagCase{"IsReadOnly", [](Stages& l) { (void)l.IsReadOnly(); }, false},
                      FlagCase{"Contains", [](Stages& l) { (void)l.Contains(l.ReusableCache()[0]); }, false},
                      FlagCase{"IndexOf", [](Stages& l) { (void)l.IndexOf(l.ReusableCache()[2]); }, false},
                      FlagCase{"CopyTo",
                               [](Stages& l) {
                                   Stages::List out;
                                   l.CopyTo(out, 1);
                               },
                               false}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(CacheCollectionObserver, RemovalIsLogicalAndClearKeepsTheDeletedEntries) {
    Stages list = Filled(4);
    // Holding the pointer before the removal lets the test look at the entry after it has left the
    // live list.
    auto second = list.ReusableCache()[1];
    EXPECT_TRUE(list.Remove(second));
    EXPECT_TRUE(second->LogicallyDeleted);
    // Id 2 is already gone, so the predicate sees 1, 3 and 4, matches one of them and leaves 1 and
    // 3 live.
    EXPECT_EQ(list.RemoveAll([](const PlayerStageEntity& s) { return s.Id == 4; }), 1);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_FALSE(list.Contains(second));

    // AllCache: live entries in order, then the deleted ones in deletion order.
    auto all = list.AllCache();
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[0].Id, 1);
    EXPECT_EQ(all[1].Id, 3);
    EXPECT_EQ(all[2].Id, 2);
    EXPECT_EQ(all[3].Id, 4);
    EXPECT_TRUE(all[2].LogicallyDeleted);

    // Unlike Remove, Clear does not move live entries to the deleted ones: 1 and 3 vanish and
    // AllCache shrinks from four to two.
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    all = list.AllCache();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_TRUE(all[0].LogicallyDeleted);
    EXPECT_TRUE(all[1].LogicallyDeleted);
}

TEST(CacheCollectionObserver, EntriesAreSharedSoInPlaceChangesAreSeenByTheList) {
    Stages source = Filled(2);
    Stages copy;
    copy.SetCache(source.ReusableCache());
    // The write goes through copy alone, yet source shows it because both lists hold the same
    // pointer.
    copy[0]->State = StageState::Normal;
    EXPECT_EQ(source.ReusableCache()[0]->State, StageState::Normal);
    // SetCache copies the list, not the entries: adding to one list leaves the other alone.
    copy.Add(Stage(3));
    EXPECT_EQ(source.Count(), 2);
    EXPECT_EQ(copy.IndexOf(copy.ReusableCache()[2]), 2);
    EXPECT_EQ(copy.IndexOf(Stage(3)), -1);  // a different object with the same values
}

TEST(CacheCollectionObserver, CopyToAndInsertPositions) {
    Stages list = Filled(2);
    list.Insert(1, Stage(7));
    list.Insert(99, Stage(8));  // past the end: appended
    // The target already has one null slot and copying starts at index 1, so it must grow from one
    // to five elements with slot 0 untouched.
    Stages::List out(1);
    list.CopyTo(out, 1);
    ASSERT_EQ(out.size(), 5u);
    EXPECT_EQ(out[0], nullptr);
    EXPECT_EQ(out[1]->Id, 1);
    EXPECT_EQ(out[2]->Id, 7);
    EXPECT_EQ(out[3]->Id, 2);
    EXPECT_EQ(out[4]->Id, 8);
    list.RemoveAt(42);  // out of range: nothing happens
    EXPECT_EQ(list.Count(), 4);
}

TEST(CacheEntityObserver, ReadingOrReplacingTheValueSetsTheFlag) {
    EntityObserver<PlayerEntity> holder;
    EXPECT_FALSE(holder.AccessedAfterSave());
    (void)holder.Peek();
    EXPECT_FALSE(holder.AccessedAfterSave());
    holder.Value().StageClearCountForReview = 3;
    EXPECT_TRUE(holder.AccessedAfterSave());
    // With the flag lowered here, the next check depends on Value(replacement) alone.
    holder.ResetAccess();
    PlayerEntity replacement;
    replacement.GameVersion = 7;
    holder.Value(replacement);
    EXPECT_TRUE(holder.AccessedAfterSave());
    EXPECT_EQ(holder.Peek().GameVersion, 7);
    // The entity is replaced as a whole, so the 3 written earlier does not survive.
    EXPECT_EQ(holder.Peek().StageClearCountForReview, 0);
}

}  // namespace
