#include "ui/widgets/ScrollTouchEventPanel.h"

#include <cmath>

void ScrollTouchEventPanel::OnBeginDrag(lf::ui::PointerEventData& eventData) {
    isScrollingScreen_ = true;
    if (std::fabs(eventData.Delta.x) < ScrollThreshold && std::fabs(eventData.Delta.y) < ScrollThreshold) {
        isScrollingScreen_ = false;
        return;
    }
    if (auto* view = ScrollView.Get()) view->OnBeginDrag(eventData);
}

void ScrollTouchEventPanel::OnDrag(lf::ui::PointerEventData& eventData) {
    isScrollingScreen_ = true;
    if (auto* view = ScrollView.Get()) {
        // A drag that stayed with the panel at first reaches the view from here on: the view starts its
        // drag at this point, so the content follows the finger from where it is instead of jumping.
        if (!view->IsDragging()) view->OnBeginDrag(eventData);
        view->OnDrag(eventData);
    }
}

void ScrollTouchEventPanel::OnEndDrag(lf::ui::PointerEventData& eventData) {
    if (isScrollingScreen_)
        if (auto* view = ScrollView.Get()) view->OnEndDrag(eventData);
    isScrollingScreen_ = false;
}
