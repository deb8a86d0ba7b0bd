/*
 * Builds the first screen and keeps it up to date while game data loads. Build creates the
 * long-lived managers, then the camera, then the canvas that draws through it; BuildScreen hands
 * the labels and bar that change to a LoadingView on the screen's root object. From then on the
 * view polls the data and game managers in OnFrame and derives the bar, status line and
 * maintenance notice from the phase, file number and byte counts it reads. The static text
 * functions hold their own translations, so they need no loaded data.
 */
#include "scenes/LoadingScene.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "audio/TQAudioManager.h"
#include "audio/TQVibrateManager.h"
#include "core/TQGameManager.h"
#include "data/master/TQDataManager.h"
#include "platform/app/HeadlessReport.h"
#include "platform/app/Time.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/sdk/CrashKit.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/render/Font.h"
#include "scenes/ui/UiTemplates.h"
#include "services/DisplayLanguage.h"
#include "ui/widgets/UiKit.h"
#include "util/GlobalWord.h"

namespace {

using lf::Color;

// Shared by the camera's clear colour and the full-screen image, so the area around the canvas
// matches the screen.
const Color kBackground = Color::FromHex(0xF4F1EA);
const Color kPieceColors[] = {Color::FromHex(0xF27A8A), Color::FromHex(0x5DB8F0), Color::FromHex(0xF5C94E),
                              Color::FromHex(0x7ED6A0)};

// Starts the crash-reporting kit when the first scene starts.
class CrashKitStarter : public lf::Component {
  public:
    void OnFirstActivate() override { lf::sdk::CrashKit::Start(); }
};

// Anchors and pivot are all the centre, so At is an offset from the middle of Parent. Size serves
// as both width and height, and Degrees turns the piece around z.
lf::SceneObject* Piece(lf::SceneObject* Parent, const char* Sprite, Color Tint, glm::vec2 At, float Size,
                       float Degrees = 0) {
    lf::SceneObject* O =
        UiKit::Box(Parent, "Piece", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, At, {Size, Size});
    UiKit::AddImage(O, Sprite, Tint);
    O->GetTransform().SetLocalEulerAngles({0, 0, Degrees});
    return O;
}

void BuildScreen(lf::Camera* Camera) {
    lf::ui::Canvas* Root = UiKit::Root("LoadingCanvas", 0);
    // This mode renders through a camera, which is why Build has to create the camera before it
    // calls BuildScreen.
    Root->Mode = lf::ui::RenderMode::ScreenSpaceCamera;
    Root->SetWorldCamera(Camera);
    lf::SceneObject* Screen = &Root->Object();
    UiKit::AddImage(UiKit::Stretch(Screen, "Background"), "", kBackground);

    // The logo: a drawn stroke with pieces resting on it, the name below.
    lf::SceneObject* Logo =
        UiKit::Box(Screen, "Logo", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 170}, {520, 420});
    lf::SceneObject* Stroke =
        UiKit::Box(Logo, "Stroke", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 40}, {360, 26});
    UiKit::AddImage(Stroke, "capsule", UiKit::Ink);
    Stroke->GetTransform().SetLocalEulerAngles({0, 0, -8});
    Piece(Logo, "circle", kPieceColors[0], {-110, 112}, 82);
    Piece(Logo, "circle", kPieceColors[0], {-30, 102}, 70);
    Piece(Logo, "triangle", kPieceColors[2], {60, 92}, 72, 12);
    Piece(Logo, "square", kPieceColors[1], {138, 80}, 60, -16);
    Piece(Logo, "star", kPieceColors[3], {150, 190}, 40, 10);
    Piece(Logo, "circle", kPieceColors[1], {-170, 200}, 26);
    lf::SceneObject* Name =
        UiKit::Box(Logo, "Title", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -70}, {560, 120});
    lf::ui::Label* Title = UiKit::AddLabel(Name, "Linefuse", 104, UiKit::Ink, true);
    auto* Shadow = Name->AddComponent<lf::ui::Shadow>();
    Shadow->EffectColor = Color(0.17f, 0.23f, 0.33f, 0.18f);
    Shadow->EffectDistance = {0, -5};
    (void)Title;
    lf::SceneObject* Tagline =
        UiKit::Box(Logo, "Tagline", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -150}, {560, 50});

    // The progress bar and its lines.
    auto* View = Screen->AddComponent<LoadingView>();
    // The view must already exist here: it receives its labels as they are made, and the bar below
    // takes its size from the view's BarWidth.
    View->TaglineLabel = UiKit::AddLabel(Tagline, "", 30, UiKit::SubInk);
    // The track is 12 wider than the full fill: 420 + 12 = 432. The fill starts 6 in from the
    // left, which leaves 6 free on the right when it is full.
    lf::SceneObject* Bar = UiKit::Box(Screen, "ProgressBar", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f},
                                      {0, -230}, {View->BarWidth + 12, 34});
    UiKit::AddImage(Bar, "capsule", Color::FromHex(0xE1DCD0));
    // Anchored and pivoted at the left middle, so when OnFrame widens it the left end stays put
    // and the bar grows to the right. The starting width of 22 equals its height and is also the
    // minimum OnFrame allows.
    lf::SceneObject* Fill = UiKit::Box(Bar, "Fill", {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {6, 0}, {22, 22});
    View->BarFill = UiKit::AddImage(Fill, "capsule", UiKit::Accent);
    View->BarObject = Fill;
    lf::SceneObject* Status =
        UiKit::Box(Screen, "Status", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -290}, {560, 48});
    View->Status = UiKit::AddLabel(Status, "", 30, UiKit::Ink);
    lf::SceneObject* Detail =
        UiKit::Box(Screen, "Detail", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -334}, {560, 40});
    View->Detail = UiKit::AddLabel(Detail, "", 24, UiKit::SubInk);
    // Centred at -310 and 250 tall, the panel covers -185 to -435, the same area as the bar,
    // status and detail lines. That is why OnFrame hides the bar and blanks the detail text while
    // the notice shows.
    lf::SceneObject* Notice =
        UiKit::Box(Screen, "Maintenance", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -310}, {560, 250});
    UiKit::AddImage(Notice, "panel", Color::FromHex(0xFFFFFF));
    // Anchored to both top corners, so the width is relative to the panel: -48 leaves 24 on each
    // side, here 560 - 48 = 512. The retry line does the same along the bottom edge.
    lf::SceneObject* NoticeHead =
        UiKit::Box(Notice, "Heading", {0, 1}, {1, 1}, {0.5f, 1}, {0, -20}, {-48, 48});
    View->NoticeHeading = UiKit::AddLabel(NoticeHead, "", 34, UiKit::Warm, true);
    View->NoticeHeading->Wrap = false;
    View->NoticeHeading->BestFit = true;
    View->NoticeHeading->MinFontSize = 20;
    lf::SceneObject* NoticeText = UiKit::Stretch(Notice, "Text", {24, 72, 24, 66});
    // This label sits on a child of the panel. OnFrame finds the panel as the label's parent, so
    // moving the label deeper or onto the panel itself would switch the wrong object.
    View->Notice = UiKit::AddLabel(NoticeText, "", 28, UiKit::Ink);
    View->Notice->BestFit = true;
    View->Notice->MinFontSize = 18;
    lf::SceneObject* NoticeRetry = UiKit::Box(Notice, "Retry", {0, 0}, {1, 0}, {0.5f, 0}, {0, 18}, {-48, 40});
    View->NoticeRetry = UiKit::AddLabel(NoticeRetry, "", 22, UiKit::SubInk);
    View->NoticeRetry->Wrap = false;
    View->NoticeRetry->BestFit = true;
    View->NoticeRetry->MinFontSize = 14;
    // The panel starts hidden. The view that shows it lives on the screen object, not on the
    // panel, so it goes on running while the panel is inactive.
    Notice->SetActive(false);

    lf::SceneObject* Version =
        UiKit::Box(Screen, "Version", {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 40}, {400, 36});
    UiKit::AddLabel(Version, std::string("ver. ") + LINEFUSE_VERSION, 22, UiKit::Secondary);
}

