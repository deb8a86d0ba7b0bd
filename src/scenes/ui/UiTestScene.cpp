/*
 * Builds a demonstration screen in code: a camera, a canvas with a top bar and a scrolling list of
 * 24 rows, then two popups and a banner over it. Register stores Build with the scene manager, and
 * Build does the work when the scene loads, in order: templates and popup counter first, then the
 * camera, the root canvas that draws through it, and the popups last. Popups come from templates
 * found by path, and one that cannot be made is skipped, leaving the rest of the screen in place.
 */
#include "scenes/ui/UiTestScene.h"

#include <memory>
#include <string>

#include "platform/render/Camera.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "scenes/ui/UiTemplates.h"
#include "ui/popup/Popup.h"
#include "ui/popup/PopupCommon.h"
#include "ui/popup/PopupCounter.h"
#include "ui/popup/PopupTelop.h"
#include "ui/scroll/BaseScrollRect.h"
#include "ui/scroll/BaseScrollRectContent.h"
#include "ui/widgets/SafeAreaBounds.h"
#include "ui/widgets/UiKit.h"
#include "util/TQResourceCommon.h"

namespace {

// The popup count of this scene when no application manager counts popups: a fresh one per load.
std::unique_ptr<PopupCounter>& SceneCounter() {
    // SetCurrent is given a bare pointer, so this static owns the counter and keeps it alive after
    // Build returns.
    static std::unique_ptr<PopupCounter> counter;
    return counter;
}

// Returns null when the template is missing, cannot be instantiated or carries no PopupCommon, so
// callers test the result before using it.
PopupCommon* OpenPopup(Popup kind) {
    auto t = TQResourceCommon::LoadTemplate(PopupExt::ObtainPath(kind), false);
    if (!t) return nullptr;
    lf::SceneObject* o = t->Instantiate();
    return o ? o->GetComponent<PopupCommon>() : nullptr;
}

void BuildList(lf::SceneObject* root) {
    auto* bar = UiKit::Box(root, "TopBar", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 150});
    bar->AddComponent<SafeAreaBounds>();
    UiKit::AddImage(bar, "", UiKit::Ink);
    auto* heading = UiKit::Stretch(bar, "Heading", {40, 40, 40, 20});
    auto* hl = UiKit::AddLabel(heading, "Stages", 48, lf::Color::White(), true);
    hl->Alignment = lf::render::TextAlign::MiddleLeft;

    // The inset of 170 clears the 150-high bar and leaves a gap of 20; the mask clips rows that
    // scroll past the view's edges.
    auto* view = UiKit::Stretch(root, "List", {24, 170, 24, 24});
    view->AddComponent<lf::ui::RectMask>();
    UiKit::AddImage(view, "rounded_rect", lf::Color(1, 1, 1, 0.55f));
    auto* scroll = view->AddComponent<BaseScrollRect>();
    scroll->Horizontal = false;
    // Content is anchored across the top with height 0; the fitter below takes the height from the
    // layout's preferred size, so no total has to be computed here.
    auto* content = UiKit::Box(view, "Content", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0});
    auto* layout = content->AddComponent<lf::ui::VerticalLayoutGroup>();
    layout->Spacing = 14;
    layout->Padding = {16, 16, 16, 16};
    layout->ChildControlWidth = true;
    layout->ChildForceExpandWidth = true;
    content->AddComponent<lf::ui::ContentSizeFitter>()->VerticalFit = lf::ui::FitMode::PreferredSize;
    scroll->SetContent(lf::ui::EnsureRect(*content));
    for (int i = 1; i <= 24; ++i) {
        // Rows start without a parent, since AddChild at the end of the loop hands the finished
        // row to the scroll view.
        auto* row = UiKit::Box(nullptr, "Stage" + std::to_string(i), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f},
                               {0, 0}, {560, 110});
        row->AddComponent<BaseScrollRectContent>();
        UiKit::AddImage(row, "panel", lf::Color::White())->BorderScale = 80;
        auto* badge = UiKit::Box(row, "Badge", {0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {70, 4}, {76, 76});
        UiKit::AddImage(badge, "circle", i % 3 == 0 ? UiKit::Warm : UiKit::Accent);
        auto* num = UiKit::Stretch(badge, "Number", {0, 0, 0, 4});
        UiKit::AddLabel(num, std::to_string(i), 34, lf::Color::White(), true);
        auto* name = UiKit::Stretch(row, "Name", {130, 14, 150, 20});
        auto* nl = UiKit::AddLabel(name, "Stage " + std::to_string(i), 34, UiKit::Ink, true);
        nl->Alignment = lf::render::TextAlign::MiddleLeft;
        auto* stars = UiKit::Stretch(row, "Stars", {380, 14, 30, 20});
        std::string s;
        // The remainder of i * 7 by 4 varies the stars: row 1 gives 3, row 2 gives 2, row 3 gives
        // 1, row 4 gives 0, and then the pattern repeats. The remaining places up to three use
        // sprite 5.
        for (int k = 0; k < 3; ++k) s += k < (i * 7) % 4 ? "<sprite index=1>" : "<sprite index=5>";
        auto* sl = UiKit::AddLabel(stars, s, 34, lf::Color::White());
        sl->Alignment = lf::render::TextAlign::MiddleRight;
        scroll->AddChild(row);
    }
}

