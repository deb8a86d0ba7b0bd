/*
 * Moves the level carousel by pages and works out from its position which page is in front. Jumps,
 * animated moves and the end of a drag all lead to UpdatePage, which sets CurrentPage and the dots
 * from that position. Init has to come first, since it supplies the page count.
 */
#include "ui/screens/PageControl.h"

#include <cmath>

#include "platform/ui/Graphic.h"
#include "platform/ui/Tween.h"
#include "ui/scroll/FixedScrollRect.h"

// Half a page is added so that the nearest page wins. With W = 350 and Max = 5, position -700
// gives t = 875, k = 2 + 1 = 3 and page 2; position 350 gives t = -175, k = 0, which wraps to 5,
// and page 4.
std::int32_t PageControl::PageAt(float Position, float W, std::int32_t Max) {
    if (Max <= 0 || !(W > 0)) return 0;
    const float t = W / 2 - Position;
    std::int32_t k = static_cast<std::int32_t>(t / W);  // integer part (toward zero)
    if (t > 0) k += 1;
    std::int32_t r = k % Max;  // remainder with the sign of k
    if (r <= 0) r += Max;
    return r - 1;
}

void PageControl::Init(std::int32_t Pages) {
    MaxPage = Pages;
    UpdatePage();
    if (FixedScrollRect* view = PageView.Get()) {
        lf::Handle<PageControl> self(this);
        view->EndEvent = [self] {
            if (PageControl* p = self.Get()) p->UpdatePage();
        };
    }
}

void PageControl::JumpPage(std::int32_t Page) {
    if (FixedScrollRect* view = PageView.Get()) {
        view->StopMovement();
        view->SetAnchoredPosition(-static_cast<float>(Page) * PageWidth);
    }
    UpdatePage();
}

void PageControl::NextPage(std::int32_t Dir) {
    FixedScrollRect* view = PageView.Get();
    if (!view) return;
    const float from = view->AnchoredPosition();
    const float to = from + (Dir == Right ? -PageWidth : PageWidth);
    // The page view's snapping waits while the move runs, so the two never pull against each other.
    view->StopMovement();
    view->SetIsDrag(true);
    ++moving_;
    lf::Handle<PageControl> self(this);
    lf::Handle<FixedScrollRect> viewRef(view);
    auto finish = [self, viewRef, to] {
        PageControl* p = self.Get();
        if (!p) return;
        // When moves overlap, the earlier ones only count down; the last to finish sets its target
        // and gives the view back to snapping.
        if (--p->moving_ > 0) return;
        if (FixedScrollRect* v = viewRef.Get()) {
            v->SetAnchoredPosition(to);
            v->SetIsDrag(false);
        }
        p->UpdatePage();
    };
    // A duration that is zero, negative or not a number skips the tween and lands at once.
    if (!(ScrollSpeed > 0)) {
        finish();
        return;
    }
    lf::ui::Tween::To(&Object(), from, to, ScrollSpeed, lf::ui::Ease::OutExpo, [viewRef](float x) {
        if (FixedScrollRect* v = viewRef.Get()) v->SetAnchoredPosition(x);
    }).OnComplete(finish);
}

void PageControl::UpdatePage() {
    float x = 0;
    if (FixedScrollRect* view = PageView.Get()) x = view->AnchoredPosition();
    CurrentPage.SetValue(PageAt(x, PageWidth, MaxPage));
    const std::int32_t page = CurrentPage.Value();
    for (std::size_t i = 0; i < Dots.size(); ++i) {
        lf::ui::Image* dot = Dots[i].Get();
        if (!dot) continue;
        dot->Tint.a = static_cast<std::int32_t>(i) == page ? 1.0f : DOT_OFF_ALPHA;
    }
}
