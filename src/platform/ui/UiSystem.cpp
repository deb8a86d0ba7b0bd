/*
 * Drives the interface twice per frame: OnBeginFrame lays out the roots and then passes on input,
 * and OnLateFrame lays them out again and numbers the renderers for drawing. Both walk the active
 * root canvases, and the recursive helpers skip inactive or dying subtrees whole. Ensure creates
 * the single system on demand and resets the event state with it.
 */
#include "platform/ui/UiSystem.h"

#include <memory>

#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer2D.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/InputField.h"

namespace lf::ui {

namespace {
void Arrange(SceneObject* o) {
    if (!o->ActiveInHierarchy() || o->IsDestroying()) return;
    for (SceneObject* child : o->Children()) Arrange(child);
    for (auto& c : o->Components())
        if (auto* l = dynamic_cast<ILayoutController*>(c.get()); l && c->IsEnabled()) l->ArrangeLayout();
}

// Numbers renderers parent first, then children in order, through one counter shared by the whole
// root. With one renderer per object, a root gets 0, its first child 1, that child's child 2 and
// the second child 3.
void Sort(SceneObject* o, Canvas& root, int& order) {
    if (!o->ActiveInHierarchy() || o->IsDestroying()) return;
    const bool cam = root.UsesCamera();
    for (auto& c : o->Components())
        if (auto* r = dynamic_cast<Renderer2D*>(c.get())) {
            r->SortingGroup = root.SortingGroupValue();
            r->SortingOrder = order++;
            r->ScreenSpaceOverlay = !cam;
            Camera* target = cam ? root.WorldCamera() : nullptr;
            // The setter is called only when the camera or the flag differs, so an unchanged
            // renderer is left alone.
            if (r->TargetCamera() != target || r->HasTargetCamera() != (target != nullptr))
                r->SetTargetCamera(target);
        }
    for (SceneObject* child : o->Children()) Sort(child, root, order);
}

void Layout() {
    for (Canvas* c : Canvas::All()) {
        // Nested canvases are skipped because the walk from their root already covers them.
        if (!c->IsRootCanvas() || c->IsDestroying() || !c->Object().ActiveInHierarchy()) continue;
        c->UpdateRoot();
        Arrange(&c->Object());
        if (auto* rt = c->Object().GetComponent<RectTransform>()) rt->Apply(true);
    }
}
}  // namespace

UiSystem::~UiSystem() {
    EventSystem::Reset();
}

UiSystem& UiSystem::Ensure() {
    if (auto* s = app::FrameSystems::Find<UiSystem>()) return *s;
    EventSystem::Reset();
    return *static_cast<UiSystem*>(app::FrameSystems::Add(std::make_shared<UiSystem>()));
}

void UiSystem::LayoutNow() {
    Layout();
}

void UiSystem::OnBeginFrame() {
    // Layout comes first so that this frame's input meets up-to-date rectangles.
    Layout();
    // Wheel and keyboard of this frame go to the view under the pointer and the focused field.
    if (const glm::vec2 wheel = Input::ScrollDelta(); wheel != glm::vec2(0.0f))
        EventSystem::InjectScroll(wheel);
    // Text goes in before the keys, so letters typed in the same frame as Return reach the field
    // before it.
    if (!Input::TypedText().empty()) InputField::SendText(Input::TypedText());
    for (TypedKey key : Input::TypedKeys()) {
        switch (key) {
            case TypedKey::Backspace:
                InputField::SendKey(EditKey::Backspace);
                break;
            case TypedKey::Return:
                InputField::SendKey(EditKey::Return);
                break;
            case TypedKey::Escape:
                InputField::SendKey(EditKey::Escape);
                break;
            case TypedKey::F12:  // not an editing key
                break;
        }
    }
    EventSystem::Process();
}

void UiSystem::OnLateFrame() {
    Layout();
    for (Canvas* c : Canvas::All()) {
        if (!c->IsRootCanvas() || c->IsDestroying() || !c->Object().ActiveInHierarchy()) continue;
        // Each root starts again at 0; the sorting group taken from the canvas accompanies the
        // order.
        int order = 0;
        Sort(&c->Object(), *c, order);
    }
}

}  // namespace lf::ui