void Build(lf::Scene&) {
    UiTemplates::Register();
    // The managers that survive every scene load (each is a singleton: entering this scene again brings
    // copies that destroy themselves).
    lf::SceneObject::Create("TQDataManager")->AddComponent<TQDataManager>();
    lf::SceneObject::Create("TQAudioManager")->AddComponent<TQAudioManager>();
    lf::SceneObject::Create("TQVibrateManager")->AddComponent<TQVibrateManager>();
    lf::SceneObject::Create("TQGameManager")->AddComponent<TQGameManager>();
    lf::SceneObject::Create("CrashKit")->AddComponent<CrashKitStarter>();

    auto* CamObj = lf::SceneObject::Create("Main Camera");
    CamObj->GetTransform().SetPosition(glm::vec3(0, 0, -10));
    auto* Camera = CamObj->AddComponent<lf::Camera>();
    Camera->IsMainCamera = true;
    Camera->OrthographicSize = 5.68f;
    Camera->BackgroundColor = kBackground;
    BuildScreen(Camera);
}

}  // namespace

void LoadingScene::Register() {
    UiTemplates::Register();
    lf::SceneManager::RegisterScene(Name, Build);
}

namespace {

// The loading screen's own lines, shown before any word table exists (in the order of LanguageType: Ja,
// En, ZhHant, ZhHans, Ko). Lines that end in dots get a pulse of dots while the player waits.
constexpr GlobalWord::Texts kNetworkWord = {"サーバーに接続できませんでした", "Could not reach the server",
                                            "無法連線到伺服器", "无法连接到服务器", "서버에 연결할 수 없습니다"};
constexpr GlobalWord::Texts kServerTimeWord = {"サーバーの時刻を取得できませんでした",
                                               "Could not get the time from the server", "無法取得伺服器的時間",
                                               "无法获取服务器的时间", "서버 시간을 가져올 수 없습니다"};
constexpr GlobalWord::Texts kForceUpdateWord = {"新しいバージョンが必要です", "A new version is required",
                                                "需要更新至新版本", "需要更新到新版本", "새 버전이 필요합니다"};
constexpr GlobalWord::Texts kReadyWord = {"準備完了！", "Ready!", "準備完成！", "准备完成！", "준비 완료!"};
constexpr GlobalWord::Texts kVersionWord = {"更新を確認しています...", "Checking for updates...",
                                            "正在檢查更新...", "正在检查更新...", "업데이트를 확인하는 중..."};
constexpr GlobalWord::Texts kGameWord = {"レベルとテキストをダウンロードしています...",
                                         "Downloading levels and texts...", "正在下載等級與文字...",
                                         "正在下载等级与文字...", "레벨과 텍스트를 내려받는 중..."};
constexpr GlobalWord::Texts kStageWord = {"ステージをダウンロードしています...", "Downloading stages...",
                                          "正在下載關卡...", "正在下载关卡...", "스테이지를 내려받는 중..."};
constexpr GlobalWord::Texts kConnectingWord = {"接続しています...", "Connecting...", "連線中...", "连接中...",
                                               "연결하는 중..."};
constexpr GlobalWord::Texts kPreparingWord = {"ゲームデータを準備しています...", "Preparing game data...",
                                              "正在準備遊戲資料...", "正在准备游戏数据...",
                                              "게임 데이터를 준비하는 중..."};
constexpr GlobalWord::Texts kTaglineWord = {"線をえがいて、色をくっつけよう。", "Draw a line.  Fuse the colours.",
                                            "畫一條線，讓顏色融合。", "画一条线，让颜色融合。",
                                            "선을 그어 색을 합치세요."};

// Picks the entry for a language, with English (index 1) for anything outside 0 to 4: 2 gives
// traditional Chinese, -1 and 7 give English. The range is tested before the cast, since a
// negative number would turn into a huge index.
const char* In(const GlobalWord::Texts& Text, int Language) {
    return Text[static_cast<std::size_t>(Language >= 0 && Language < 5 ? Language : 1)];
}

}  // namespace

