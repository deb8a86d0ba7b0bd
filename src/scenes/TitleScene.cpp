/*
 * Builds the title screen, where levels are chosen from a carousel of cards. Register stores the
 * card template and the scene builder; Build then reads the level list, makes one background per
 * level, the carousel with its dots and the top bar, and writes a snapshot of the levels to the
 * headless report. The template must be registered before Build runs, because the carousel's first
 * card is loaded by its path. Finally the parts are passed by handle to a LevelSelectPresenter.
 * Without level data the screen is still built, with one background.
 */
#include "scenes/TitleScene.h"

#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>
#include "audio/TQAudioManager.h"
#include "core/TQGameManager.h"
#include "data/cache/EntityService.h"
#include "data/entities/LevelEntity.h"
#include "data/entities/LevelState.h"
#include "platform/app/HeadlessReport.h"
#include "platform/render/Camera.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"
#include "platform/rig/SkeletonAnimation.h"
#include "platform/rig/SkeletonData.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Templates.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ClipPlayer.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "scenes/rig/RigLibrary.h"
#include "services/SVC.h"
#include "services/StageService.h"
#include "ui/screens/CellLevel.h"
#include "ui/screens/LevelSelectPresenter.h"
#include "ui/screens/PageControl.h"
#include "ui/scroll/FixedScrollRect.h"
#include "ui/scroll/InfiniteScroll.h"
#include "ui/widgets/BtnAdGift.h"
#include "ui/widgets/CustomCamera.h"
#include "ui/widgets/SafeAreaBounds.h"
#include "ui/widgets/UIHue.h"
#include "ui/widgets/UiKit.h"
#include "util/ResourcesData.h"
#include "util/TQResourceCommon.h"

namespace {

using lf::Color;
using lf::SceneObject;

const Color kGemBlue = Color::FromHex(0x3FA9F5);
const Color kCardShade = Color(0.1f, 0.08f, 0.25f, 0.25f);

// Deduces the type from the pointer, which keeps the many handle assignments below short.
template <class T>
lf::Handle<T> H(T* p) {
    return lf::Handle<T>(p);
}

// Anchors and pivot are all in the middle, so the position is the offset from the parent's centre
// to the new object's centre.
SceneObject* Center(SceneObject* parent, const std::string& name, glm::vec2 position, glm::vec2 size) {
    return UiKit::Box(parent, name, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
}

// Makes a centred child object and puts the label on it in one step. Code that needs another
// anchor has to change the rect afterwards, as the word mark does.
lf::ui::Label* Text(SceneObject* parent, const std::string& name, glm::vec2 position, glm::vec2 size,
                    const std::string& text, float fontSize, Color color, bool bold = true) {
    auto* l = UiKit::AddLabel(Center(parent, name, position, size), text, fontSize, color, bold);
    l->Wrap = false;
    return l;
}

// A quarter-size copy of a picture (4 x 4 texels averaged). The backgrounds are soft gradients that lose
// nothing by it, and their hue is re-tinted whenever it turns by a degree: a small texture keeps that cheap.
std::shared_ptr<lf::Texture> Quarter(const lf::Texture& source) {
    // The division drops a remainder: 640 x 1136 becomes 160 x 284, a sixteenth of the texels,
    // while a width of 642 also gives 160 and ignores the last two columns. The lower bound of 1
    // keeps a side shorter than 4 from becoming empty.
    const int w = std::max(1, source.Width() / 4), h = std::max(1, source.Height() / 4);
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4);
    const auto& in = source.Pixels();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Sixteen texels of 255 add up to 4080, so the sums can't overflow.
            unsigned sum[4] = {0, 0, 0, 0};
            int n = 0;
            for (int dy = 0; dy < 4; ++dy)
                for (int dx = 0; dx < 4; ++dx) {
                    const int sx = x * 4 + dx, sy = y * 4 + dy;
                    // Only matters when a side is shorter than 4. A picture 3 wide has a single
                    // output column, whose fourth sample would lie outside the row; n then counts
                    // just the texels really read.
                    if (sx >= source.Width() || sy >= source.Height()) continue;
                    // Four bytes per texel, rows stored one after another. The cast comes first so
                    // that the product is computed in std::size_t, not int.
                    const std::size_t at = (static_cast<std::size_t>(sy) * source.Width() + sx) * 4;
                    for (int k = 0; k < 4; ++k) sum[k] += in[at + k];
                    ++n;
                }
            const std::size_t out = (static_cast<std::size_t>(y) * w + x) * 4;
            // Divides by the number of samples taken, so short sides are not darkened. The mean is
            // rounded down: 4079 / 16 gives 254. With no samples the texel becomes 0 instead of
            // dividing by zero.
            for (int k = 0; k < 4; ++k) px[out + k] = static_cast<std::uint8_t>(n ? sum[k] / n : 0);
        }
    return std::make_shared<lf::Texture>(w, h, std::move(px));
}

