/*
 * Builds in code the objects the debug menu loads by path: the list window and its three kinds of
 * row. Register ties each path to a builder, which adds child objects and components to the root
 * it is given. Each builder hands the parts that matter to the row or list component as handles,
 * and this is how those classes reach their labels, buttons and fields. Headings and titles start
 * empty and are filled in when a list is used.
 */
#include "debug/DebugTemplates.h"

#include "debug/DebugList.h"
#include "debug/DebugListEditableItem.h"
#include "debug/DebugListInputItem.h"
#include "debug/DebugListItem.h"
#include "debug/DebugMenuRoot.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Templates.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputField.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "ui/widgets/UiKit.h"

namespace DebugTemplates {

namespace {

// Used both as the rectangle's height and as the preferred height, so a row comes out the same
// whichever of the two the layout reads.
constexpr float RowHeight = 84;
const lf::Color RowPlate = lf::Color::FromHex(0xEEF2F8);
const lf::Color Backdrop = lf::Color(0.04f, 0.06f, 0.10f, 0.72f);

void BuildList(lf::SceneObject& root) {
    lf::ui::EnsureRect(root)->StretchToParent();
    UiKit::AddImage(&root, "", Backdrop);  // also keeps taps off whatever lies below

    auto* panel = UiKit::Stretch(&root, "Panel", {20, 56, 20, 56});
    UiKit::AddImage(panel, "rounded_rect", lf::Color::White());

    auto* header = UiKit::Box(panel, "Header", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 104});
    UiKit::AddImage(header, "rounded_rect", UiKit::Ink);
    // The right inset of 120 keeps the heading clear of the close button, whose centre is 56 from
    // the edge and which is 76 wide, so it reaches 94.
    auto* heading = UiKit::Stretch(header, "Heading", {32, 12, 120, 12});
    auto* headingLabel = UiKit::AddLabel(heading, "", 36, lf::Color::White(), true);
    headingLabel->Alignment = lf::render::TextAlign::MiddleLeft;
    headingLabel->Wrap = false;
    // With wrapping off, a long heading shrinks from size 36 down to 20 instead of breaking into a
    // second line.
    headingLabel->BestFit = true;
    headingLabel->MinFontSize = 20;

    auto* closeObj = UiKit::Box(header, "BtnClose", {1, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {-56, 0}, {76, 76});
    UiKit::AddImage(closeObj, "circle", UiKit::Warm);
    auto* close = closeObj->AddComponent<lf::ui::Button>();
    auto* cross = UiKit::Stretch(closeObj, "Cross", {0, 0, 0, 4});
    UiKit::AddLabel(cross, "\xC3\x97", 48, lf::Color::White(), true);  // a multiplication sign

    // The top inset of 116 is the header's 104 plus a gap of 12.
    auto* view = UiKit::Stretch(panel, "ScrollView", {12, 116, 12, 12});
    // Cuts off rows scrolled beyond the view, which would otherwise be drawn over the header.
    view->AddComponent<lf::ui::RectMask>();
    UiKit::AddImage(view, "", lf::Color(1, 1, 1, 0.01f));  // lets drags between rows reach the view
    auto* scroll = view->AddComponent<lf::ui::ScrollRect>();
    scroll->Horizontal = false;
    scroll->Movement = lf::ui::MovementType::Clamped;
    // Fixed to the top edge with its pivot there and a height of 0, so it grows downwards as rows
    // are added.
    auto* content = UiKit::Box(view, "Content", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0});
    auto* layout = content->AddComponent<lf::ui::VerticalLayoutGroup>();
    layout->Spacing = 10;
    layout->Padding = {8, 8, 8, 8};
    layout->ChildControlWidth = true;
    layout->ChildForceExpandWidth = true;
    // Gives the content the height of its rows, which the scroll range depends on. Three rows need
    // 3 x 84 + 2 x 10 spacing + 16 padding = 288.
    content->AddComponent<lf::ui::ContentSizeFitter>()->VerticalFit = lf::ui::FitMode::PreferredSize;
    scroll->SetContent(lf::ui::EnsureRect(*content));