// The phase is tested before the file number, so an outcome such as "network" or "ready" wins even
// if a download is still set. "loading" matches none of the comparisons and falls through to the
// switch. An empty result means another element carries the message. Phase must not be null,
// because strcmp reads it.
const char* LoadingView::StatusText(int CurrentDownload, const char* Phase, int Language) {
    if (std::strcmp(Phase, "maintenance") == 0) return "";
    if (std::strcmp(Phase, "storage") == 0) return "";  // the popup says what is wrong with the data
    if (std::strcmp(Phase, "network") == 0) return In(kNetworkWord, Language);
    if (std::strcmp(Phase, "serverTime") == 0) return In(kServerTimeWord, Language);
    if (std::strcmp(Phase, "unreadable") == 0) return In(GlobalWord::FailReadMasterdataLabel, Language);
    if (std::strcmp(Phase, "forceUpdate") == 0) return In(kForceUpdateWord, Language);
    if (std::strcmp(Phase, "ready") == 0) return In(kReadyWord, Language);
    switch (CurrentDownload) {
        case static_cast<int>(DownloadTypes::Version):
            return In(kVersionWord, Language);
        case static_cast<int>(DownloadTypes::Game):
            return In(kGameWord, Language);
        case static_cast<int>(DownloadTypes::Stage):
            return In(kStageWord, Language);
        default:
            return In(kConnectingWord, Language);
    }
}

const char* LoadingView::Tagline(int Language) {
    return In(kTaglineWord, Language);
}

