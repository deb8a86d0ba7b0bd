#pragma once
// What the advertising stand-ins draw: one interface root, kept across scene loads and sorted above every
// popup, holding the footer banner strip, the 300 × 250 rectangle banners, and the full-screen simulated
// interstitial / rewarded video (a labelled card with a countdown, a progress bar, a "Learn more" button
// and a close button). The root is created the first time something has to be drawn and then follows
// MediationAds and RectangleBanner each frame; nobody else creates it.
#include <memory>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace lf {
class SceneObject;
namespace ui {
class Button;
class Image;
class Label;
class RectTransform;
}  // namespace ui
}  // namespace lf

namespace lf::sdk {

class RectangleBanner;

class AdOverlay : public lf::Component {
  public:
    // Sorting order of the root: above alerts, the loading screen and every stacked popup.
    static constexpr int SortingOrder = 32000;
    static constexpr const char* ObjectName = "AdOverlay";

    // Creates the root when something is to be drawn and there is none (the frame hook calls it).
    static void Sync();
    // The engine was reset: the root went with it.
    static void EngineReset();
    // The root's component, or nullptr.
    static AdOverlay* Current();

    void OnCreate() override;
    void OnLateFrame() override;

    // Parts, for tests and screenshots.
    lf::Handle<lf::SceneObject> Footer;
    lf::Handle<lf::SceneObject> FullScreen;
    lf::Handle<lf::ui::Label> FullScreenTitle;
    lf::Handle<lf::ui::Label> CountdownText;
    lf::Handle<lf::ui::Label> StatusText;
    lf::Handle<lf::ui::Button> CloseButton;
    lf::Handle<lf::ui::Button> LearnMoreButton;

    // The rectangle banners' objects, one per banner drawn (reused).
    int RectangleCount() const;

  private:
    void Build();
    void Refresh();
    lf::SceneObject* RectangleObject(int index);

    lf::Handle<lf::SceneObject> rectangles_;
    lf::Handle<lf::ui::Image> header_;
    lf::Handle<lf::ui::Image> countdownRing_;
    lf::Handle<lf::ui::RectTransform> progressFill_;
    lf::Handle<lf::ui::Label> kindText_;
    lf::Handle<lf::ui::Label> placementText_;
    lf::Handle<lf::ui::Label> closeText_;
    lf::Handle<lf::ui::Label> footerPlacement_;
    lf::Handle<lf::ui::RectTransform> footerRect_;
    std::vector<lf::Handle<lf::SceneObject>> rectangleObjects_;
    std::vector<std::weak_ptr<RectangleBanner>> rectangleBanners_;
    int visibleRectangles_ = 0;
};

}  // namespace lf::sdk
