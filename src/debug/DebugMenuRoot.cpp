/*
 * Opens the tester's menu as list windows whose rows act directly on the running game: player
 * data, game clock, stage progress and display switches. Create builds the main window, hides the
 * banner and remembers the state it disturbs; closing and OnDestroy put that state back. Row
 * callbacks reach the menu and its labels through handles looked up when the row is tapped, since
 * a window may be gone by then. Editable rows change the stored value first and then build their
 * caption from it, so the text shows what the game really holds.
 */
#include "debug/DebugMenuRoot.h"

#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <memory>
#include <system_error>

#include "audio/TQAudioManager.h"
#include "data/cache/EntityService.h"
#include "data/master/TQDataManager.h"
#include "data/master/TQDataManagerModel.h"
#include "debug/DebugDisplaySettings.h"
#include "debug/DebugFrameAction.h"
#include "debug/DebugList.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/sdk/MediationAds.h"
#include "platform/ui/Graphic.h"
#include "services/DisplayLanguage.h"
#include "services/SVC.h"
#include "services/StageService.h"
#include "util/TQAdvancedDebugLog.h"
#include "util/TQResourceCommon.h"

namespace {

// One tap on a volume row moves it this far, so the whole 0..1 range takes 20 taps.
constexpr float VolumeStep = 0.05f;

// Null when no stage service is registered, for example before a stage scene; callers test it
// before touching CanDraw.
StageService* Stage() {
    return SVC::Registered().Stage;
}

// Asked for again on each use, so a callback that runs long after its list was built works on the
// record held at that moment.
PlayerEntity& Player() {
    return GD::M().PlayerEntity.Value();
}

// Writes the text into the label behind a handle, when it still exists.
void SetText(const lf::Handle<lf::ui::Label>& Label, const std::string& Text) {
    if (lf::ui::Label* l = Label.Get()) l->SetText(Text);
}

std::string BgmText() {
    return "BGM音量調整: " + DebugMenuRoot::VolumeText(Player().BgmVolume);
}
std::string SeText() {
    return "SE音量調整: " + DebugMenuRoot::VolumeText(Player().SeVolume);
}
std::string LanguageText() {
    return "言語設定: " + DebugMenuRoot::LanguageName(Player().LanguageType);
}
// Reads the same clock that SetGameTime moves, so a manual change shows here at once.
std::string NowText() {
    return "設定時刻: " + TQTimeUtil::FormatDate(TQTimeUtil::GetDateTime(TQTimeUtil::GetNow()));
}

}  // namespace

// ---- opening and closing ----

DebugMenuRoot* DebugMenuRoot::Create(lf::SceneObject* Parent) {
    auto t = TQResourceCommon::LoadTemplate(DebugListTemplatePath, true);
    lf::SceneObject* o = t ? t->Instantiate(Parent) : nullptr;
    ::DebugList* list = o ? o->GetComponent<::DebugList>() : nullptr;
    // Reached both when the template is missing and when the instance has no DebugList; in the
    // second case the useless object is removed again.
    if (!list) {
        TQAdvancedDebugLog::LogWarning("debug menu: " + DebugListTemplatePath + " is missing");
        if (o) lf::SceneObject::Destroy(o);
        return nullptr;
    }
    // The root shares its object with the main list, so destroying that object ends both, and the
    // sub-lists below it too.
    auto* root = o->AddComponent<DebugMenuRoot>();
    // Must be set before BuildMainList, which finds its list through this handle and adds no rows
    // without it.
    root->DebugList = lf::Handle<::DebugList>(list);
    root->BuildMainList();
    auto& ads = lf::sdk::MediationAds::Instance();
    // Read before HideBanner; read afterwards it would be false and closing would not bring the
    // banner back.
    root->bannerWasVisible_ = ads.IsBannerVisible();
    ads.HideBanner();
    // A mark for OnDestroy, which compares it to tell whether another scene was loaded in the
    // meantime.
    root->openedInScene_ = lf::SceneManager::LoadedScenes().size();
    if (StageService* stage = Stage()) {
        root->couldDraw_ = stage->CanDraw;
        stage->CanDraw = false;
    }
    return root;
}