    // Added once the parts exist, so their handles can be filled in directly.
    auto* list = root.AddComponent<DebugList>();
    list->ScrollView = lf::Handle<lf::ui::ScrollRect>(scroll);
    list->BtnClose = lf::Handle<lf::ui::Button>(close);
    list->Heading = lf::Handle<lf::ui::Label>(headingLabel);
}

// A row's rectangle and plate; the layout group sets its width.
lf::ui::Image* RowPlateOn(lf::SceneObject& root) {
    auto* rt = lf::ui::EnsureRect(root);
    // The 600 is only a starting width, as the list's layout group controls the width of its
    // children.
    rt->SetSizeDelta({600, RowHeight});
    root.AddComponent<lf::ui::LayoutElement>()->PreferredHeight = RowHeight;
    return UiKit::AddImage(&root, "rounded_rect", RowPlate);
}

// rightMargin is the room kept free for whatever the row has on its right side.
lf::ui::Label* RowTitle(lf::SceneObject& root, float rightMargin) {
    auto* title = UiKit::Stretch(&root, "Title", {24, 6, rightMargin, 8});
    auto* label = UiKit::AddLabel(title, "", 30, UiKit::Ink);
    label->Alignment = lf::render::TextAlign::MiddleLeft;
    label->Wrap = false;
    label->BestFit = true;
    label->MinFontSize = 18;
    return label;
}

void BuildItem(lf::SceneObject& root) {
    RowPlateOn(root);
    // Sits on the row's root, so the whole plate takes the tap and not just the title.
    auto* button = root.AddComponent<lf::ui::Button>();
    auto* item = root.AddComponent<DebugListItem>();
    item->Title = lf::Handle<lf::ui::Label>(RowTitle(root, 24));
    item->Button = lf::Handle<lf::ui::Button>(button);
}

// x is the distance of the button's centre from the row's right edge, so it is negative for a
// button inside the row.
lf::ui::Button* StepButton(lf::SceneObject& row, const char* name, const char* caption, float x,
                           lf::Color plate) {
    auto* o = UiKit::Box(&row, name, {1, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {x, 0}, {84, 64});
    return UiKit::AddButton(o, plate, caption, "Caption", 40);
}

void BuildEditableItem(lf::SceneObject& root) {
    RowPlateOn(root);
    auto* item = root.AddComponent<DebugListEditableItem>();
    // The minus button's centre is 148 from the right and it is 84 wide, so it reaches 190; a
    // margin of 210 leaves 20 between it and the title.
    item->Title = lf::Handle<lf::ui::Label>(RowTitle(root, 210));
    item->Minus =
        lf::Handle<lf::ui::Button>(StepButton(root, "Minus", "\xE2\x88\x92", -148, UiKit::Secondary));
    // Covers 10 to 94 from the right edge, while minus covers 106 to 190, so 12 stay free between
    // them. Changing one offset or the width shifts this gap.
    item->Plus = lf::Handle<lf::ui::Button>(StepButton(root, "Plus", "+", -52, UiKit::Accent));
}

void BuildInputItem(lf::SceneObject& root) {
    RowPlateOn(root);
    auto* well = UiKit::Stretch(&root, "Well", {16, 10, 16, 10});
    UiKit::AddImage(well, "rounded_rect", lf::Color::White());
    auto* field = well->AddComponent<lf::ui::InputField>();
    auto* text = UiKit::Stretch(well, "Text", {16, 4, 16, 6});
    auto* label = UiKit::AddLabel(text, "", 30, UiKit::Ink);
    label->Alignment = lf::render::TextAlign::MiddleLeft;
    label->Wrap = false;
    // The field shows its text through this label, so the label has to exist before it is
    // connected.
    field->SetTextComponent(label);
    root.AddComponent<DebugListInputItem>()->Field = lf::Handle<lf::ui::InputField>(field);
}

}  // namespace

// Takes the paths from DebugMenuRoot's constants, the same ones its Create and OpenSubList load
// from, so a changed path stays in step on both sides.
void Register() {
    lf::Templates::Register(DebugMenuRoot::DebugListTemplatePath, BuildList);
    lf::Templates::Register(DebugMenuRoot::DebugListItemTemplatePath, BuildItem);
    lf::Templates::Register(DebugMenuRoot::DebugListEditableItemTemplatePath, BuildEditableItem);
    lf::Templates::Register(DebugMenuRoot::DebugListInputItemTemplatePath, BuildInputItem);
}

}  // namespace DebugTemplates
