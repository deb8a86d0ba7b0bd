// The debug menu over a running game: the main list, the player data rows, the clock, the stage rows, the
// reset, the display switches and the stacking of the windows, all driven by taps through the input.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "data/cache/EntityService.h"
#include "data/dao/BaseDAO.h"
#include "data/master/TQDataManager.h"
#include "debug/DebugDisplaySettings.h"
#include "debug/DebugMenuFixture.h"
#include "debug/DebugMenuRoot.h"
#include "platform/io/SaveStore.h"
#include "platform/sdk/MediationAds.h"
#include "platform/ui/InputField.h"
#include "services/StageService.h"

namespace debug_test {
namespace {

using namespace std::chrono;

// Adds nothing to the fixture and only gives these tests their own suite name.
class DebugMenuRootTest : public DebugMenuFixture {};

// Builds a calendar time without a zone, the form the game clock uses. Pass real dates: a day
// beyond the end of the month would run on into the next one.
TQTimeUtil::DateTime At(int y, unsigned m, unsigned d, int hh = 0, int mm = 0, int ss = 0) {
    return TQTimeUtil::DateTime{local_days{year{y} / month{m} / day{d}}} + hours{hh} + minutes{mm} +
           seconds{ss};
}

TEST_F(DebugMenuRootTest, MainListHasItsRowsInOrderAndHidesTheBannerUntilClosed) {
    // A banner is put on screen first, since hiding and restoring could not be observed without
    // one.
    auto& ads = lf::sdk::MediationAds::Instance();
    ads.LoadBanner(lf::sdk::BannerSize::Banner, lf::sdk::BannerPosition::Bottom, "footer");
    ads.DisplayBanner();
    Step();
    ASSERT_TRUE(ads.IsBannerVisible());

    // Set to true beforehand, so that the false below must come from opening the menu.
    SVC::Stage().CanDraw = true;
    ASSERT_NE(OpenMenu(), nullptr);
    EXPECT_FALSE(ads.IsBannerVisible());
    EXPECT_FALSE(SVC::Stage().CanDraw);  // taps on the menu draw no lines below it
    EXPECT_EQ(TopTitles(), (std::vector<std::string>{"プレイヤーデータ", "時刻", "ステージ", "データリセット",
                                                     "デバッグ表示設定", "Debugボタン消す(再起動で復活)"}));
    // The close button of the main list closes the menu and brings the banner back.
    CloseTop();
    EXPECT_FALSE(Trigger->IsOpen());
    EXPECT_TRUE(ads.IsBannerVisible());
    EXPECT_TRUE(SVC::Stage().CanDraw);
    EXPECT_GE(std::count(Sounds.begin(), Sounds.end(), "se_tap"), 1);
    // The trigger stays: the menu opens again.
    EXPECT_NE(OpenMenu(), nullptr);
}

// Walks the window stack down and up again. The count includes the main list: 2 with one sub-list,
// 3 with the manual time list on top.
TEST_F(DebugMenuRootTest, ClosingASubListLeavesTheMainListOpen) {
    OpenMenu();
    TapRow("プレイヤーデータ");
    ASSERT_EQ(OpenWindowCount(), 2);
    EXPECT_EQ(TopTitles().front(), "GEMを0にする");
    TapRow("GEMを1ずつ増やす");  // the sub-list is on top and takes the taps
    // The tap lands at the centre of the row and not on Plus or Minus, so no further window opens
    // and CloseTop below still meets the player list.
    TapRow("言語設定");          // a plain tap on an editable row's title does nothing
    CloseTop();
    EXPECT_TRUE(Trigger->IsOpen());
    EXPECT_EQ(OpenWindowCount(), 1);
    EXPECT_EQ(TopTitles().front(), "プレイヤーデータ");
    // Nested: time list, then the manual list; closing the manual list leaves the time list.
    TapRow("時刻");
    TapRow("手動設定");
    EXPECT_EQ(OpenWindowCount(), 3);
    CloseTop();
    EXPECT_EQ(OpenWindowCount(), 2);
    EXPECT_EQ(TopTitles().back(), "手動設定");
}

struct GemCase {
    int Start;
    const char* Row;
    int Expected;
};

TEST_F(DebugMenuRootTest, GemRowsChangeTheBalanceWithoutSaving) {
    // A decrease is refused only when the balance is already zero or less; it does not stop at
    // zero. So 5 less 10 becomes -5, while 0 and -5 stay as they are.
    const GemCase cases[] = {
        {5, "GEMを10ずつ減らす", -5}, {0, "GEMを10ずつ減らす", 0},  {0, "GEMを1ずつ減らす", 0},
        {1, "GEMを1ずつ減らす", 0},   {7, "GEMを0にする", 0},       {3, "GEMを1ずつ増やす", 4},
        {3, "GEMを10ずつ増やす", 13}, {-5, "GEMを1ずつ減らす", -5},
    };
    OpenMenu();
    TapRow("プレイヤーデータ");
    for (const GemCase& c : cases) {
        Player().Gem = c.Start;
        const std::size_t sounds = Sounds.size();
        TapRow(c.Row);
        EXPECT_EQ(static_cast<int>(Player().Gem), c.Expected) << c.Start << " " << c.Row;
        // One sound for each tap, also when the balance does not change.
        EXPECT_EQ(Sounds.size(), sounds + 1);
    }
    // Not saved by the rows: the stored balance is still the one from before.
    auto rows = GD::I()->GetBaseDAO(PlayerEntity::TableName).GetAllData().Rows;
    ASSERT_EQ(rows.size(), 1u);
    const ResultValue* gem = rows[0].Find("gem");
    ASSERT_NE(gem, nullptr);
    // The last case leaves -5 in memory, so finding -5 in the database would mean that a row had
    // saved it.
    EXPECT_NE(std::get<std::int64_t>(*gem), -5);
}

TEST_F(DebugMenuRootTest, LanguageRowWrapsBothWaysAndSaves) {
    Player().LanguageType = 0;
    OpenMenu();
    TapRow("プレイヤーデータ");
    EXPECT_NE(TopList()->FindRow("言語設定: 日本語"), nullptr);
    // One step down from 0 wraps to 4, the last language.
    TapMinus("言語設定");
    EXPECT_EQ(Player().LanguageType, 4);
    EXPECT_NE(TopList()->FindRow("言語設定: 韓国語"), nullptr);
    // Queries the database on each call, so it shows what the latest tap has saved. -1 stands for
    // an empty table and matches no language.
    auto stored = [] {
        auto rows = GD::I()->GetBaseDAO(PlayerEntity::TableName).GetAllData().Rows;
        return rows.empty() ? -1 : static_cast<int>(std::get<std::int64_t>(*rows[0].Find("language_type")));
    };
    EXPECT_EQ(stored(), 4);
    TapPlus("言語設定");
    EXPECT_EQ(Player().LanguageType, 0);
    TapPlus("言語設定");
    EXPECT_EQ(Player().LanguageType, 1);
    EXPECT_NE(TopList()->FindRow("言語設定: 英語"), nullptr);
    EXPECT_EQ(stored(), 1);
}

TEST_F(DebugMenuRootTest, LanguageNamesAndSteps) {
    const char* names[] = {"日本語", "英語", "中国語(繁体字)", "中国語(簡体字)", "韓国語"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(DebugMenuRoot::LanguageName(i), names[i]);
    // A number outside 0 to 4 falls back to the first name, so a bad stored value still gives a
    // readable label.
    EXPECT_EQ(DebugMenuRoot::LanguageName(-1), "日本語");
    EXPECT_EQ(DebugMenuRoot::LanguageName(5), "日本語");
    // There are five languages, so 4 + 1 wraps to 0 and 0 - 1 to 4.
    EXPECT_EQ(DebugMenuRoot::StepLanguage(4, 1), 0);
    EXPECT_EQ(DebugMenuRoot::StepLanguage(0, -1), 4);
    EXPECT_EQ(DebugMenuRoot::StepLanguage(2, 1), 3);
}

TEST_F(DebugMenuRootTest, VolumeRowsStepApplySaveAndRewriteTheirLabel) {
    Player().BgmVolume = 1.0f;
    Player().SeVolume = 0.1f;
    OpenMenu();
    TapRow("プレイヤーデータ");
    EXPECT_NE(TopList()->FindRow("BGM音量調整: 1"), nullptr);
    TapMinus("BGM音量調整");
    EXPECT_FLOAT_EQ(Player().BgmVolume, 0.95f);
    EXPECT_NE(TopList()->FindRow("BGM音量調整: 0.95"), nullptr);
    // 0.95 goes up to 1 with the first tap; the second would be 1.05 and is held at 1.
    TapPlus("BGM音量調整");
    TapPlus("BGM音量調整");  // stays at full volume
    EXPECT_FLOAT_EQ(Player().BgmVolume, 1.0f);
    for (int i = 0; i < 3; ++i) TapMinus("SE音量調整");  // 0.1 -> 0.05 -> 0 -> 0
    EXPECT_FLOAT_EQ(Player().SeVolume, 0.0f);
    EXPECT_NE(TopList()->FindRow("SE音量調整: 0"), nullptr);
    auto rows = GD::I()->GetBaseDAO(PlayerEntity::TableName).GetAllData().Rows;
    ASSERT_EQ(rows.size(), 1u);
    // Exactly zero is expected, so the steps must not leave a small rounding remainder in the
    // saved value.
    EXPECT_DOUBLE_EQ(std::get<double>(*rows[0].Find("se_volume")), 0.0);
}

TEST(DebugMenuRootSteps, VolumeStepsStayOnHundredthsWithinRange) {
    float v = 1.0f;
    // Seven steps of 0.05 from 1 give 0.65. Repeated float subtraction would drift away from the
    // hundredths if the value were not rounded at each step.
    for (int i = 0; i < 7; ++i) v = DebugMenuRoot::StepVolume(v, -0.05f);
    EXPECT_EQ(DebugMenuRoot::VolumeText(v), "0.65");
    EXPECT_EQ(DebugMenuRoot::VolumeText(DebugMenuRoot::StepVolume(0.02f, -0.05f)), "0");
    EXPECT_EQ(DebugMenuRoot::VolumeText(DebugMenuRoot::StepVolume(0.99f, 0.05f)), "1");
}

struct TimeCase {
    TQTimeUtil::DateTime From;
    DebugMenuRoot::TimeField Field;
    int Delta;
    TQTimeUtil::DateTime To;
};

TEST(DebugMenuRootSteps, TimeStepsFollowTheCalendar) {
    using F = DebugMenuRoot::TimeField;
    // Month and year steps keep the day where they can and otherwise take the month's last day: 31
    // January goes to 28 February, or to the 29th in the leap year 2028. Day, hour, minute and
    // second steps carry over, so 23:59:59 plus one second starts the next day.
    const TimeCase cases[] = {
        {At(2027, 1, 31, 10, 20, 30), F::Month, 1, At(2027, 2, 28, 10, 20, 30)},
        {At(2028, 1, 31, 10), F::Month, 1, At(2028, 2, 29, 10)},
        {At(2027, 3, 31), F::Month, -1, At(2027, 2, 28)},
        {At(2027, 12, 15), F::Month, 1, At(2028, 1, 15)},
        {At(2028, 2, 29, 8), F::Year, 1, At(2029, 2, 28, 8)},
        {At(2027, 5, 1), F::Year, -1, At(2026, 5, 1)},
        {At(2027, 2, 28, 12), F::Day, 1, At(2027, 3, 1, 12)},
        {At(2027, 1, 1, 0), F::Hour, -1, At(2026, 12, 31, 23)},
        {At(2027, 1, 1, 23, 59), F::Minute, 1, At(2027, 1, 2, 0, 0)},
        {At(2027, 1, 1, 23, 59, 59), F::Second, 1, At(2027, 1, 2)},
    };
    for (const TimeCase& c : cases)
        EXPECT_EQ(TQTimeUtil::FormatDate(DebugMenuRoot::StepTime(c.From, c.Field, c.Delta)),
                  TQTimeUtil::FormatDate(c.To))
            << TQTimeUtil::FormatDate(c.From) << " field " << static_cast<int>(c.Field);
}

TEST_F(DebugMenuRootTest, ManualMonthStepOnJanuary31LandsOnTheLastDayOfFebruary) {
    const std::int64_t savedDiff = TQTimeUtil::DiffTimeFromServer;
    // Put the game clock on 31 January 2027, 10:20:30.
    const std::int64_t target = TQTimeUtil::GetUnixTime(At(2027, 1, 31, 10, 20, 30));
    // Moves the offset by what is still lacking, so the clock reads the target whatever the device
    // time is.
    TQTimeUtil::AddDiffTimeFromServer(target - TQTimeUtil::GetNow());
    OpenMenu();
    TapRow("時刻");
    TapRow("手動設定");
    EXPECT_EQ(TopTitles(),
              (std::vector<std::string>{"年: 2027", "月: 1", "日: 31", "時: 10", "分: 20", "秒: 30"}));
    // Taken after the clock was placed, so the difference below measures the month step alone.
    const std::int64_t diffBefore = TQTimeUtil::DiffTimeFromServer;
    TapPlus("月: ");
    const std::int64_t now = TQTimeUtil::GetNow();
    const std::int64_t expected = TQTimeUtil::GetUnixTime(At(2027, 2, 28, 10, 20, 30));
    EXPECT_LE(std::llabs(now - expected), 1) << TQTimeUtil::FormatDate(TQTimeUtil::GetDateTime(now));
    // The clock moved by the difference (28 days, less the moment the taps took).
    EXPECT_LE(std::llabs(TQTimeUtil::DiffTimeFromServer - diffBefore - 28 * 86400), 2);
    auto titles = TopTitles();
    ASSERT_EQ(titles.size(), 6u);
    EXPECT_EQ(titles[1], "月: 2");
    EXPECT_EQ(titles[2], "日: 28");
    // The next step starts from the working time.
    TapMinus("日: ");
    EXPECT_EQ(TopTitles()[2], "日: 27");
    // The offset is static and would otherwise carry the 2027 date into other tests.
    TQTimeUtil::SetDiffTimeFromServer(savedDiff);
}

TEST_F(DebugMenuRootTest, TimeRowFollowsTheGameClockEveryFrame) {
    OpenMenu();
    TapRow("時刻");
    const std::int64_t savedDiff = TQTimeUtil::DiffTimeFromServer;
    // A jump of 400 days cannot be mistaken for the old title, and a single frame has to be enough
    // to show it.
    TQTimeUtil::AddDiffTimeFromServer(86400 * 400);
    Step();
    const std::string expected =
        "設定時刻: " + TQTimeUtil::FormatDate(TQTimeUtil::GetDateTime(TQTimeUtil::GetNow()));
    EXPECT_EQ(TopTitles().front(), expected);
    TQTimeUtil::SetDiffTimeFromServer(savedDiff);
}

TEST_F(DebugMenuRootTest, UnlockAllStagesCreatesEveryMissingRecordAndSetsEveryState) {
    struct Case {
        const char* Row;
        StageState State;
    };
    // Both rows run through the same checks, each from empty progress, so records left by the
    // first cannot help the second.
    for (const Case c : {Case{"ステージ全解放(クリア状態)", StageState::Clear},
                         Case{"ステージ全解放(ロック解除状態)", StageState::New}}) {
        Game().ClearProgress();
        ASSERT_EQ(GD::M().PlayerStageList.Count(), 0);
        OpenMenu();
        TapRow("ステージ");
        TapRow(c.Row);
        auto& m = GD::M();
        ASSERT_FALSE(m.StageList.empty());
        // Records exist for every level and stage that is visible now (the content holds some that
        // are not, and those get none).
        int levels = 0, stages = 0;
        // The comparison adds 1 for each level that the service returns. A null means that the
        // level is not visible at present.
        for (const LevelEntity& l : m.LevelList) levels += SVC::Entity().GetLevelEntity(l.Level) != nullptr;
        for (const StageEntity& s : m.StageList)
            stages += SVC::Entity().GetStageEntity(s.Level, s.StageId) != nullptr;
        // Guards the equalities below, which would also hold if nothing were visible and nothing
        // created.
        EXPECT_GT(stages, 10);
        EXPECT_EQ(m.PlayerLevelList.Count(), levels) << c.Row;
        EXPECT_EQ(m.PlayerStageList.Count(), stages) << c.Row;
        for (const StageEntity& s : m.StageList) {
            // Skips the stages that get no record, by the same test that was used for counting.
            if (!SVC::Entity().GetStageEntity(s.Level, s.StageId)) continue;
            auto row = SVC::Entity().GetPlayerStage(s.Level, s.StageId);
            ASSERT_NE(row, nullptr) << s.Level << "-" << s.StageId;
            EXPECT_EQ(row->State, c.State) << s.Level << "-" << s.StageId;
        }
        // Levels and stages have separate state types, so they are compared by number. This relies
        // on Clear and New having the same numbers in both.
        for (auto& l : m.PlayerLevelList) EXPECT_EQ(static_cast<int>(l->State), static_cast<int>(c.State));
        Trigger->Menu()->CloseDebugMenu();
        // Lets the closed menu be taken down before the next round opens a new one.
        Step();
    }
}

TEST_F(DebugMenuRootTest, ResetReopensLevelOneAndEmptiesTheStoredProgress) {
    OpenMenu();
    TapRow("ステージ");
    TapRow("ステージ全解放(クリア状態)");
    // Puts the cleared stages into the database first, so the checks at the end show that the
    // reset removes stored rows and not just those in memory.
    GD::M().SavePlayerData();
    // The reset row is in the main list, which is reached only once the stage list is closed.
    CloseTop();
    TapRow("データリセット");
    TapRow("ステージリセット");
    auto& m = GD::M();
    ASSERT_GE(m.PlayerLevelList.Count(), 1);
    for (auto& l : m.PlayerLevelList) {
        if (l->Level == 1)
            EXPECT_EQ(l->State, LevelState::New);
        else
            EXPECT_EQ(l->State, LevelState::Lock) << l->Level;
    }
    for (auto& s : m.PlayerStageList) {
        // The stage records that remain belong to level 1, and none of them is cleared.
        EXPECT_EQ(s->Level, 1);
        EXPECT_NE(s->State, StageState::Clear);
    }
    EXPECT_GT(SVC::Stage().GetClearStageCount(1), -1);
    EXPECT_EQ(SVC::Stage().GetClearStageCount(1), 0);
    // What the database holds now is only the reopened progress.
    auto stored = GD::I()->GetBaseDAO(PlayerStageEntity::TableName).GetAllData().Rows;
    // Equal counts in memory and in the table mean that no old row was left behind.
    EXPECT_EQ(static_cast<int>(stored.size()), m.PlayerStageList.Count());
    for (auto& r : stored) EXPECT_NE(std::get<std::string>(*r.Find("state")), "Clear");
    auto levels = GD::I()->GetBaseDAO(PlayerLevelEntity::TableName).GetAllData().Rows;
    EXPECT_EQ(static_cast<int>(levels.size()), m.PlayerLevelList.Count());
}

TEST_F(DebugMenuRootTest, DisplaySwitchesStartFalseAndATapInvertsTheStoredValue) {
    const auto file = DebugDisplaySettings::File();
    OpenMenu();
    TapRow("デバッグ表示設定");
    EXPECT_EQ(TopTitles(), (std::vector<std::string>{"!!!設定後、アプリ再起動必須!!!", "FPS表示: OFF",
                                                     "広告表示: OFF", "各画面デバッグメニュー表示: OFF"}));
    for (const char* key : {"DebugFpsDisplay", "DebugAdDisplay", "DebugMenuDisplay"}) {
        // Read after the list was opened: by then each key has to exist with the text "false", so
        // a later tap has a value to invert.
        auto v = lf::io::SaveStore::Read(DebugDisplaySettings::Address(key));
        ASSERT_TRUE(v) << key;
        EXPECT_EQ(v.Value(), "false");
    }
    TapRow("!!!設定後");  // no action
    TapRow("広告表示");
    EXPECT_EQ(TopTitles()[2], "広告表示: ON");
    EXPECT_EQ(lf::io::SaveStore::Read(file, "DebugAdDisplay").Value(), "true");
    // A tap on one switch must not touch the others in the same file.
    EXPECT_EQ(lf::io::SaveStore::Read(file, "DebugFpsDisplay").Value(), "false");
    TapRow("広告表示");
    EXPECT_EQ(TopTitles()[2], "広告表示: OFF");
    // Leaves this switch on and the advertisement switch off, so the reopened list has to tell the
    // two apart.
    TapRow("FPS表示");
    // A new window reads the stored values back.
    CloseTop();
    // The list is built anew here, so its titles can only come from the stored values.
    TapRow("デバッグ表示設定");
    EXPECT_EQ(TopTitles()[1], "FPS表示: ON");
    EXPECT_EQ(TopTitles()[2], "広告表示: OFF");
}

TEST_F(DebugMenuRootTest, HideRowRemovesTheEntryUntilTheNextLaunch) {
    OpenMenu();
    TapRow("Debugボタン消す");
    // The raw pointer would dangle otherwise, and the fixture's helpers still look at it.
    Trigger = nullptr;  // destroyed with its object
    EXPECT_EQ(DebugMenuTrigger::Instance(), nullptr);
    EXPECT_EQ(lf::SceneObject::Find("DebugMenuTrigger"), nullptr);
}

TEST_F(DebugMenuRootTest, InputRowsReportChangesAndTheEndOfEditing) {
    DebugMenuRoot* menu = OpenMenu();
    std::vector<std::string> changed, ended;
    // Takes the initial text, then one function for changes and one for the end of editing. The
    // row goes into the main list, which is the open window here.
    lf::ui::InputField* field = menu->DebugList.Get()->AddInputItem(
        "12", [&](const std::string& t) { changed.push_back(t); },
        [&](const std::string& t) { ended.push_back(t); });
    ASSERT_NE(field, nullptr);
    Step();
    EXPECT_EQ(field->GetText(), "12");
    TapOn(field->Object());
    // The text and key below go to the focused field and not to a named one, so the tap must have
    // given it the focus.
    ASSERT_TRUE(field->IsFocused());
    lf::ui::InputField::SendText("3");
    lf::ui::InputField::SendKey(lf::ui::EditKey::Return);
    Step();
    // One entry only: neither the initial "12" nor the Return key reports a change. The typed 3 is
    // added at the end, giving "123".
    EXPECT_EQ(changed, (std::vector<std::string>{"123"}));
    EXPECT_EQ(ended, (std::vector<std::string>{"123"}));
}

}  // namespace
}  // namespace debug_test
