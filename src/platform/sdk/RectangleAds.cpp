/*
 * Simulates a banner's life: a load result or a click is queued through MediationAds::Schedule and
 * delivered later on the banner's subjects. A shared list of weak pointers lets VisibleBanners and
 * Reset reach banners without keeping them alive. Queued work also holds weak pointers and tests
 * the destroyed flag when it runs.
 */
#include "platform/sdk/RectangleAds.h"

#include <algorithm>

#include "platform/sdk/MediationAds.h"

namespace lf::sdk {

namespace {

struct RectangleState {
    bool Initialized = false;
    std::string AppId;
    std::vector<std::weak_ptr<RectangleBanner>> Banners;
};

RectangleState& St() {
    // Allocated once and never freed, so the state stays usable while other static objects are
    // destroyed at exit.
    static RectangleState* state = new RectangleState();
    return *state;
}

}  // namespace

void RectangleAds::Initialize(const std::string& AppId) {
    St().Initialized = true;
    St().AppId = AppId;
    AdsLog("rectangle SDK initialised with app id \"" + AppId + "\"");
}

bool RectangleAds::IsInitialized() {
    return St().Initialized;
}

const std::string& RectangleAds::AppId() {
    return St().AppId;
}

// Living banners are destroyed before the list is dropped, because callers may still hold them and
// their queued events must not fire afterwards.
void RectangleAds::Reset() {
    auto banners = St().Banners;
    for (auto& w : banners)
        if (auto b = w.lock()) b->Destroy();
    St() = RectangleState{};
}

std::shared_ptr<RectangleBanner> RectangleBanner::Create(const std::string& AdUnitId, RectangleAdSize Size,
                                                         glm::vec2 Position) {
    // Plain new, because std::make_shared cannot reach the private constructor. The shared_ptr
    // also sets up weak_from_this, which LoadAd and Click rely on.
    std::shared_ptr<RectangleBanner> banner(new RectangleBanner(AdUnitId, Size, Position));
    auto& list = St().Banners;
    // Expired entries are pruned at each creation, so the list does not grow with banners long
    // gone.
    list.erase(std::remove_if(list.begin(), list.end(), [](const auto& w) { return w.expired(); }),
               list.end());
    list.push_back(banner);
    return banner;
}

RectangleBanner::RectangleBanner(std::string AdUnitId, RectangleAdSize Size, glm::vec2 Position)
    : adUnitId_(std::move(AdUnitId)), size_(Size), position_(Position) {}

RectangleBanner::~RectangleBanner() = default;

void RectangleBanner::LoadAd(const RectangleAdRequest&) {
    if (destroyed_) return;
    auto& ads = MediationAds::Instance();
    const AdsMode mode = ads.Settings().Mode;
    const bool fails = mode == AdsMode::Unready || mode == AdsMode::Fail;
    const double delay = mode == AdsMode::Slow ? ads.Settings().LoadSeconds : 0.0;
    // Two calls in a row take generations 1 and 2; the first callback then finds 2 and returns, so
    // only the latest request reports. Destroy raises the number too.
    const int generation = ++loadGeneration_;
    std::weak_ptr<RectangleBanner> weak = weak_from_this();
    ads.Schedule(delay, [weak, generation, fails] {
        auto self = weak.lock();
        if (!self || self->destroyed_ || self->loadGeneration_ != generation) return;
        if (fails) {
            // A failed reload leaves loaded_ as it was, so a banner loaded earlier can still be
            // drawn.
            self->failedEvent_.OnNext("No fill");
            return;
        }
        self->loaded_ = true;
        self->loadedEvent_.OnNext(lf::rx::Unit{});
    });
}

void RectangleBanner::Show() {
    if (destroyed_) return;
    // The order of Show and LoadAd does not matter: a banner shown first becomes visible once its
    // load succeeds.
    shown_ = true;
    // Make sure the stand-ins' frame hook runs, so the banner is drawn.
    MediationAds::Instance().Schedule(0.0, [] {});
}

void RectangleBanner::Hide() {
    shown_ = false;
}

void RectangleBanner::Destroy() {
    destroyed_ = true;
    shown_ = false;
    loaded_ = false;
    ++loadGeneration_;
}

void RectangleBanner::Click() {
    if (!IsVisible()) return;
    std::weak_ptr<RectangleBanner> weak = weak_from_this();
    auto& ads = MediationAds::Instance();
    ads.Schedule(0.0, [weak] {
        auto self = weak.lock();
        if (!self || self->destroyed_) return;
        // self keeps the banner alive through both events, even if a listener drops the last other
        // reference.
        self->openedEvent_.OnNext(lf::rx::Unit{});
        self->leavingEvent_.OnNext(lf::rx::Unit{});
        // The player is back in the game a frame later.
        MediationAds::Instance().Schedule(0.0, [weak] {
            auto again = weak.lock();
            if (again && !again->destroyed_) again->closedEvent_.OnNext(lf::rx::Unit{});
        });
    });
}

std::vector<std::shared_ptr<RectangleBanner>> RectangleBanner::VisibleBanners() {
    std::vector<std::shared_ptr<RectangleBanner>> out;
    for (auto& w : St().Banners)
        if (auto b = w.lock(); b && b->IsVisible()) out.push_back(b);
    return out;
}

}  // namespace lf::sdk
