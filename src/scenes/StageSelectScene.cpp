/*
 * Builds the stage select screen and, separately, the template for one row of its list.
 * RegisterCellTemplate stores BuildCell under the path made from the list's cell name, and Build
 * repeats that registration before it creates the list. BuildCell makes the parts for the cleared,
 * uncleared and locked looks at once and passes them to CellStage by handle, so a look is changed
 * by switching objects on and off. The animation clips find their targets by object name, so those
 * names must stay in step with the clips.
 */
#include "scenes/StageSelectScene.h"

#include <string>

#include "core/TQGameManager.h"
#include "platform/render/Camera.h"
#include "platform/render/Font.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Templates.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ClipPlayer.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "services/SVC.h"
#include "services/StageService.h"
#include "ui/screens/CellStage.h"
#include "ui/screens/StageSelectPresenter.h"
#include "ui/screens/StageSelectScrollRect.h"
#include "ui/scroll/BaseScrollRectContent.h"
#include "ui/widgets/SafeAreaBounds.h"
#include "ui/widgets/UiKit.h"
#include "util/ResourcesData.h"
#include "util/TQResourceCommon.h"

using lf::Color;
using lf::SceneObject;
using lf::ui::ClipProperty;
using lf::ui::Ease;

namespace {

// With the list's side padding of 40 + 40, a 640 wide view leaves exactly this width. The layout
// controls the final width, so on other views a cell may differ from it.
constexpr float kCellWidth = 560;
constexpr float kCellHeight = 128;
const Color kPlain = Color::FromHex(0xFFFFFF);

// Scales Body from 0.82 past 1 and back (OutBack overshoots) by time 0.28, while the whole cell
// fades in by 0.18. Paths are relative to the object with the ClipPlayer, so an empty path means
// the cell's root. The scale goes on Body because the root belongs to the list's layout.
lf::ui::AnimationClip CellShowClip() {
    lf::ui::AnimationClip clip;
    clip.Name = "CellStageShow";
    clip.Curve("Body", ClipProperty::ScaleX, {{0, 0.82f, Ease::OutBack}, {0.28f, 1}})
        .Curve("Body", ClipProperty::ScaleY, {{0, 0.82f, Ease::OutBack}, {0.28f, 1}})
        .Curve("", ClipProperty::Alpha, {{0, 0, Ease::OutQuad}, {0.18f, 1}});
    return clip;
}

lf::ui::AnimationClip CellLockedClip() {
    // A short shake of the cell and a wobble of its lock: this stage is not open yet.
    lf::ui::AnimationClip clip;
    clip.Name = "CellStageLocked";
    // Each swing turns back and is smaller than the last: -14, 12, -8, 4, then 0. Starting and
    // ending at Body's resting position means that a replay does not leave the cell shifted. The
    // lock's rotation also ends at 0, at the same time 0.32.
    clip.Curve("Body", ClipProperty::PositionX,
               {{0, 0, Ease::OutQuad},
                {0.05f, -14, Ease::InOutSine},
                {0.12f, 12, Ease::InOutSine},
                {0.19f, -8, Ease::InOutSine},
                {0.26f, 4, Ease::InOutSine},
                {0.32f, 0}})
        .Curve(
            "Body/LockIcon", ClipProperty::RotationZ,
            {{0, 0, Ease::OutQuad}, {0.08f, 18, Ease::InOutSine}, {0.2f, -14, Ease::InOutSine}, {0.32f, 0}});
    return clip;
}

lf::ui::AnimationClip HeaderClip() {
    // The plate drops in from above the screen and settles; the title row fades in after it.
    lf::ui::AnimationClip clip;
    clip.Name = "StageSelectSt";
    // The last key, -20, must equal the plate's y position in Build, or the plate would settle
    // away from its layout place. At 190 the lower edge of the 108 high plate is still 82 above
    // the header's top. The fade acts on the same plate and ends at 0.22, while it is still
    // moving.
    clip.Curve("", ClipProperty::PositionY, {{0, 190, Ease::OutBack}, {0.42f, -20}})
        .Curve("", ClipProperty::Alpha, {{0, 0, Ease::OutQuad}, {0.22f, 1}});
    return clip;
}

lf::ui::Label* Label(SceneObject* o, const std::string& text, float size, Color color, bool bold,
                     lf::render::TextAlign align = lf::render::TextAlign::MiddleCenter) {
    auto* l = UiKit::AddLabel(o, text, size, color, bold);
    l->Alignment = align;
    l->Wrap = false;
    return l;
}

// Runs when the template is built, before a stage is known, so the numbers and the star are
// placeholders. The cell comes up in its cleared look; the parts of the other looks are switched
// off below.
void BuildCell(SceneObject& root) {
    auto* rt = lf::ui::EnsureRect(root);
    rt->SetSizeDelta({kCellWidth, kCellHeight});
    root.AddComponent<BaseScrollRectContent>();
    // The show clip's alpha curve acts on this group, so the background, numbers and icons fade as
    // one.
    root.AddComponent<lf::ui::CanvasGroup>();
    auto* element = root.AddComponent<lf::ui::LayoutElement>();
    // The height is given both as the rect's size and as the preferred height, from one constant,
    // so the layout gets 128 whichever of the two it uses.
    element->PreferredHeight = kCellHeight;
    auto* cell = root.AddComponent<CellStage>();
    auto* cellClips = root.AddComponent<lf::ui::ClipPlayer>();
    cellClips->AddClip(CellShowClip());
    cellClips->AddClip(CellLockedClip());

    // Everything visible hangs under this object, which the clips scale and shift. The root stays
    // where the list's layout puts it.
    SceneObject* body = UiKit::Stretch(&root, "Body");
    // The raycast target of the cell's taps: a faint well under both backgrounds.
    UiKit::AddImage(body, "panel", Color(1, 1, 1, 0.01f));

    // Cleared: the level picture seen through a rounded-off window, with a white rim.
    SceneObject* clear = UiKit::Stretch(body, "StageBgFrame");
    UiKit::AddImage(clear, "panel", Color::White())->RaycastTarget = false;
    // The insets leave a window of 544 x 108 and let the white frame show around it as a rim,
    // slightly thicker at the bottom.
    SceneObject* window = UiKit::Stretch(clear, "Window", {8, 8, 8, 12});
    window->AddComponent<lf::ui::RectMask>();
    // The picture keeps its 640 x 1136 shape: 544 wide gives about 966 high. It is centred in a
    // window only 108 high, so the mask shows the middle band instead of a squashed picture.
    SceneObject* bg = UiKit::Box(window, "StageBg", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0},
                                 {kCellWidth - 16, (kCellWidth - 16) * 1136.0f / 640.0f});
    UiKit::AddImage(bg, "", Color::White())->RaycastTarget = false;