namespace {

// Same fallback to English as In, but as an index for the plain arrays below. Each of those needs
// five entries in the LanguageType order.
int LanguageIndex(int Language) {
    return Language >= 0 && Language <= 4 ? Language : 1;
}

}  // namespace

const char* LoadingView::MaintenanceHeading(int Language) {
    static const char* const Texts[] = {"メンテナンス中", "Under maintenance", "維護中", "维护中", "점검 중"};
    return Texts[LanguageIndex(Language)];
}

const char* LoadingView::MaintenanceBody(int Language) {
    static const char* const Texts[] = {
        "ただいまゲームを更新しています。\nしばらくお待ちください。",
        "The game is being updated.\nPlease wait a moment.",
        "遊戲正在更新中。\n請稍候。",
        "游戏正在更新中。\n请稍候。",
        "게임을 업데이트하고 있습니다.\n잠시만 기다려 주세요.",
    };
    return Texts[LanguageIndex(Language)];
}

// Puts the seconds in place of the "{0}" mark, whose length is the 3 in the replace call. With 12
// the English line reads "Checking again in 12 s. Tap to check now."; a negative count shows as 0.
// The mark stands at a different place in each language, so the number can't simply be appended.
std::string LoadingView::MaintenanceRetryLine(int Language, int SecondsLeft) {
    static const char* const Texts[] = {
        "{0}秒後にもう一度確認します・タップですぐ確認",
        "Checking again in {0} s. Tap to check now.",
        "{0} 秒後再次確認・輕觸立即確認",
        "{0} 秒后再次检查・轻触立即检查",
        "{0}초 후 다시 확인합니다. 탭하면 바로 확인",
    };
    std::string Text = Texts[LanguageIndex(Language)];
    const std::size_t At = Text.find("{0}");
    if (At != std::string::npos) Text.replace(At, 3, std::to_string(std::max(0, SecondsLeft)));
    return Text;
}

const char* LoadingView::StatusTextBetweenFiles(bool AnyDownloaded, int Language) {
    return In(AnyDownloaded ? kPreparingWord : kConnectingWord, Language);
}

