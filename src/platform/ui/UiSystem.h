#pragma once
// The interface system in the main loop: after input it lays the roots out and delivers pointer events
// (EventSystem); after the components' late frame step it lays them out again and hands every renderer
// under a root its sorting group and order (hierarchy order), overlay flag and camera, just before
// rendering.
//
// Layout pass, per root canvas: the root is placed and scaled for the output (Canvas::UpdateRoot); layout
// controllers (layout groups, content size fitters) run children first, so a parent sees its children's
// sizes; then every RectTransform writes its local position, parents first.
#include "platform/app/FrameSystem.h"

namespace lf::ui {

// Something that arranges its children or sizes its own rectangle during the layout pass.
struct ILayoutController {
    virtual ~ILayoutController() = default;
    virtual void ArrangeLayout() = 0;
};

class UiSystem final : public app::FrameSystem {
  public:
    static UiSystem& Ensure();
    // Runs the layout pass now (tests, and code that needs sizes at once).
    static void LayoutNow();

    int Order() const override { return 900; }
    void OnBeginFrame() override;
    void OnLateFrame() override;
    ~UiSystem() override;
};

}  // namespace lf::ui