void DebugMenuRoot::OnFrame() {
    // Written again every frame, so that drawing switched on elsewhere while the menu is open does
    // not stay on.
    if (StageService* stage = Stage()) stage->CanDraw = false;
}

void DebugMenuRoot::OnDestroy() {
    // couldDraw_ describes the scene the menu was opened in; writing it into a later scene could
    // overwrite what that one has set.
    if (lf::SceneManager::LoadedScenes().size() != openedInScene_) return;  // another scene decides
    if (StageService* stage = Stage()) stage->CanDraw = couldDraw_;
}

void DebugMenuRoot::CloseDebugMenu() {
    // The banner comes back only where it was showing: a menu opened over the loading screen must not
    // bring up a banner that screen never shows.
    if (bannerWasVisible_) lf::sdk::MediationAds::Instance().DisplayBanner();
    // Drawing is not restored here: OnDestroy does it, so it also happens when the object is
    // removed by another way.
    lf::SceneObject::Destroy(&Object());
}

::DebugList* DebugMenuRoot::OpenSubList(const std::string& Heading) {
    auto t = TQResourceCommon::LoadTemplate(DebugListTemplatePath, true);
    // Instantiated under the menu's own object, so open sub-lists disappear together with the
    // menu. Null comes back when the template or its DebugList is missing, and each builder then
    // stops.
    lf::SceneObject* o = t ? t->Instantiate(&Object()) : nullptr;
    ::DebugList* list = o ? o->GetComponent<::DebugList>() : nullptr;
    if (list) list->SetHeading(Heading);
    return list;
}

void DebugMenuRoot::BuildMainList() {
    ::DebugList* list = DebugList.Get();
    if (!list) return;
    list->SetHeading("デバッグメニュー");
    // A handle is captured instead of this, so a late call after the menu is gone does nothing.
    list->OnClose = [h = lf::Handle<DebugMenuRoot>(this)] {
        if (DebugMenuRoot* self = h.Get()) self->CloseDebugMenu();
    };
    const lf::Handle<DebugMenuRoot> self(this);
    // Turns a pointer to one of the Open... methods into a row callback. The window the builder
    // returns is not needed here and is dropped.
    auto open = [self](::DebugList* (DebugMenuRoot::*Builder)()) {
        return [self, Builder] {
            if (DebugMenuRoot* r = self.Get()) (r->*Builder)();
        };
    };
    list->AddItem("プレイヤーデータ", open(&DebugMenuRoot::OpenPlayerDataList));
    list->AddItem("時刻", open(&DebugMenuRoot::OpenTimeList));
    list->AddItem("ステージ", open(&DebugMenuRoot::OpenStageList));
    list->AddItem("データリセット", open(&DebugMenuRoot::OpenResetList));
    list->AddItem("デバッグ表示設定", open(&DebugMenuRoot::OpenDisplaySettingsList));
    list->AddItem("Debugボタン消す(再起動で復活)", [self] {
        DebugMenuRoot* r = self.Get();
        if (!r) return;
        // This row does not go through CloseDebugMenu, so it has to bring the banner back itself.
        if (r->bannerWasVisible_) lf::sdk::MediationAds::Instance().DisplayBanner();
        // When DebugMenuTrigger opened the menu, the parent is the trigger's object: destroying it
        // takes away the menu and the means to open it again. Without a parent only the menu goes.
        lf::SceneObject* entry = r->Object().Parent();
        lf::SceneObject::Destroy(entry ? entry : &r->Object());
    });
}

// ---- player data ----

