#pragma once
// The second advertising SDK: one 300 × 250 medium-rectangle banner that the stage result shows. On the
// desktop a stand-in draws it (a labelled simulated advertisement, see AdOverlay.h) at the rectangle the
// result popup keeps free for it.
//
// Positions are in design units of the 640 × 1136 reference screen, origin at the screen centre, y up
// (the interface roots scale them with the screen like everything else).
//
// Loading follows the mediation stand-in's settings (AdsSettings::Mode of MediationAds): Ready loads at
// once, Slow after AdsSettings::LoadSeconds, Unready and Fail end in OnAdFailedToLoad with the message
// "No fill". A loaded banner that is shown and tapped delivers OnAdOpened and OnAdLeavingApplication, and
// OnAdClosed when the player is back (the next frame). Events are never delivered inside the call that
// caused them (at the earliest the next frame). A banner is drawn only while it is shown, loaded and not
// destroyed. Main thread only.
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/rx/Observable.h"
#include "platform/rx/Subject.h"

namespace lf::sdk {

struct RectangleAdSize {
    int Width = 300;
    int Height = 250;
    static constexpr RectangleAdSize MediumRectangle() { return RectangleAdSize{300, 250}; }
};

// An ad request; the game sends empty ones.
struct RectangleAdRequest {};

class RectangleAds {
  public:
    // Where the stage result keeps its rectangle free: the banner's centre in design units.
    static constexpr glm::vec2 ResultPosition{0.0f, -338.0f};

    // Initialises the SDK with the application id (logged; banners work without it, as a test build of
    // the real SDK does).
    static void Initialize(const std::string& AppId);
    static bool IsInitialized();
    static const std::string& AppId();
    // Drops the state of the current engine run (tests).
    static void Reset();
};

class RectangleBanner : public std::enable_shared_from_this<RectangleBanner> {
  public:
    // Use Create: banners are shared (the SDK keeps the one on screen alive).
    static std::shared_ptr<RectangleBanner> Create(const std::string& AdUnitId, RectangleAdSize Size,
                                                   glm::vec2 Position);
    ~RectangleBanner();
    RectangleBanner(const RectangleBanner&) = delete;
    RectangleBanner& operator=(const RectangleBanner&) = delete;

    // Requests an advertisement; the result arrives as OnAdLoaded or OnAdFailedToLoad.
    void LoadAd(const RectangleAdRequest& Request);
    void Show();
    void Hide();
    // Removes the banner for good: it is never drawn again and sends no more events.
    void Destroy();

    // The player taps the banner (the stand-in's overlay calls it; tests may too). Ignored unless it is
    // visible.
    void Click();

    bool IsLoaded() const { return loaded_; }
    bool IsShown() const { return shown_; }
    bool IsDestroyed() const { return destroyed_; }
    // Drawn now: loaded, shown and not destroyed.
    bool IsVisible() const { return loaded_ && shown_ && !destroyed_; }
    const std::string& AdUnitId() const { return adUnitId_; }
    RectangleAdSize Size() const { return size_; }
    glm::vec2 Position() const { return position_; }

    lf::rx::Observable<lf::rx::Unit> OnAdLoaded() const { return loadedEvent_; }
    lf::rx::Observable<std::string> OnAdFailedToLoad() const { return failedEvent_; }
    lf::rx::Observable<lf::rx::Unit> OnAdOpened() const { return openedEvent_; }
    lf::rx::Observable<lf::rx::Unit> OnAdClosed() const { return closedEvent_; }
    lf::rx::Observable<lf::rx::Unit> OnAdLeavingApplication() const { return leavingEvent_; }

    // The banners drawn now (for the overlay and tests), newest last.
    static std::vector<std::shared_ptr<RectangleBanner>> VisibleBanners();

  private:
    RectangleBanner(std::string AdUnitId, RectangleAdSize Size, glm::vec2 Position);

    std::string adUnitId_;
    RectangleAdSize size_;
    glm::vec2 position_;
    bool loaded_ = false;
    bool shown_ = false;
    bool destroyed_ = false;
    int loadGeneration_ = 0;

    lf::rx::Subject<lf::rx::Unit> loadedEvent_;
    lf::rx::Subject<std::string> failedEvent_;
    lf::rx::Subject<lf::rx::Unit> openedEvent_;
    lf::rx::Subject<lf::rx::Unit> closedEvent_;
    lf::rx::Subject<lf::rx::Unit> leavingEvent_;
};

}  // namespace lf::sdk
