#pragma once
// Interface test helpers: a headless engine with an overlay root scaled from 640 x 1136, objects with
// rectangles, and pointer gestures fed through the headless driver's scripted input.
#include <gtest/gtest.h>

#include <string>

#include "platform/app/HeadlessDriver.h"
#include "platform/input/Input.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "support/EngineTest.h"

namespace lf::testing {

class UiTest : public EngineTest {
  protected:
    // An overlay root with a scaler (640 x 1136, expand) and a raycaster.
    lf::ui::Canvas* MakeRoot(const std::string& name = "Canvas", int order = 0) {
        auto* o = lf::SceneObject::Create(name);
        auto* c = o->AddComponent<lf::ui::Canvas>();
        c->SortingOrder = order;
        auto* s = o->AddComponent<lf::ui::CanvasScaler>();
        s->UiScaleMode = lf::ui::ScaleMode::ScaleWithScreenSize;
        s->ReferenceResolution = {640, 1136};
        s->MatchMode = lf::ui::ScreenMatchMode::Expand;
        o->AddComponent<lf::ui::GraphicRaycaster>();
        return c;
    }

  public:
    // A child with a centred rectangle of `size` at `pos` (from the parent's centre).
    static lf::SceneObject* MakeBox(lf::SceneObject* parent, const std::string& name, glm::vec2 pos,
                                    glm::vec2 size, bool image = true) {
        auto* o = lf::SceneObject::Create(name, parent);
        auto* rt = lf::ui::EnsureRect(*o);
        rt->SetSizeDelta(size);
        rt->SetAnchoredPosition(pos);
        if (image) o->AddComponent<lf::ui::Image>();
        return o;
    }

  protected:
    // Pointer gestures (screen pixels, origin bottom-left); each event is applied in the next frame.
    void Press(glm::vec2 p) {
        Driver().Touch(lf::TouchPhase::Began, p);
        Step();
    }
    void MoveTo(glm::vec2 p) {
        Driver().Touch(lf::TouchPhase::Moved, p);
        Step();
    }
    void Release(glm::vec2 p) {
        Driver().Touch(lf::TouchPhase::Ended, p);
        Step();
    }
    void Tap(glm::vec2 p) {
        Press(p);
        Release(p);
    }
    // Press at a, move in `steps` equal moves to b (one per frame), release at b.
    void Drag(glm::vec2 a, glm::vec2 b, int steps, bool release = true) {
        Press(a);
        for (int i = 1; i <= steps; ++i) MoveTo(a + (b - a) * (static_cast<float>(i) / steps));
        if (release) Release(b);
    }
};

}  // namespace lf::testing
