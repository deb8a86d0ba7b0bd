// SVC: the services that the application manager lends the layers below it while it lives, and the
// master-data lookups that answer from them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/TQGameManager.h"
#include "data/cache/EntityService.h"
#include "data/master/TQDataManagerModel.h"
#include "game/GimmickManager.h"
#include "services/MakerData.h"
#include "services/SVC.h"
#include "support/GameHarness.h"

namespace {

// Checks the registry through which lower layers reach the manager's services: who fills it, how
// long the entries stay and what lookups answer with and without a manager. This helper states the
// empty condition, and the tests use it both before a manager exists and after one has been
// destroyed. The registry is shared by the whole process, so each test has to leave it empty for
// the next.
void ExpectNothingRegistered() {
    const SVC::Services& S = SVC::Registered();
    EXPECT_EQ(S.Common, nullptr);
    EXPECT_EQ(S.Push, nullptr);
    EXPECT_EQ(S.Entity, nullptr);
    EXPECT_EQ(S.Stage, nullptr);
    EXPECT_EQ(S.Ad, nullptr);
    EXPECT_EQ(S.Analytics, nullptr);
    EXPECT_EQ(SVC::Maker(), nullptr);
    EXPECT_EQ(GimmickManager::Current(), nullptr);
}

// No harness is built here, so the lookups have nothing to read. Text lookups then name the
// missing key in their answer, and a number reads as 0.
TEST(SVCTest, WithoutAManagerNothingIsLentAndLookupsGivePlaceholders) {
    ExpectNothingRegistered();
    EXPECT_EQ(SVC::GetWord("share_text"), "key :share_text is none!");
    EXPECT_EQ(SVC::GetCommonWord("policy_url"), "key :policy_url is none!");
    EXPECT_EQ(SVC::GetSdkId("banner_of_footer"), "key :banner_of_footer is none!");
    EXPECT_EQ(SVC::GetParam("line_width"), 0.0f);
}

TEST(SVCTest, TheManagerLendsItsOwnServicesForAsLongAsItLives) {
    {
        // The harness lives only inside this block. Its end destroys the manager, which the last
        // check of the test relies on.
        lf::testing::GameHarness Game;
        TQGameManager* M = Game.GameManager();
        ASSERT_NE(M, nullptr);
        const SVC::Services& S = SVC::Registered();
        EXPECT_EQ(S.Common, M->CommonService.get());
        EXPECT_EQ(S.Push, M->PushService.get());
        EXPECT_EQ(S.Entity, M->EntityService.get());
        EXPECT_EQ(S.Stage, M->StageService.get());
        EXPECT_EQ(S.Ad, M->AdService.get());
        EXPECT_EQ(S.Analytics, M->AnalyticsService.get());
        EXPECT_EQ(SVC::Maker(), M->MakerData.get());
        EXPECT_EQ(&SVC::Stage(), M->StageService.get());
        EXPECT_EQ(&GIMMICK::I(), M->GimmickManager.get());
        // The comparisons above would also hold with null on both sides; this rules that out for
        // the six services.
        for (const void* Lent :
             std::vector<const void*>{S.Common, S.Push, S.Entity, S.Stage, S.Ad, S.Analytics})
            EXPECT_NE(Lent, nullptr);
    }
    ExpectNothingRegistered();  // the manager is gone with the harness's engine
}

TEST(SVCTest, LookupsAnswerAsTheManagerDoesInThePlayersLanguage) {
    lf::testing::GameHarness Game;
    Game.SetWord("greeting", "Hello");
    Game.SetParam("speed", 2.5f);
    Game.SetSdkId("placement", "abc-123");
    const TQGameManager& M = *Game.GameManager();
    struct Case {
        std::string Got, Manager, Expected;
    };
    // All texts are fetched while the list is built, so they belong to the language that is active
    // before the switch further down.
    const std::vector<Case> Cases = {
        {SVC::GetWord("greeting"), M.GetWord("greeting"), "Hello"},
        {SVC::GetWord("no_such_word"), M.GetWord("no_such_word"), "key :no_such_word is none!"},
        {SVC::GetSdkId("placement"), M.GetSdkId("placement"), "abc-123"},
        {SVC::GetSdkId("no_such_id"), M.GetSdkId("no_such_id"), "key :no_such_id is none!"},
        {SVC::GetCommonWord("no_such_common"), M.GetCommonWord("no_such_common"),
         "key :no_such_common is none!"},
    };
    for (const Case& C : Cases) {
        EXPECT_EQ(C.Got, C.Expected);
        EXPECT_EQ(C.Manager, C.Expected);
    }
    // A common word of the content: the same text both ways, not the placeholder.
    EXPECT_EQ(SVC::GetCommonWord("policy_url"), M.GetCommonWord("policy_url"));
    // Two placeholders would also be equal to each other, so the comparison above needs this
    // second check.
    EXPECT_NE(SVC::GetCommonWord("policy_url"), "key :policy_url is none!");
    EXPECT_EQ(SVC::GetParam("speed"), 2.5f);
    EXPECT_EQ(M.GetParam("speed"), 2.5f);
    EXPECT_EQ(SVC::GetParam("no_such_param"), 0.0f);
    // The word was set for the player's language; in another one it is missing.
    int& Language = Game.Model().PlayerEntity.Value().LanguageType;
    // Writes through the reference into the live player. The remainder keeps the value within 0 to
    // 4: language 4 becomes 0.
    Language = (Language + 1) % 5;
    EXPECT_EQ(SVC::GetWord("greeting"), "key :greeting is none!");
    EXPECT_EQ(M.GetWord("greeting"), "key :greeting is none!");
}

TEST(SVCTest, OnlyTheOwnerWithdrawsWhatItLent) {
    // Only the addresses matter: they serve as two distinct owner keys, and the values are not
    // read.
    int OwnerA = 0, OwnerB = 0;
    MakerData Maker;
    SVC::Register({.Maker = &Maker}, &OwnerA);
    // A withdrawal under a different key leaves the entry in place.
    SVC::Unregister(&OwnerB);
    EXPECT_EQ(SVC::Maker(), &Maker);
    // This has to happen before the local Maker goes out of scope, or the registry would keep a
    // pointer to a dead object.
    SVC::Unregister(&OwnerA);
    EXPECT_EQ(SVC::Maker(), nullptr);
}

}  // namespace