::DebugList* DebugMenuRoot::OpenPlayerDataList() {
    ::DebugList* list = OpenSubList("プレイヤーデータ");
    if (!list) return nullptr;
    list->AddItem("GEMを0にする", [] { Player().Gem = 0; });
    list->AddItem("GEMを1ずつ増やす", [] { Player().Gem += 1; });
    list->AddItem("GEMを10ずつ増やす", [] { Player().Gem += 10; });
    list->AddItem("GEMを1ずつ減らす", [] {
        if (Player().Gem > 0) Player().Gem -= 1;
    });
    list->AddItem("GEMを10ずつ減らす", [] {
        if (Player().Gem > 0) Player().Gem -= 10;
    });
    // Makes the callback for one direction. The record changes first because the audio call, the
    // save and the caption all read the new value from it.
    auto bgm = [](int sign) {
        return [sign](lf::ui::Label& title) {
            Player().BgmVolume = StepVolume(Player().BgmVolume, sign * VolumeStep);
            if (TQAudioManager* audio = TQAudioManager::Instance()) audio->SetBgmVolume(Player().BgmVolume);
            GD::M().SavePlayerData();
            title.SetText(BgmText());
        };
    };
    // The callback for plus comes before the one for minus, as in the other editable rows.
    list->AddEditableItem(BgmText(), bgm(1), bgm(-1));
    auto se = [](int sign) {
        return [sign](lf::ui::Label& title) {
            Player().SeVolume = StepVolume(Player().SeVolume, sign * VolumeStep);
            if (TQAudioManager* audio = TQAudioManager::Instance()) audio->SetSEVolume(Player().SeVolume);
            GD::M().SavePlayerData();
            title.SetText(SeText());
        };
    };
    list->AddEditableItem(SeText(), se(1), se(-1));
    auto language = [](int step) {
        return [step](lf::ui::Label& title) {
            // Stored first, then applied to the display, so both the save and the caption use the
            // stepped language.
            Player().LanguageType = StepLanguage(Player().LanguageType, step);
            DisplayLanguage::Apply(Player().LanguageType);
            GD::M().SavePlayerData();
            title.SetText(LanguageText());
        };
    };
    list->AddEditableItem(LanguageText(), language(1), language(-1));
    return list;
}

// These numbers are the stored LanguageType values. A further language also needs the upper bound
// in StepLanguage raised, or the row could not reach it.
std::string DebugMenuRoot::LanguageName(std::int32_t Language) {
    switch (Language) {
        case 1:
            return "英語";
        case 2:
            return "中国語(繁体字)";
        case 3:
            return "中国語(簡体字)";
        case 4:
            return "韓国語";
        default:
            return "日本語";
    }
}

// Jumps to the opposite end instead of using a remainder: 4 + 1 gives 0 and 0 - 1 gives 4. That is
// exact for the steps of one the rows use; 4 + 2 would also give 0.
std::int32_t DebugMenuRoot::StepLanguage(std::int32_t Language, int Step) {
    std::int32_t next = Language + Step;
    if (next > 4) next = 0;
    if (next < 0) next = 4;
    return next;
}

float DebugMenuRoot::StepVolume(float Volume, float Step) {
    // Rounding to hundredths keeps float errors from piling up over many taps: 0.95 + 0.05 becomes
    // 100 after scaling and rounding, and then exactly 1.
    float next = std::round((Volume + Step) * 100.0f) / 100.0f;
    // Negated on purpose: every ordered comparison with NaN is false, so a plain test for less
    // than zero would let it pass. A step down from 0 gives -0.05 and ends at 0.
    if (!(next >= 0.0f)) next = 0.0f;  // also NaN
    if (next > 1.0f) next = 1.0f;
    return next;
}

std::string DebugMenuRoot::VolumeText(float Volume) {
    char buffer[32];
    // to_chars ignores the locale and writes no terminating zero, which is why the string is built
    // from the start and end pointers.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, Volume);
    if (ec != std::errc()) return "0";
    return std::string(buffer, end);
}

// ---- time ----

::DebugList* DebugMenuRoot::OpenTimeList() {
    ::DebugList* list = OpenSubList("時刻");
    if (!list) return nullptr;
    // This row has no tap action; the frame action added to its label's object rewrites the
    // caption with the current game time. The handle keeps it from touching a removed label.
    if (lf::ui::Label* now = list->AddItem(NowText())) {
        lf::Handle<lf::ui::Label> h(now);
        now->Object().AddComponent<DebugFrameAction>([h] { SetText(h, NowText()); });
    }
    list->AddItem("サーバー時刻と同期", [] { TQTimeUtil::GetServerTimeAsync(nullptr); });
    const lf::Handle<DebugMenuRoot> self(this);
    list->AddItem("手動設定", [self] {
        if (DebugMenuRoot* r = self.Get()) r->OpenManualTimeList();
    });
    return list;
}