// One level card: a white plate with the level picture, the label plate with the level number, the stage
// range filled with the picture's colours, the cleared count with its star, and a lock.
void BuildCellLevel(SceneObject& root) {
    // The root has the size of one carousel page and is what the scroll code moves; the visible
    // card is a smaller child, 440 x 660, so it can be scaled on its own.
    auto* rect = lf::ui::EnsureRect(root);
    rect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rect->SetPivot({0.5f, 0.5f});
    rect->SetSizeDelta({TitleScene::PAGE_WIDTH, TitleScene::CARD_HEIGHT});
    // Carries the alpha that the CellLevelMove clip drives, so the card fades with everything on
    // it.
    root.AddComponent<lf::ui::CanvasGroup>();

    SceneObject* card = Center(&root, "Card", {0, 0}, {440, 660});
    auto* plate = UiKit::AddImage(card, "panel", Color::White());
    auto* shade = card->AddComponent<lf::ui::Shadow>();
    shade->EffectColor = kCardShade;
    shade->EffectDistance = {0, -10};
    (void)plate;

    // The insets leave 404 x 434 for the picture and keep a strip of 208 at the bottom for the
    // stage range and the cleared count.
    SceneObject* picture = UiKit::Stretch(card, "LevelBgImage", {18, 18, 18, 208});
    auto* pictureImage = UiKit::AddImage(picture, "", Color::White());
    pictureImage->RaycastTarget = false;

    // The centre is 18 below the card's top edge and the plate is 88 high, so 26 of it stick out
    // above the card.
    SceneObject* label =
        UiKit::Box(card, "LevelLabel", {0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {0, -18}, {220, 88});
    UiKit::AddImage(label, "", Color::White())->RaycastTarget = false;
    auto* levelCaption = Text(label, "Caption", {-38, 4}, {90, 40}, "LEVEL", 20, Color::White());
    auto* levelText = Text(label, "LevelLabelText", {42, 4}, {80, 60}, "01", 46, Color::White());
    auto* capShadow = levelCaption->Object().AddComponent<lf::ui::Shadow>();
    capShadow->EffectColor = Color(0, 0, 0, 0.18f);
    capShadow->EffectDistance = {0, -2};
    auto* numShadow = levelText->Object().AddComponent<lf::ui::Shadow>();
    numShadow->EffectColor = Color(0, 0, 0, 0.2f);
    numShadow->EffectDistance = {0, -3};

    // The block covers 96 to 188 above the card's lower edge and its caption reaches 206, so both
    // stay within the 208 strip under the picture. First number, dash and last number are separate
    // labels, so each can be set and coloured by itself.
    SceneObject* stageNum = UiKit::Box(card, "StageNum", {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 96}, {400, 92});
    Text(stageNum, "Caption", {0, 50}, {300, 28}, "STAGE", 20, UiKit::Secondary);
    auto* start = Text(stageNum, "StageStartText", {-104, -4}, {170, 84}, "001", 68, UiKit::Ink);
    auto* bar = Text(stageNum, "StageBarText", {0, -2}, {40, 84}, "-", 56, UiKit::Ink);
    auto* last = Text(stageNum, "StageLastText", {104, -4}, {170, 84}, "010", 68, UiKit::Ink);

    SceneObject* starNum = UiKit::Box(card, "StarNum", {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 26}, {260, 56});
    UiKit::AddImage(starNum, "capsule", Color::FromHex(0xF3F5FA))->RaycastTarget = false;
    // Empty in the template: the star depends on the level, which is not known here. CellLevel
    // receives the label by handle.
    auto* icon = Text(starNum, "StarIconText", {-80, 0}, {56, 56}, "", 40, Color::White());
    auto* cleared = Text(starNum, "StarText", {-6, -1}, {70, 48}, "00", 34, UiKit::Ink);
    Text(starNum, "Slash", {38, -1}, {24, 48}, "/", 28, UiKit::Secondary, false);
    auto* total = Text(starNum, "StarMaxText", {80, -1}, {70, 48}, "00", 34, UiKit::SubInk);

    // Lies over the picture, a little above its middle. The glyph is a child, so switching this
    // object off hides both; cards start without the lock.
    SceneObject* lock = Center(card, "LockIcon", {0, 110}, {150, 150});
    UiKit::AddImage(lock, "circle", Color::FromHex(0x2B3A55))->RaycastTarget = false;
    SceneObject* glyph = Center(lock, "Glyph", {0, 0}, {84, 84});
    UiKit::AddImage(glyph, "lock", Color::White())->RaycastTarget = false;
    lock->SetActive(false);

    // Opening: the card swells and fades as the stage list takes over; closing plays it backwards.
    auto* clips = root.AddComponent<lf::ui::ClipPlayer>();
    // The card dips to 0.96 at time 0.12 and then grows to 1.12 at 0.4. Alpha stays at 1 until 0.2
    // and falls to 0 by 0.4, so the dip and the start of the swell are seen at full strength. The
    // scale curves look up the child named "Card"; the alpha curve acts on the root.
    lf::ui::AnimationClip move;
    move.Name = "CellLevelMove";
    move.Curve("Card", lf::ui::ClipProperty::ScaleX,
               {{0, 1, lf::ui::Ease::OutQuad}, {0.12f, 0.96f, lf::ui::Ease::OutCubic}, {0.4f, 1.12f}})
        .Curve("Card", lf::ui::ClipProperty::ScaleY,
               {{0, 1, lf::ui::Ease::OutQuad}, {0.12f, 0.96f, lf::ui::Ease::OutCubic}, {0.4f, 1.12f}})
        .Curve("", lf::ui::ClipProperty::Alpha, {{0, 1}, {0.2f, 1, lf::ui::Ease::InQuad}, {0.4f, 0}});
    clips->AddClip(move);

    // Added after the parts exist. Its handles are set once AddComponent has returned, so they are
    // not available while the component is being constructed.
    auto* cell = root.AddComponent<CellLevel>();
    cell->LevelBgImage = H(pictureImage);
    cell->LevelLabel = H(label);
    cell->LevelLabelText = H(levelText);
    cell->StageStartText = H(start);
    cell->StageLastText = H(last);
    cell->StageBarText = H(bar);
    cell->StarText = H(cleared);
    cell->StarMaxText = H(total);
    cell->StarIconText = H(icon);
    cell->StageNum = H(stageNum);
    cell->StarNum = H(starNum);
    cell->LockIcon = H(lock);
}

// A round button with a library glyph.
lf::ui::Button* RoundButton(SceneObject* parent, const std::string& name, glm::vec2 anchor,
                            glm::vec2 position, const std::string& glyph) {
    // One anchor serves as both minimum and maximum, which pins the button to a point of its
    // parent. With {1, 1} and {-66, -66} its centre stays 66 in from the top right corner at any
    // screen size.
    SceneObject* o = UiKit::Box(parent, name, anchor, anchor, {0.5f, 0.5f}, position, {92, 92});
    UiKit::AddImage(o, "circle", Color::White());
    auto* s = o->AddComponent<lf::ui::Shadow>();
    s->EffectColor = kCardShade;
    s->EffectDistance = {0, -4};
    auto* b = o->AddComponent<lf::ui::Button>();
    // The glyph lets taps through, so they land on the circle that belongs to the button.
    UiKit::AddImage(Center(o, "Glyph", {0, 0}, {52, 52}), glyph, UiKit::Ink)->RaycastTarget = false;
    return b;
}

void Build(lf::Scene&) {
    SceneObject* camObj = SceneObject::Create("Main Camera");
    camObj->GetTransform().SetPosition(glm::vec3(0, 0, -10));
    auto* camera = camObj->AddComponent<lf::Camera>();
    camera->IsMainCamera = true;
    camera->OrthographicSize = 5.68f;
    camera->BackgroundColor = Color::FromHex(0xF6D2C8);
    camObj->AddComponent<CustomCamera>();

    lf::ui::Canvas* canvas = UiKit::Root("TitleCanvas", 0);
    // This mode draws the canvas through a camera, so the camera had to be made beforehand.
    canvas->Mode = lf::ui::RenderMode::ScreenSpaceCamera;
    canvas->SetWorldCamera(camera);
    SceneObject* screen = &canvas->Object();

    // These are plain pointers to entities held elsewhere; they are used only while Build runs and
    // are not stored in the scene.
    std::vector<const LevelEntity*> levels;
    if (GM::I() && GM::I()->EntityService) levels = SVC::Entity().GetLevelList();
    // At least one page, so that an empty list or an absent service still gives a background.
    const int n = std::max<int>(1, static_cast<int>(levels.size()));

    // Per-page backgrounds: the level's picture, its hue turning slowly.
    SceneObject* bgGroup = UiKit::Stretch(screen, "BG");
    for (int i = 1; i <= n; ++i) {
        // Uses the level number of the list entry. When the list is empty or the entry is null,
        // the page's position stands in: with no levels, page 1 looks for the picture of level 1.
        const int level = i <= static_cast<int>(levels.size()) && levels[i - 1] ? levels[i - 1]->Level : i;
        // Named by page position, counted from 1, not by level number.
        SceneObject* bg = UiKit::Stretch(bgGroup, "BG" + std::to_string(i));
        bg->AddComponent<lf::ui::CanvasGroup>();
        auto* img = UiKit::AddImage(bg, "", Color::White());
        // A picture that can't be loaded leaves the image plain white. Quarter reads the pixel
        // data, so a texture that holds none is used directly at full size; shrinking it would
        // read outside an empty buffer.
        if (auto tex = TQResourceCommon::LoadTexture(ResourcesData::GetLevelBgPath(level)))
            img->SetSprite(lf::Sprite::FromTexture(tex->Pixels().empty() ? tex : Quarter(*tex)));
        img->RaycastTarget = false;
        bg->AddComponent<UIHue>();
        // A soft veil keeps the cards in front.
        UiKit::AddImage(UiKit::Stretch(bg, "Veil"), "", Color(1, 1, 1, 0.18f))->RaycastTarget = false;
        // Only the first page's background starts visible; the others wait switched off in the
        // same group.
        bg->SetActive(i == 1);
    }

    // Everything else keeps to the safe area.
    SceneObject* safe = UiKit::Stretch(screen, "SafeArea");
    // The backgrounds stay outside this object and can fill the screen to its edges.
    safe->AddComponent<SafeAreaBounds>();

    // ---- the carousel ----
    SceneObject* view = UiKit::Box(safe, "PageScrollView", {0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, -34},
                                   {0, TitleScene::CARD_HEIGHT + 40});
    UiKit::AddImage(view, "", Color(1, 1, 1, 0));  // catches drags between the cards
    auto* pageView = view->AddComponent<FixedScrollRect>();
    // The content is created just one page wide, so limits taken from its size would pull a drag
    // straight back to the first card.
    pageView->Movement = lf::ui::MovementType::Unrestricted;
    // A flick slows quickly, so an ordinary swipe lands on the neighbouring card rather than two pages on.
    pageView->DecelerationRate = 0.01f;
    pageView->ScrollDirection = BaseScrollRect::Direction::Horizontal;
    SceneObject* content = UiKit::Box(view, "PageContent", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0},
                                      {TitleScene::PAGE_WIDTH, TitleScene::CARD_HEIGHT});
    // Finds the template that Register stored under the same path.
    auto cellTemplate = lf::Templates::Load(TitleScene::CellLevelPath);
    // If the template is missing, an empty object of page size takes its place. The prototype's
    // rect is read a few lines below, so there must be an object here in either case.
    SceneObject* proto = cellTemplate ? cellTemplate->Instantiate(content)
                                      : Center(content, "CellLevel", {0, 0},
                                               {TitleScene::PAGE_WIDTH, TitleScene::CARD_HEIGHT});
    auto* infinite = content->AddComponent<InfiniteScroll>();
    infinite->direction = InfiniteScroll::Direction::Horizontal;
    // The scroller gets both the card already in the content, for its measurements, and the
    // template, which is null in the fallback case.
    infinite->itemPrototype = H(proto->GetComponent<lf::ui::RectTransform>());
    infinite->itemTemplate = cellTemplate;

    // ---- dots ----
    const float dotStep = 40;
    // The pivot is at the left, so starting at minus half the width centres the row; with five
    // dots it would run from -100 to 100. Vertically it follows the carousel: the same offset of
    // -34, half a card height down and 22 more.
    SceneObject* pager =
        UiKit::Box(safe, "Pager", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0.5f},
                   {-dotStep * TitleScene::DOT_COUNT / 2, -34 - TitleScene::CARD_HEIGHT / 2 - 22},
                   {dotStep * TitleScene::DOT_COUNT, 30});
    std::vector<lf::Handle<lf::ui::Image>> dots;
    // There are as many dots as levels, but no fewer than DOT_COUNT. The centres lie at 20, 60,
    // 100 and so on from the row's left edge, and dots beyond DOT_COUNT carry on at the same step
    // past the pager's box.
    for (int i = 0; i < std::max(TitleScene::DOT_COUNT, n); ++i) {
        SceneObject* dot = UiKit::Box(pager, "Dot" + std::to_string(i + 1), {0, 0.5f}, {0, 0.5f},
                                      {0.5f, 0.5f}, {dotStep * (i + 0.5f), 0}, {18, 18});
        auto* img = UiKit::AddImage(dot, "circle", Color::White());
        img->RaycastTarget = false;
        auto* s = dot->AddComponent<lf::ui::Shadow>();
        s->EffectColor = Color(0.1f, 0.1f, 0.3f, 0.25f);
        s->EffectDistance = {0, -2};
        dots.push_back(H(img));
    }

    // Sits on the same object as the scroll view and is set up after the loop, because it takes
    // the finished list of dots. PageWidth is the constant that also sizes the card's root, so
    // pages and cards keep the same pitch.
    auto* pageControl = view->AddComponent<PageControl>();
    pageControl->PageView = H(pageView);
    pageControl->Dots = dots;
    pageControl->PageWidth = TitleScene::PAGE_WIDTH;
    pageControl->ScrollSpeed = 0.45f;

    // ---- top bar: gem balance, ad gift, settings ----
    SceneObject* gem = UiKit::Box(safe, "GemCounter", {0, 1}, {0, 1}, {0, 0.5f}, {24, -66}, {196, 68});
    UiKit::AddImage(gem, "capsule", Color(1, 1, 1, 0.92f));
    auto* gs = gem->AddComponent<lf::ui::Shadow>();
    gs->EffectColor = kCardShade;
    gs->EffectDistance = {0, -4};
    SceneObject* gemIcon = UiKit::Box(gem, "Gem", {0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {38, 0}, {54, 54});
    auto* gemGlyph = UiKit::AddLabel(gemIcon, "\xE2\x97\x86", 44, kGemBlue, true);
    gemGlyph->Wrap = false;
    // A light shadow used as a highlight: it puts a white edge below the gem instead of a dark
    // one.
    auto* gemShine = gemIcon->AddComponent<lf::ui::Shadow>();
    gemShine->EffectColor = Color(1, 1, 1, 0.9f);
    gemShine->EffectDistance = {0, -2.6f};
    // Starts at 70, just after the gem icon that ends at 65, and is 196 - 88 = 108 wide, which
    // leaves 18 before the capsule's right end.
    SceneObject* gemTextObj = UiKit::Box(gem, "GemText", {0, 0}, {1, 1}, {0, 0.5f}, {70, 0}, {-88, 0});
    auto* gemText = UiKit::AddLabel(gemTextObj, "000", 38, UiKit::Ink, true);
    gemText->Alignment = lf::render::TextAlign::MiddleLeft;
    gemText->Wrap = false;

    // The title word mark.
    auto* logo = Text(safe, "Logo", {0, 0}, {360, 80}, "Linefuse", 56, Color::White());
    // The Text helper anchors to the parent's centre, so the word mark is anchored again to the
    // top edge before its position is set.
    auto* logoRect = logo->Object().GetComponent<lf::ui::RectTransform>();
    logoRect->SetAnchors({0.5f, 1}, {0.5f, 1});
    logoRect->SetAnchoredPosition({12, -152});
    auto* logoShadow = logo->Object().AddComponent<lf::ui::Shadow>();
    logoShadow->EffectColor = Color(0.25f, 0.12f, 0.35f, 0.35f);
    logoShadow->EffectDistance = {0, -4};

    lf::ui::Button* setting = RoundButton(safe, "BtnSetting", {1, 1}, {-66, -66}, "gear");
    // The listener captures nothing, so it holds no pointer into this scene, which it may be about
    // to leave. If the settings scene is not registered, a tap does nothing and makes no sound. A
    // missing audio manager only drops the sound; the scene is still loaded.
    setting->OnClick.AddListener([] {
        if (!lf::SceneManager::HasScene(TitleScene::SettingSceneName)) return;
        if (auto* audio = TQAudioManager::Instance()) audio->PlaySE(ResourcesData::SeTap);
        lf::SceneManager::LoadScene(TitleScene::SettingSceneName);
    });

    // The ad gift button: its animated badge on a warm plate, under the gem balance.
    SceneObject* giftObj =
        UiKit::Box(safe, "BtnAdGift", {0, 1}, {0, 1}, {0.5f, 0.5f}, {100, -152}, {152, 64});
    UiKit::AddImage(giftObj, "capsule", UiKit::Warm);
    auto* giftShade = giftObj->AddComponent<lf::ui::Shadow>();
    giftShade->EffectColor = kCardShade;
    giftShade->EffectDistance = {0, -4};
    giftObj->AddComponent<lf::ui::Button>();
    // The animated badge is created under the button's object, so it moves with the button, and is
    // handed to BtnAdGift afterwards.
    auto* anim = lf::SkeletonAnimation::Create(lf::SkeletonData::Load(RigLibrary::AdGiftPath), giftObj);
    auto* gift = giftObj->AddComponent<BtnAdGift>();
    gift->Anim = H(anim);

    // The levels as the screen opens (state, cleared and total stages), in the headless run's report.
    nlohmann::ordered_json report = nlohmann::ordered_json::array();
    // With no levels the loop is skipped and the report receives an empty array, so the key is
    // present either way. Null entries are left out. The values are those at the moment the scene
    // is built and don't follow later progress.
    for (const LevelEntity* level : levels) {
        if (!level) continue;
        auto progress = SVC::Entity().GetPlayerLevelEntity(level->Level);
        // A level for which the player has no record counts as locked.
        const LevelState state = progress ? progress->State : LevelState::Lock;
        // Uses find because the index operator would insert an entry for an unknown level. Such a
        // level is reported with 0 stages.
        auto info = SVC::Stage().CellLevelInfoDict.find(level->Level);
        report.push_back(
            {{"level", level->Level},
             {"state", LevelStateName(state)},
             {"cleared", SVC::Stage().GetClearStageCount(level->Level)},
             {"stages", info == SVC::Stage().CellLevelInfoDict.end() ? 0 : info->second.StageCount}});
    }
    lf::app::HeadlessReport::Set("titleLevels", report);

    // Created without a parent, so unlike the rest of the interface it isn't part of the canvas.
    // It comes last because it refers to parts from all the sections above.
    SceneObject* presenterObj = SceneObject::Create("LevelSelectPresenter");
    auto* presenter = presenterObj->AddComponent<LevelSelectPresenter>();
    presenter->BtnAdGift = H(giftObj);
    presenter->BgGroup = H(bgGroup);
    presenter->GemText = H(gemText);
    presenter->PageScrollView = H(pageView);
    presenter->Viewport = H(infinite);
    presenter->PageContent = H(content->GetComponent<lf::ui::RectTransform>());
    presenter->PageControl = H(pageControl);
    presenter->Pager = H(pager);
}

}  // namespace

// There is no check for an earlier registration, so each call passes both the card template and
// the scene builder on again.
void TitleScene::Register() {
    lf::Templates::Register(CellLevelPath, BuildCellLevel);
    lf::SceneManager::RegisterScene(Name, Build);
}
