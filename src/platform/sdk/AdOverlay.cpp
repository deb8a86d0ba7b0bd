#include "platform/sdk/AdOverlay.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/render/Color.h"
#include "platform/render/Font.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/sdk/MediationAds.h"
#include "platform/sdk/RectangleAds.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace lf::sdk {

namespace {

// The design screen of the interface roots.
constexpr glm::vec2 ReferenceSize{640.0f, 1136.0f};

constexpr Color Navy = Color::FromHex(0x1B2540);
constexpr Color Ink = Color::FromHex(0x26324D);
constexpr Color Muted = Color::FromHex(0x7A86A0);
constexpr Color Badge = Color::FromHex(0xFFC83D);
// Build paints the card with the interstitial hue; Refresh then picks this one or the rewarded hue
// on each update while an advertisement shows.
constexpr Color InterstitialHue = Color::FromHex(0x6C4BD8);
constexpr Color RewardedHue = Color::FromHex(0x17A884);
constexpr Color RectangleHue = Color::FromHex(0x2F7DE1);
constexpr Color Paper = Color::FromHex(0xFBFCFF);
constexpr Color Track = Color::FromHex(0xE3E8F2);

// The handle is allocated once and not deleted, so no static destructor runs for it at exit. It
// reads empty once the root is destroyed, which lets Sync build a new one.
lf::Handle<lf::SceneObject>& RootHandle() {
    static auto* handle = new lf::Handle<lf::SceneObject>();
    return *handle;
}

// The position places the pivot relative to the anchors. On an axis where the two anchors differ,
// the size is added to the parent's extent instead of being absolute: a width of -250 under a
// 640-wide parent gives 390.
lf::SceneObject* Box(lf::SceneObject* parent, const char* name, glm::vec2 anchorMin, glm::vec2 anchorMax,
                     glm::vec2 pivot, glm::vec2 position, glm::vec2 size) {
    auto* o = lf::SceneObject::Create(name, parent);
    auto* rt = lf::ui::EnsureRect(*o);
    rt->SetAnchors(anchorMin, anchorMax);
    rt->SetPivot(pivot);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(position);
    return o;
}

lf::SceneObject* Centered(lf::SceneObject* parent, const char* name, glm::vec2 position, glm::vec2 size) {
    return Box(parent, name, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
}

// Anchors at opposite corners with a zero size make the child follow its parent's rectangle
// exactly.
lf::SceneObject* Fill(lf::SceneObject* parent, const char* name) {
    return Box(parent, name, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
}

// Sprites are drawn sliced, so that corners keep their shape when stretched, except the circle and
// star, which must scale as a whole. A sprite that was not found keeps the image's default type.
// Callers that need a plain stretched sprite set the type back to Simple on the returned image.
lf::ui::Image* Plate(lf::SceneObject* o, const char* sprite, Color tint, bool raycast = false) {
    auto* img = o->AddComponent<lf::ui::Image>();
    img->SetSprite(lf::render::SpriteLibrary::Get(sprite));
    if (img->GetSprite() && std::string(sprite) != "circle" && std::string(sprite) != "star")
        img->Type = lf::ui::ImageType::Sliced;
    img->Tint = tint;
    img->RaycastTarget = raycast;
    return img;
}

// A line of text that shrinks to fit its box (down to 12) rather than wrap; `wrap` lets it take more lines.
lf::ui::Label* Text(lf::SceneObject* o, const std::string& text, float size, Color color, bool bold = false,
                    lf::render::TextAlign align = lf::render::TextAlign::MiddleCenter, bool wrap = false) {
    auto* l = o->AddComponent<lf::ui::Label>();
    l->SetText(text);
    l->FontSize = size;
    l->Tint = color;
    l->Alignment = align;
    l->Wrap = wrap;
    l->BestFit = true;
    l->MinFontSize = 12;
    if (bold) l->FontFamily = lf::Font::Default(true);
    return l;
}

// The one anchor value also serves as the pivot, so the position is an inset from that same edge
// or corner of the parent. A scale of 0.8 gives a badge of 43.2 by 24 with text size 16.
lf::ui::Label* AdBadge(lf::SceneObject* parent, glm::vec2 anchor, glm::vec2 position, float scale = 1.0f) {
    auto* b = Box(parent, "AdBadge", anchor, anchor, anchor, position, glm::vec2(54, 30) * scale);
    Plate(b, "rounded_rect", Badge);
    return Text(Fill(b, "Text"), "AD", 20 * scale, Navy, true);
}

// Rounds up, so 4.2 reads "5" and "0" appears only when practically no time is left. The small
// subtraction keeps float noise from adding a second: 4.00005 reads "4", not "5". Negative input
// is clamped, and the cast to int turns the resulting negative zero into a plain "0".
std::string Seconds(float left) {
    return std::to_string(static_cast<int>(std::ceil(std::max(0.0f, left) - 1e-4f)));
}

}  // namespace

void AdOverlay::Sync() {
    // A living overlay is kept even when nothing is visible; Refresh then merely hides its parts.
    if (RootHandle()) return;
    const auto& ads = MediationAds::Instance();
    const bool needed = ads.IsBannerVisible() || ads.IsShowingInterstitial() ||
                        ads.IsShowingRewardedVideo() || !RectangleBanner::VisibleBanners().empty();
    if (!needed) return;
    auto* root = lf::SceneObject::Create(ObjectName);
    lf::SceneManager::DontDestroyOnLoad(root);
    auto* canvas = root->AddComponent<lf::ui::Canvas>();
    canvas->Mode = lf::ui::RenderMode::ScreenSpaceOverlay;
    canvas->SortingOrder = SortingOrder;
    auto* scaler = root->AddComponent<lf::ui::CanvasScaler>();
    scaler->UiScaleMode = lf::ui::ScaleMode::ScaleWithScreenSize;
    scaler->ReferenceResolution = ReferenceSize;
    scaler->MatchMode = lf::ui::ScreenMatchMode::Expand;
    root->AddComponent<lf::ui::GraphicRaycaster>();
    // Must come last: adding the component runs OnCreate at once, and with it Build and Refresh,
    // which should find the canvas set-up complete. The handle is stored only afterwards, so
    // Current() still returns nullptr during OnCreate.
    root->AddComponent<AdOverlay>();
    RootHandle() = lf::Handle<lf::SceneObject>(root);
}

// Drops only the handle and does not destroy the root object; the next Sync that finds something
// to show builds a new overlay.
void AdOverlay::EngineReset() {
    RootHandle().Reset();
}

// Returns nullptr until Sync has built the overlay, and again after a reset or once the root is
// gone.
AdOverlay* AdOverlay::Current() {
    auto* root = RootHandle().Get();
    return root ? root->GetComponent<AdOverlay>() : nullptr;
}

void AdOverlay::OnCreate() {
    Build();
    Refresh();
}

// Refresh switches only children on and off, never the root, because an inactive root would get no
// further late frames and could not show anything again.
void AdOverlay::OnLateFrame() {
    Refresh();
}

int AdOverlay::RectangleCount() const {
    return visibleRectangles_;
}

void AdOverlay::Build() {
    auto* root = &Object();

    // Rectangle banners sit under the full-screen advertisement.
    rectangles_ = Fill(root, "Rectangles");

    // ---- footer banner: a 320 × 50 strip at twice the density, full width ----
    auto* footer = Box(root, "FooterBanner", {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 100});
    footerRect_ = lf::ui::EnsureRect(*footer);
    Footer = footer;
    Plate(footer, "white", Navy, true)->Type = lf::ui::ImageType::Simple;
    auto* accent = Box(footer, "Accent", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 4});
    Plate(accent, "white", Badge)->Type = lf::ui::ImageType::Simple;
    AdBadge(footer, {0, 0.5f}, {20, 0});
    // On a 640-wide footer this box spans x 90 to 480, clear of the "Open" plate at 490 to 620.
    // The title grows up from just above the middle line and the placement text hangs down from
    // just below it.
    auto* title = Box(footer, "Title", {0, 0.5f}, {1, 0.5f}, {0, 0}, {90, -4}, {-250, 40});
    Text(title, "Simulated banner advertisement", 26, Color::White(), true,
         lf::render::TextAlign::MiddleLeft);
    auto* place = Box(footer, "Placement", {0, 0.5f}, {1, 0.5f}, {0, 1}, {90, -6}, {-250, 28});
    footerPlacement_ = Text(place, "", 18, Muted, false, lf::render::TextAlign::MiddleLeft);
    auto* open = Box(footer, "Open", {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-20, 0}, {130, 56});
    Plate(open, "capsule", Badge);
    Text(Fill(open, "Text"), "Open", 24, Navy, true);

    // ---- full-screen interstitial / rewarded video ----
    auto* full = Fill(root, "FullScreen");
    FullScreen = full;
    Plate(full, "white", Color(0.03f, 0.05f, 0.10f, 0.88f), true)->Type = lf::ui::ImageType::Simple;

    auto* card = Centered(full, "Card", {0, 10}, {560, 800});
    Plate(card, "panel", Paper, true);
    auto* header = Box(card, "Header", {0, 1}, {1, 1}, {0.5f, 1}, {0, -6}, {-14, 120});
    header_ = Plate(header, "rounded_rect", InterstitialHue);
    AdBadge(header, {0, 0.5f}, {28, 12});
    kindText_ = Text(Box(header, "Kind", {0, 0.5f}, {1, 0.5f}, {0.5f, 0}, {0, 10}, {-220, 40}),
                     "INTERSTITIAL", 22, Color(1, 1, 1, 0.8f), true);
    FullScreenTitle = Text(Box(header, "Title", {0, 0.5f}, {1, 0.5f}, {0.5f, 1}, {0, 10}, {-220, 44}),
                           "SIMULATED ADVERTISEMENT", 30, Color::White(), true);

    // An advertisement-like picture: a soft disc with a star and the countdown in a ring.
    auto* art = Centered(card, "Art", {0, 120}, {300, 300});
    Plate(art, "circle", Track);
    auto* star = Centered(art, "Star", {0, 0}, {170, 170});
    Plate(star, "star", Badge);
    auto* ring = Box(card, "Ring", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {170, 240}, {110, 110});
    countdownRing_ = Plate(ring, "circle", InterstitialHue);
    CountdownText = Text(Fill(ring, "Seconds"), "5", 52, Color::White(), true);

    auto* lead = Centered(card, "Lead", {0, -80}, {480, 50});
    Text(lead, "This is a stand-in for a real advertisement", 24, Ink, true);
    auto* place2 = Centered(card, "Placement", {0, -120}, {480, 34});
    placementText_ = Text(place2, "", 20, Muted);

    auto* trackObj = Centered(card, "Progress", {0, -175}, {440, 18});
    Plate(trackObj, "capsule", Track);
    // The fill has no width of its own: both anchors start at the left edge, and Refresh moves the
    // right one to the progress value.
    auto* fill = Box(trackObj, "Fill", {0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {0, 0});
    progressFill_ = lf::ui::EnsureRect(*fill);
    Plate(fill, "capsule", InterstitialHue);

    auto* status = Centered(card, "Status", {0, -220}, {480, 40});
    StatusText = Text(status, "", 24, Ink);

    auto* learn = Centered(card, "LearnMore", {0, -310}, {300, 80});
    Plate(learn, "button", Badge, true);
    Text(Fill(learn, "Text"), "Learn more", 28, Navy, true);
    auto* learnBtn = learn->AddComponent<lf::ui::Button>();
    LearnMoreButton = learnBtn;
    learnBtn->OnClick.AddListener([] {
        auto& ads = MediationAds::Instance();
        if (ads.IsShowingRewardedVideo()) {
            // The placement is captured by value because the advertisement may no longer be
            // showing when the scheduled call runs.
            const std::string placement = ads.ShowingPlacement();
            ads.Schedule(0.0, [placement] {
                MediationAds::Instance().rewardedVideoClicked_.OnNext(AdPlacementInfo{placement});
            });
        } else if (ads.IsShowingInterstitial()) {
            ads.Schedule(0.0, [] { MediationAds::Instance().interstitialClicked_.OnNext(lf::rx::Unit{}); });
        }
    });

    // The centre lies near the card's top right corner, so the disc sticks out 28 units to the
    // right. It ends 308 from the card's centre, still within the 320 of the design screen's half
    // width.
    auto* close = Box(card, "Close", {1, 1}, {1, 1}, {0.5f, 0.5f}, {-14, 14}, {84, 84});
    Plate(close, "circle", Color::White(), true);
    auto* closeInner = Centered(close, "Inner", {0, 0}, {72, 72});
    Plate(closeInner, "circle", Navy);
    closeText_ = Text(Fill(closeInner, "Text"), "×", 44, Color::White(), true);
    auto* closeBtn = close->AddComponent<lf::ui::Button>();
    CloseButton = closeBtn;
    closeBtn->OnClick.AddListener([] { MediationAds::Instance().CloseShowing(); });
}

// Grows the pool until the index exists and reuses its objects afterwards; none is removed here.
// The result can be nullptr if the pooled object was destroyed, which the caller has to check.
lf::SceneObject* AdOverlay::RectangleObject(int index) {
    while (static_cast<int>(rectangleObjects_.size()) <= index) {
        auto* o = Centered(rectangles_.Get(), "RectangleBanner", {0, 0}, {300, 250});
        Plate(o, "panel", Paper, true);
        auto* band = Box(o, "Band", {0, 1}, {1, 1}, {0.5f, 1}, {0, -4}, {-10, 92});
        Plate(band, "rounded_rect", RectangleHue);
        AdBadge(band, {0, 1}, {12, -12}, 0.8f);
        Text(Box(band, "Title", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, -8}, {-24, -40}), "Simulated advertisement",
             24, Color::White(), true);
        auto* art = Centered(o, "Art", {-90, -40}, {80, 80});
        Plate(art, "circle", Track);
        Plate(Centered(art, "Star", {0, 0}, {50, 50}), "star", Badge);
        Text(Box(o, "Size", {0, 0}, {1, 0}, {0, 0}, {150, 112}, {-160, 34}), "300 × 250", 24, Ink, true,
             lf::render::TextAlign::MiddleLeft);
        // The ad unit's name may be long and without spaces: it takes two lines, broken at its hyphens.
        Text(Box(o, "Unit", {0, 0}, {1, 0}, {0, 0}, {150, 68}, {-160, 44}), "", 15, Muted, false,
             lf::render::TextAlign::UpperLeft, true);
        auto* cta = Box(o, "Open", {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 14}, {200, 46});
        Plate(cta, "capsule", Badge);
        Text(Fill(cta, "Text"), "Tap to open", 20, Navy, true);
        auto* button = o->AddComponent<lf::ui::Button>();
        // Read before the push below, so it equals the index this object is about to get.
        const int slot = static_cast<int>(rectangleObjects_.size());
        // The banner is looked up at tap time, since a slot can stand for different banners over
        // time. A slot beyond the current list or a banner that has expired is ignored.
        button->OnClick.AddListener([this, slot] {
            if (slot < static_cast<int>(rectangleBanners_.size()))
                if (auto b = rectangleBanners_[slot].lock()) b->Click();
        });
        rectangleObjects_.push_back(o);
    }
    return rectangleObjects_[index].Get();
}

void AdOverlay::Refresh() {
    auto& ads = MediationAds::Instance();

    if (auto* footer = Footer.Get()) footer->SetActive(ads.IsBannerVisible());
    if (auto* l = footerPlacement_.Get()) l->SetText("placement: " + ads.BannerPlacement());

    // Rectangle banners.
    auto banners = RectangleBanner::VisibleBanners();
    // Stored in the order of the pool slots, so that the tap listeners find the banner drawn in
    // their slot.
    rectangleBanners_.assign(banners.begin(), banners.end());
    visibleRectangles_ = static_cast<int>(banners.size());
    for (int i = 0; i < visibleRectangles_; ++i) {
        auto* o = RectangleObject(i);
        if (!o) continue;
        o->SetActive(true);
        auto* rt = lf::ui::EnsureRect(*o);
        rt->SetAnchoredPosition(banners[i]->Position());
        rt->SetSizeDelta(
            {static_cast<float>(banners[i]->Size().Width), static_cast<float>(banners[i]->Size().Height)});
        // The name must match the child created in RectangleObject.
        if (auto* unit = o->FindChild("Unit"))
            if (auto* l = unit->GetComponent<lf::ui::Label>()) l->SetText(banners[i]->AdUnitId());
    }
    // Surplus pool objects are hidden, not destroyed, and return when more banners are visible.
    for (int i = visibleRectangles_; i < static_cast<int>(rectangleObjects_.size()); ++i)
        if (auto* o = rectangleObjects_[i].Get()) o->SetActive(false);

    // Full-screen advertisement.
    const bool rewarded = ads.IsShowingRewardedVideo();
    const bool showing = rewarded || ads.IsShowingInterstitial();
    if (auto* full = FullScreen.Get()) full->SetActive(showing);
    // The panel is inactive from here on, so its texts and colours may keep old values until the
    // next advertisement.
    if (!showing) return;
    const Color hue = rewarded ? RewardedHue : InterstitialHue;
    // The lower bound keeps the progress division valid when the countdown is set to zero.
    const float total = std::max(0.001f, ads.Settings().CountdownSeconds);
    const float left = ads.CountdownLeft();
    const bool done = left <= 0.0f;
    if (auto* h = header_.Get()) h->Tint = hue;
    if (auto* r = countdownRing_.Get()) r->Tint = done ? Color::FromHex(0x9AA5BC) : hue;
    if (auto* k = kindText_.Get()) k->SetText(rewarded ? "REWARDED VIDEO" : "INTERSTITIAL");
    if (auto* p = placementText_.Get()) p->SetText("placement: " + ads.ShowingPlacement());
    if (auto* c = CountdownText.Get()) c->SetText(done ? "0" : Seconds(left));
    if (auto* f = progressFill_.Get()) {
        // With 5 seconds in total and 1.5 left, progress is 0.7 and the fill covers 308 of the
        // track's 440 units.
        const float progress = std::clamp(1.0f - left / total, 0.0f, 1.0f);
        f->SetAnchorMax({progress, 1.0f});
        if (auto* img = f->Object().GetComponent<lf::ui::Image>()) {
            img->Tint = hue;
            // Up to 2 percent, under 9 units of the track, the fill stays hidden.
            f->Object().SetActive(progress > 0.02f);
        }
    }
    std::string status;
    if (rewarded)
        status = done ? "Reward granted! You can close the video."
                      : "Reward in " + Seconds(left) + " s (closing now gives none)";
    else
        status = done ? "You can close the advertisement." : "You can close it in " + Seconds(left) + " s";
    if (auto* s = StatusText.Get()) s->SetText(status);
    auto* close = CloseButton.Get();
    // A rewarded video can be closed at any time, at the price of the reward while the countdown
    // runs; an interstitial only after its countdown. Until then the button stays visible but
    // disabled and shows the seconds left in place of the cross.
    const bool canClose = rewarded || done;
    if (close) {
        close->Interactable = canClose;
        close->Object().SetActive(true);
    }
    if (auto* t = closeText_.Get()) t->SetText(canClose ? "×" : Seconds(left));
}

}  // namespace lf::sdk