::DebugList* DebugMenuRoot::OpenManualTimeList() {
    ::DebugList* list = OpenSubList("手動設定");
    if (!list) return nullptr;
    // Shared by all the step callbacks, which run after this method has returned; the shared
    // pointer keeps it alive as long as one of them exists.
    struct Rows {
        TQTimeUtil::DateTime Working;
        lf::Handle<lf::ui::Label> Labels[6];
    };
    auto rows = std::make_shared<Rows>();
    // Taken once when the window opens and then moved only by steps; it does not run on with the
    // clock. Opened at 10:00:00, a tap on the hour's plus 20 seconds later sets the game to
    // 11:00:00.
    rows->Working = TQTimeUtil::GetDateTime(TQTimeUtil::GetNow());
    // The order must match TimeField and the values array below, because one row index is used for
    // all three.
    static const char* const Names[6] = {"年: ", "月: ", "日: ", "時: ", "分: ", "秒: "};
    auto texts = [](TQTimeUtil::DateTime Date) {
        // Rounding down, not towards zero, keeps the time of day from going negative for dates
        // before 1970.
        const auto days = std::chrono::floor<std::chrono::days>(Date);
        const std::chrono::year_month_day ymd{days};
        const std::chrono::hh_mm_ss hms{Date - days};
        const long long values[6] = {static_cast<int>(ymd.year()),
                                     static_cast<unsigned>(ymd.month()),
                                     static_cast<unsigned>(ymd.day()),
                                     hms.hours().count(),
                                     hms.minutes().count(),
                                     static_cast<long long>(hms.seconds().count())};
        std::array<std::string, 6> out;
        for (int i = 0; i < 6; ++i) out[i] = Names[i] + std::to_string(values[i]);
        return out;
    };
    // Rewrites all six rows, since one step can carry into others: a second added to 23:59:59
    // changes the minute, hour and day as well. The texts come from the game clock, so they show
    // what was really set.
    auto refresh = [rows, texts] {
        auto t = texts(TQTimeUtil::GetDateTime(TQTimeUtil::GetNow()));
        for (int i = 0; i < 6; ++i) SetText(rows->Labels[i], t[i]);
    };
    const auto initial = texts(rows->Working);
    for (int i = 0; i < 6; ++i) {
        auto step = [rows, refresh, i](int delta) {
            return [rows, refresh, i, delta](lf::ui::Label&) {
                rows->Working = StepTime(rows->Working, static_cast<TimeField>(i), delta);
                SetGameTime(rows->Working);
                refresh();
            };
        };
        // A row that could not be created leaves its handle empty, and SetText then skips it.
        if (lf::ui::Label* l = list->AddEditableItem(initial[i], step(1), step(-1)))
            rows->Labels[i] = lf::Handle<lf::ui::Label>(l);
    }
    return list;
}

TQTimeUtil::DateTime DebugMenuRoot::StepTime(TQTimeUtil::DateTime Date, TimeField Field, int Delta) {
    using namespace std::chrono;
    // Year and month steps work on the date alone, so the time of day is split off here and added
    // back in calendar.
    const auto days = floor<std::chrono::days>(Date);
    const auto timeOfDay = Date - days;
    auto calendar = [&](year_month_day ymd) {
        // Adding years or months keeps the day number, which may not exist in the new month: 29
        // February 2024 + 1 year gives 29 February 2025, which is not ok and becomes 28 February.
        if (!ymd.ok()) ymd = year_month_day{ymd.year() / ymd.month() / last};
        return TQTimeUtil::DateTime{local_days{ymd}} + timeOfDay;
    };
    switch (Field) {
        case TimeField::Year:
            return calendar(year_month_day{days} + years{Delta});
        case TimeField::Month:
            return calendar(year_month_day{days} + months{Delta});
        case TimeField::Day:
            // From days down the units have a fixed length, so plain addition carries by itself:
            // 31 December 23:59:59 + 1 second is 1 January 00:00:00.
            return Date + std::chrono::days{Delta};
        case TimeField::Hour:
            return Date + hours{Delta};
        case TimeField::Minute:
            return Date + minutes{Delta};
        case TimeField::Second:
            return Date + seconds{Delta};
    }
    // Reached only with a value that is none of the enumerators; the date stays as it was.
    return Date;
}