void Build(lf::Scene&) {
    UiTemplates::Register();
    // A counter installed by someone else is kept. The scene's own is replaced on each load, and
    // SetCurrent must follow at once because the assignment frees the counter that was current
    // before.
    if (!PopupCounter::Current() || PopupCounter::Current() == SceneCounter().get()) {
        SceneCounter() = std::make_unique<PopupCounter>();
        PopupCounter::SetCurrent(SceneCounter().get());
    }

    auto* camObj = lf::SceneObject::Create("Main Camera");
    camObj->GetTransform().SetPosition(glm::vec3(0, 0, -10));
    auto* cam = camObj->AddComponent<lf::Camera>();
    cam->IsMainCamera = true;
    cam->OrthographicSize = 5.68f;
    cam->BackgroundColor = lf::Color::FromHex(0xDDE6F3);

    // The scene's own root draws through the main camera, under every popup.
    lf::ui::Canvas* root = UiKit::Root("SceneCanvas", 0);
    root->Mode = lf::ui::RenderMode::ScreenSpaceCamera;
    root->SetWorldCamera(cam);
    BuildList(&root->Object());

    // A captioned-button popup, and a message popup opened over it.
    if (PopupCommon* update = OpenPopup(Popup::CommonBtn)) {
        update->InitWithBtn("New version", "Update");
        update->Init("New version", "A new version of the game is available. Update to keep playing.");
        // Placed higher than the popup that opens over it, so both can be seen.
        if (lf::SceneObject* w = update->Wrapper.Get()) lf::ui::EnsureRect(*w)->SetAnchoredPosition({0, 290});
        update->Show(nullptr);
    }
    if (PopupCommon* locked = OpenPopup(Popup::Common)) {
        locked->Init("Level locked", "Clear 12 more stages of the previous level to open this one.");
        if (lf::SceneObject* w = locked->Wrapper.Get())
            lf::ui::EnsureRect(*w)->SetAnchoredPosition({0, -190});
        locked->Show(nullptr);
        if (auto t = TQResourceCommon::LoadTemplate(PopupExt::ObtainPath(Popup::Telop), false)) {
            if (lf::SceneObject* banner = t->Instantiate()) {
                // The banner is placed under the message popup's own canvas rather than the scene
                // root, so it belongs to that popup.
                banner->SetParent(locked->newCanvas.Get(), false);
                lf::ui::EnsureRect(*banner)->SetAnchoredPosition({0, -470});
                if (auto* telop = banner->GetComponent<PopupTelop>()) {
                    telop->Init("Almost there!");
                    telop->Show();
                }
            }
        }
    }
}

}  // namespace

void UiTestScene::Register() {
    UiTemplates::Register();
    lf::SceneManager::RegisterScene(Name, Build);
}
