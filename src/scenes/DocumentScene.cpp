/*
 * Assembles the reading page and registers its builder under the scene's name. The builder works
 * from the outside in: camera, canvas, safe area, header, then a card whose masked view holds the
 * scrolling column. Title and column start empty, and both are handed to DocumentPresenter
 * together with the back button. Height flows upwards through the column: the layout group adds up
 * its children, the fitter writes that sum to the column's rectangle, and the ScrollRect moves
 * this rectangle behind the mask.
 */
#include "scenes/DocumentScene.h"

#include "platform/render/Camera.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "scenes/ui/GamePopupTemplates.h"
#include "ui/screens/DocumentPresenter.h"
#include "ui/widgets/SafeAreaBounds.h"
#include "ui/widgets/UiKit.h"

using lf::Color;
using lf::SceneObject;

namespace {

constexpr Color Backdrop = Color::FromHex(0xE8F1F8);

void Build(lf::Scene&) {
    GamePopupTemplates::Register();
    auto* cameraObject = SceneObject::Create("Main Camera");
    cameraObject->GetTransform().SetPosition(glm::vec3(0, 0, -10));
    auto* camera = cameraObject->AddComponent<lf::Camera>();
    camera->IsMainCamera = true;
    camera->OrthographicSize = 5.68f;
    camera->BackgroundColor = Backdrop;

    lf::ui::Canvas* root = UiKit::Root("DocumentCanvas", 0);
    root->Mode = lf::ui::RenderMode::ScreenSpaceCamera;
    root->SetWorldCamera(camera);
    SceneObject* screen = &root->Object();
    SceneObject* safe = UiKit::Stretch(screen, "SafeArea");
    safe->AddComponent<SafeAreaBounds>();

    // Header: the back button and the title beside it.
    SceneObject* header = UiKit::Box(safe, "Header", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 160});
    auto* back = UiKit::AddBackButton(header);
    // Anchored along the header's top edge with the pivot top left, so the left edge sits 140 in
    // and the width is the header's less 170. In a header 640 wide the title runs from 140 to 610,
    // which leaves 30 on the right, the same margin as the card's.
    SceneObject* titleObject = UiKit::Box(header, "Title", {0, 1}, {1, 1}, {0, 1}, {140, -52}, {-170, 72});
    auto* title = UiKit::AddLabel(titleObject, "", 44, UiKit::Ink, true);
    title->Alignment = lf::render::TextAlign::MiddleLeft;
    title->Wrap = false;
    title->BestFit = true;
    title->MinFontSize = 24;

    // The card with the scrolling text, above the footer banner's strip.
    SceneObject* card = UiKit::Stretch(safe, "Card", {30, 160, 30, 130});
    UiKit::AddImage(card, "panel", Color::White())->BorderScale = 110;
    SceneObject* view = UiKit::Stretch(card, "Text", {26, 26, 26, 26});
    view->AddComponent<lf::ui::RectMask>();
    // Labels are not raycast targets by default, so this nearly transparent image gives a drag
    // something to hit between the lines of text too.
    UiKit::AddImage(view, "", Color(1, 1, 1, 0.01f));
    auto* scroll = view->AddComponent<lf::ui::ScrollRect>();
    scroll->Horizontal = false;
    scroll->Movement = lf::ui::MovementType::Elastic;
    // Pinned to the view's top edge with the pivot there too, so the column grows downwards from a
    // starting height of 0 while its width follows the view.
    SceneObject* content = UiKit::Box(view, "Content", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0});
    auto* layout = content->AddComponent<lf::ui::VerticalLayoutGroup>();
    layout->Spacing = 18;
    layout->Padding = {0, 0, 0, 24};
    // Only the bottom is padded: three paragraphs of 100 each need 300 + 2 × 18 + 24 = 360.
    layout->ChildControlWidth = true;
    layout->ChildControlHeight = true;  // each paragraph as high as its lines
    layout->ChildForceExpandWidth = true;
    // Only the height is fitted, because the width comes from the anchors. Without the fitter the
    // column would keep its height of 0 and leave nothing to scroll.
    content->AddComponent<lf::ui::ContentSizeFitter>()->VerticalFit = lf::ui::FitMode::PreferredSize;
    scroll->SetContent(lf::ui::EnsureRect(*content));

    SceneObject* presenterObject = SceneObject::Create("Presenter", screen);
    auto* presenter = presenterObject->AddComponent<DocumentPresenter>();
    presenter->TitleText = lf::MakeHandle(title);
    presenter->Content = content->GetHandle();
    presenter->BtnBack = lf::MakeHandle(back);
}

}  // namespace

// Only records Build under the name; a repeated call finds the name taken and changes nothing.
void DocumentScene::Register() {
    if (!lf::SceneManager::HasScene(Name)) lf::SceneManager::RegisterScene(Name, Build);
}