void DebugMenuRoot::SetGameTime(TQTimeUtil::DateTime Target) {
    // Adds a difference, so it builds on the offset already in force: with the clock at 1000 and
    // Target at 4600, 3600 is added.
    TQTimeUtil::AddDiffTimeFromServer(TQTimeUtil::GetUnixTime(Target) - TQTimeUtil::GetNow());
}

// ---- stages ----

::DebugList* DebugMenuRoot::OpenStageList() {
    ::DebugList* list = OpenSubList("ステージ");
    if (!list) return nullptr;
    list->AddItem("ステージ全解放(ロック解除状態)", [] { UnlockAllStages(StageState::New); });
    list->AddItem("ステージ全解放(クリア状態)", [] { UnlockAllStages(StageState::Clear); });
    return list;
}

void DebugMenuRoot::UnlockAllStages(StageState State) {
    TQDataManagerModel& model = GD::M();
    EntityService& entities = SVC::Entity();
    // Copies of the keys: creating a record saves, and nothing here may depend on list positions.
    std::vector<std::int32_t> levels;
    for (const LevelEntity& level : model.LevelList) levels.push_back(level.Level);
    std::vector<std::pair<std::int32_t, std::int32_t>> stages;
    for (const StageEntity& stage : model.StageList) stages.emplace_back(stage.Level, stage.StageId);
    // The results are ignored; the lookups are made for the records they create.
    for (std::int32_t level : levels) entities.GetPlayerLevelEntity(level);
    for (auto [level, stageId] : stages) entities.GetPlayerStage(level, stageId);
    // Runs after both lookup loops, so records created there get the state too. The cast carries
    // the number over, so LevelState and StageState must agree on the values passed in.
    for (auto& level : model.PlayerLevelList)
        if (level) level->State = static_cast<LevelState>(State);
    for (auto& stage : model.PlayerStageList)
        if (stage) stage->State = State;
}

// ---- reset ----

::DebugList* DebugMenuRoot::OpenResetList() {
    ::DebugList* list = OpenSubList("データリセット");
    if (!list) return nullptr;
    list->AddItem("ステージリセット", [] { ResetStages(); });
    return list;
}

void DebugMenuRoot::ResetStages() {
    TQDataManagerModel& model = GD::M();
    model.PlayerLevelList.Clear();
    model.PlayerStageList.Clear();
    // The rows written so far go too, or the next launch would read the old progress back.
    if (TQDataManager* data = GD::I()) {
        data->GetBaseDAO(PlayerLevelEntity::TableName).DropTable();
        data->GetBaseDAO(PlayerStageEntity::TableName).DropTable();
    }
    // Comes after the tables are dropped, otherwise the newly opened first level would be wiped
    // with the old rows.
    SVC::Stage().UnLockNextLevelIfNeeded(0, true);
    model.SavePlayerData();
}

// ---- display settings ----

::DebugList* DebugMenuRoot::OpenDisplaySettingsList() {
    ::DebugList* list = OpenSubList("デバッグ表示設定");
    if (!list) return nullptr;
    // A notice only: it has no callback.
    list->AddItem("!!!設定後、アプリ再起動必須!!!");
    struct Switch {
        const char* Title;
        const std::string* Key;
    };
    const Switch switches[] = {
        {"FPS表示: ", &DebugDisplaySettings::FpsDisplayKey},
        {"広告表示: ", &DebugDisplaySettings::AdDisplayKey},
        {"各画面デバッグメニュー表示: ", &DebugDisplaySettings::MenuDisplayKey},
    };
    for (const Switch& s : switches) {
        // Copied for the callback, because the switches array is gone by the time a tester taps
        // the row.
        const std::string title = s.Title;
        const std::string key = *s.Key;
        // The callback must exist before AddItem can return the label it writes to. Both share
        // this handle, which is empty at first and filled in right after the row is made.
        auto label = std::make_shared<lf::Handle<lf::ui::Label>>();
        lf::ui::Label* l = list->AddItem(
            title + SwitchText(DebugDisplaySettings::Get(key)),
            [title, key, label] { SetText(*label, title + SwitchText(DebugDisplaySettings::Toggle(key))); });
        if (l) *label = lf::Handle<lf::ui::Label>(l);
    }
    return list;
}

std::string DebugMenuRoot::SwitchText(bool Value) {
    return Value ? "ON" : "OFF";
}