    // Not cleared: a plain white plate with a soft drop shadow.
    SceneObject* unclear = UiKit::Stretch(body, "StageBgUnclear");
    auto* plate = UiKit::AddImage(unclear, "panel", kPlain);
    plate->RaycastTarget = false;
    auto* shadow = unclear->AddComponent<lf::ui::Shadow>();
    shadow->EffectColor = Color(0.1f, 0.14f, 0.3f, 0.18f);
    shadow->EffectDistance = {0, -5};
    unclear->SetActive(false);

    // The cleared number on a light plate over the picture, its digits filled with the level picture (as on
    // the level cards); the other looks show it in ink on the plain plate. "STAGE" above each.
    SceneObject* numberBack =
        UiKit::Box(body, "StageLabelBack", {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {18, -4}, {178, 112});
    UiKit::AddImage(numberBack, "panel", Color(1, 1, 1, 0.94f))->RaycastTarget = false;
    SceneObject* number =
        UiKit::Box(body, "StageLabel", {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {32, -14}, {150, 70});
    auto* stageLabel = Label(number, "000", 60, Color::White(), true, lf::render::TextAlign::MiddleLeft);
    // A child of the number, so it is shown and hidden with it; that is why the ink number below
    // has a caption of its own.
    SceneObject* caption = UiKit::Box(number, "Caption", {0, 1}, {0, 1}, {0, 0}, {4, -6}, {140, 34});
    Label(caption, "STAGE", 24, UiKit::SubInk, true, lf::render::TextAlign::MiddleLeft);
    // Same anchor, offset, height and font size as StageLabel, so the digits keep their place when
    // the look changes. It is wider because no plate limits it.
    SceneObject* lockNumber =
        UiKit::Box(body, "StageLockLabel", {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {32, -14}, {260, 70});
    auto* lockLabel = Label(lockNumber, "000", 60, UiKit::Ink, true, lf::render::TextAlign::MiddleLeft);
    SceneObject* lockCaption = UiKit::Box(lockNumber, "Caption", {0, 1}, {0, 1}, {0, 0}, {4, -6}, {200, 34});
    Label(lockCaption, "STAGE", 24, UiKit::SubInk, true, lf::render::TextAlign::MiddleLeft);
    lockNumber->SetActive(false);

    // Stars on the right: the level's coloured star once cleared, a grey one before.
    SceneObject* starClear =
        UiKit::Box(body, "StarClearIconText", {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-34, 0}, {90, 90});
    // Level 1's star stands in here; the label goes to the cell by handle, so the icon can be
    // exchanged.
    auto* starClearLabel = Label(starClear, ResourcesData::GetStarIconText(1), 64, Color::White(), false);
    SceneObject* starUnclear =
        UiKit::Box(body, "StarUnclearIconText", {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-34, 0}, {90, 90});
    // An empty outline: nothing earned yet.
    auto* starUnclearLabel = Label(starUnclear, "<sprite=\"star_empty\">", 64, Color(1, 1, 1, 0.9f), false);
    starUnclear->SetActive(false);

    // Shares the right-hand spot with the stars, so it is not meant to be seen together with them.
    // CellLockedClip reaches it as "Body/LockIcon"; moving or renaming it would stop the wobble.
    SceneObject* lock = UiKit::Box(body, "LockIcon", {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-40, 0}, {66, 66});
    UiKit::AddImage(lock, "lock", UiKit::Secondary)->RaycastTarget = false;
    lock->SetActive(false);

    // This is the picture inside the masked window, not the white frame around it.
    cell->StageBg = bg->GetHandle();
    cell->StageBgUnclear = unclear->GetHandle();
    cell->StageLabel = lf::MakeHandle(stageLabel);
    cell->StageLockLabel = lf::MakeHandle(lockLabel);
    cell->StarClearIconText = lf::MakeHandle(starClearLabel);
    cell->StarUnclearIconText = lf::MakeHandle(starUnclearLabel);
    cell->LockIcon = lock->GetHandle();
    cell->StageLabelBack = numberBack->GetHandle();
    // The frame around the picture follows the cleared background.
    (void)clear;
}

void Build(lf::Scene&) {
    // The list makes its rows from this template, so it has to be registered before the list
    // exists.
    StageSelectScene::RegisterCellTemplate();

    auto* cameraObject = SceneObject::Create("Main Camera");
    cameraObject->GetTransform().SetPosition(glm::vec3(0, 0, -10));
    auto* camera = cameraObject->AddComponent<lf::Camera>();
    camera->IsMainCamera = true;
    camera->OrthographicSize = 5.68f;
    camera->BackgroundColor = Color::FromHex(0xF3E6EE);

    lf::ui::Canvas* root = UiKit::Root("StageSelectCanvas", 0);
    root->Mode = lf::ui::RenderMode::ScreenSpaceCamera;
    root->SetWorldCamera(camera);
    SceneObject* screen = &root->Object();

    SceneObject* background = UiKit::Stretch(screen, "Background");
    auto* backgroundImage = UiKit::AddImage(background, "", Color::White());
    backgroundImage->RaycastTarget = false;
    // The manager and its stage service are checked before the current level is read. Without
    // them, or when the picture can't be loaded, the background remains plain white and the screen
    // still opens.
    if (GM::I() && GM::I()->StageService)
        if (auto picture =
                TQResourceCommon::LoadTexture(ResourcesData::GetLevelBgPath(SVC::Stage().CurrentLevel)))
            backgroundImage->SetTexture(picture);

    SceneObject* safe = UiKit::Stretch(screen, "SafeArea");
    safe->AddComponent<SafeAreaBounds>();

    // Header: back button on the left, the level plate in the middle, the cleared count on the right.
    SceneObject* header = UiKit::Box(safe, "Header", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 200});
    auto* back = UiKit::AddBackButton(header, 0.92f, false);

    SceneObject* plate =
        UiKit::Box(header, "LevelLabel", {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {-6, -20}, {270, 108});
    // Needed by the header clip, which fades the plate and everything on it through this group.
    plate->AddComponent<lf::ui::CanvasGroup>();
    UiKit::AddImage(plate, "", Color::White())->RaycastTarget = false;
    // The player sits on the plate itself because the clip's curves use the empty path. The clip
    // is only added here, not started.
    plate->AddComponent<lf::ui::ClipPlayer>()->AddClip(HeaderClip());
    SceneObject* levelCaption =
        UiKit::Box(plate, "Caption", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-40, 2}, {-140, -36});
    Label(levelCaption, "LEVEL", 30, Color::White(), true);
    SceneObject* levelNumber =
        UiKit::Box(plate, "LevelLabelText", {1, 0}, {1, 1}, {1, 0.5f}, {-34, 4}, {100, -20});
    auto* levelText = Label(levelNumber, "01", 54, Color::White(), true);

    // The capsule's 168 are split without gaps: star 10 to 60, cleared count 60 to 110, slash 110
    // to 124, total 124 to 164. The count is aligned right and the total left, so both stay close
    // to the slash whatever their digits.
    SceneObject* count = UiKit::Box(header, "StarCount", {1, 1}, {1, 1}, {1, 1}, {-20, -44}, {168, 88});
    UiKit::AddImage(count, "capsule", Color(1, 1, 1, 0.92f))->RaycastTarget = false;
    SceneObject* starIcon =
        UiKit::Box(count, "StarIconText", {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {10, 0}, {50, 50});
    auto* starIconLabel = Label(starIcon, ResourcesData::GetStarIconText(1), 40, Color::White(), false);
    SceneObject* starText = UiKit::Box(count, "StarText", {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {60, 2}, {50, 44});
    auto* starTextLabel = Label(starText, "00", 32, UiKit::Ink, true, lf::render::TextAlign::MiddleRight);
    SceneObject* divider = UiKit::Box(count, "Slash", {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {110, 0}, {14, 40});
    Label(divider, "/", 26, UiKit::SubInk, false);
    SceneObject* slash =
        UiKit::Box(count, "StarMaxText", {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {124, -2}, {40, 36});
    auto* starMaxLabel = Label(slash, "00", 24, UiKit::SubInk, true, lf::render::TextAlign::MiddleLeft);

    // The list fills the rest of the safe area, fading out under the header.
    SceneObject* view = UiKit::Stretch(safe, "StageList", {0, 200, 0, 110});
    // Cuts off rows that scroll beyond the list's area. That area starts 200 below the top, which
    // is the header's height, so the two values belong together.
    view->AddComponent<lf::ui::RectMask>();
    // Almost invisible, but it gives the list a surface to be dragged by in the gaps between rows.
    UiKit::AddImage(view, "", Color(1, 1, 1, 0.01f));
    auto* list = view->AddComponent<StageSelectScrollRect>();
    list->Horizontal = false;
    list->Movement = lf::ui::MovementType::Elastic;
    // Anchored and pivoted at the top with no height yet, so the content grows downwards and the
    // first row stays at the top.
    SceneObject* content = UiKit::Box(view, "Content", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0});
    auto* layout = content->AddComponent<lf::ui::VerticalLayoutGroup>();
    layout->Spacing = 18;
    layout->Padding = {40, 40, 16, 40};
    layout->ChildControlWidth = true;
    layout->ChildForceExpandWidth = true;
    // Sets the content's height from its rows, which gives the scroll range. Ten cells need 10 *
    // 128 + 9 * 18 + 16 + 40 = 1498.
    content->AddComponent<lf::ui::ContentSizeFitter>()->VerticalFit = lf::ui::FitMode::PreferredSize;
    list->SetContent(lf::ui::EnsureRect(*content));

    SceneObject* presenterObject = SceneObject::Create("Presenter", screen);
    auto* presenter = presenterObject->AddComponent<StageSelectPresenter>();
    // The whole plate is passed, not its number, since the plate carries the ClipPlayer with the
    // header clip.
    presenter->LevelLabel = plate->GetHandle();
    presenter->LevelLabelText = lf::MakeHandle(levelText);
    presenter->StarIconText = lf::MakeHandle(starIconLabel);
    presenter->StarText = lf::MakeHandle(starTextLabel);
    presenter->StarMaxText = lf::MakeHandle(starMaxLabel);
    presenter->BtnBack = lf::MakeHandle(back);
}

}  // namespace

// The key uses the list's own CellName, so a rename there carries over to the registration.
void StageSelectScene::RegisterCellTemplate() {
    lf::Templates::Register(ResourcesData::CellPath + StageSelectScrollRect::CellName, BuildCell);
}

// The template is registered on each call, while the scene is added only if its name is still
// free.
void StageSelectScene::Register() {
    RegisterCellTemplate();
    if (!lf::SceneManager::HasScene(Name)) lf::SceneManager::RegisterScene(Name, Build);
}
