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
    if (auto* view = ScrollView.Get()) view->OnDrag(eventData);
}

void ScrollTouchEventPanel::OnEndDrag(lf::ui::PointerEventData& eventData) {
    if (isScrollingScreen_)
        if (auto* view = ScrollView.Get()) view->OnEndDrag(eventData);
    isScrollingScreen_ = false;
}