// Reads everything afresh each frame and tolerates missing managers: without a data manager the
// phase counts as "loading", no file is current and the system language is used. The steps run
// from language to bar, status, notice and retry, and the countdown comes after the retry step so
// that it shows the value just reset.
void LoadingView::OnFrame() {
    time_ += lf::Time::UnscaledDeltaTime();
    TQDataManager* Data = TQDataManager::Instance();
    TQGameManager* Game = TQGameManager::Instance();
    const std::string Phase = Data ? Data->Phase() : "loading";
    // Either source is enough to show the notice, but the retry further down looks only at the
    // data manager's phase.
    const bool Maintenance = (Game && Game->IsInMaintenance) || Phase == "maintenance";
    // 0 stands for no file being received; the branches below depend on that.
    const int Current = Data ? static_cast<int>(Data->CurrentDownload()) : 0;
    // Every line here speaks the player's language, or before the player's record is read the system's,
    // and is set in that language's face.
    const int Language = Data ? Data->Language() : GlobalWord::SystemLanguage();
    // Applied only on a change, and before the labels are filled, so this frame's texts are
    // already set under the new language.
    if (static_cast<int>(lf::Font::CurrentLanguage()) != Language) DisplayLanguage::Apply(Language);
    if (TaglineLabel) TaglineLabel->SetText(Tagline(Language));

    // Starting from the shown value makes the bar hold still when there is neither a download nor
    // the "ready" phase, for example between two files.
    float Target = shown_;
    std::string DetailText;
    if (Data && Current != 0) {
        const std::uint64_t Got = Data->DownloadReceived();
        const std::uint64_t All = Data->DownloadExpected();
        if (All > 0) {
            // The division is done in double because byte counts can exceed what a float holds
            // exactly. The clamp keeps the bar at full if more arrives than was announced.
            Target = std::clamp(static_cast<float>(static_cast<double>(Got) / static_cast<double>(All)), 0.0f,
                                1.0f);
            // Adding 1023 before dividing rounds up to whole KB: 1 byte shows as 1 KB and 1025
            // bytes as 2 KB, so a small file never reads as 0 once data has arrived.
            DetailText =
                std::to_string((Got + 1023) / 1024) + " / " + std::to_string((All + 1023) / 1024) + " KB";
        } else {
            // With no known total there is no fraction to show, so the bar aims for a sliver
            // before the first byte and for half after it.
            Target = Got > 0 ? 0.5f : 0.05f;
            DetailText = Got > 0 ? std::to_string((Got + 1023) / 1024) + " KB" : "";
        }
    } else if (Phase == "ready") {
        Target = 1.0f;
    }
    if (Current == 0 && Phase == "loading") Target = std::max(Target, 0.0f);
    // A new file restarts the bar.
    if (Current != 0 && Data && Data->DownloadReceived() == 0) shown_ = 0.0f;
    // Covers 35% of the remaining gap each frame, so a jump from 0 to 1 shows 0.35, then about
    // 0.58, then about 0.73. The share is per frame and not scaled by elapsed time.
    shown_ += (Target - shown_) * 0.35f;
    if (BarObject) {
        // The floor keeps the capsule at least as wide as it is tall. A fill of 0.5 gives 210,
        // while anything under about 0.052 stays at 22.
        const float Width = std::max(22.0f, shown_ * BarWidth);
        lf::ui::EnsureRect(*BarObject)->SetSizeDelta({Width, 22});
    }
    if (Status) {
        // Called with the raw file number first; when nothing is being received in the "loading"
        // phase, the text between files replaces the result.
        std::string Text = StatusText(Current, Phase.c_str(), Language);
        if (Current == 0 && Phase == "loading")
            Text = StatusTextBetweenFiles(Data && !Data->Downloaded().empty(), Language);
        // A gentle pulse of dots while waiting.
        if (Phase == "loading" && !Text.empty() && Text.back() == '.') {
            // Steps every 0.4 s through 0, 1, 2 and 3 dots and starts over after 1.6 s; at 1.0 s,
            // 2.5 truncates to 2 dots. The text's own dots are stripped first, so the count
            // replaces them instead of adding to them.
            const int Dots = static_cast<int>(time_ * 2.5f) % 4;
            while (!Text.empty() && Text.back() == '.') Text.pop_back();
            Text += std::string(static_cast<std::size_t>(Dots), '.');
        }
        Status->SetText(Text);
    }
    if (Detail) Detail->SetText(Maintenance ? "" : DetailText);
    if (Notice) {
        // The label's parent is the panel made in BuildScreen. It is dereferenced without a test,
        // so a Notice label must have a parent.
        lf::SceneObject& NoticeObject = *Notice->Object().Parent();
        if (NoticeObject.ActiveSelf() != Maintenance) NoticeObject.SetActive(Maintenance);
    }
    // While the sequence rests in maintenance: ask again on the clock or at a tap.
    if (Data && Phase == "maintenance") {
        // Time counts only while the data manager itself rests in maintenance, not while the game
        // manager's flag alone shows the notice.
        waited_ += lf::Time::UnscaledDeltaTime();
        if (waited_ >= RetrySeconds || lf::Input::GetMouseButtonDown(0)) {
            // Cleared for a tap as well as for the clock, so an early question also starts a full
            // 30 seconds again.
            waited_ = 0.0f;
            ++retries_;
            lf::app::HeadlessReport::Set("maintenanceRetries", retries_);
            // Started on the data manager rather than on this view, so the routine belongs to an
            // object that outlives the loading scene.
            Data->StartRoutine(Data->GetMasterDataAsync(true, true));
        }
    } else if (!Maintenance) {
        // Reached only when both sources are clear. If just the game manager's flag is set,
        // neither branch runs and the countdown stands still at its last value.
        waited_ = 0.0f;
    }
    if (Maintenance) {
        if (NoticeHeading) NoticeHeading->SetText(MaintenanceHeading(Language));
        if (Notice) Notice->SetText(MaintenanceBody(Language));
        // Rounds up, so half a second in (29.5 left) still reads 30 and the last second reads 1.
        // Taking off a thousandth first absorbs float error: a remainder of 1.00001 would
        // otherwise show as 2.
        if (NoticeRetry)
            NoticeRetry->SetText(MaintenanceRetryLine(
                Language, static_cast<int>(std::ceil(std::max(0.0f, RetrySeconds - waited_) - 1e-3f))));
    }
    // The fill's parent is the track, so switching it hides both together. The bar's state should
    // be the opposite of Maintenance; equal values mean it has to be flipped, which avoids a
    // SetActive call on every frame.
    if (BarObject && BarObject->Parent()) {
        lf::SceneObject* Bar = BarObject->Parent();
        if (Bar->ActiveSelf() == Maintenance) Bar->SetActive(!Maintenance);
    }
    // Set to true and not taken back here, so a headless run's report still tells that the notice
    // appeared after maintenance has ended.
    if (Maintenance) lf::app::HeadlessReport::Set("maintenanceShown", true);
}
