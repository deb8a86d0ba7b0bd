#pragma once
// Long-press detection. Pointer down raises DownEvent and emits on DownSubject; pointer up emits on
// UpSubject. Each down starts two timers (scaled time) that an up cancels: after StartThrethold seconds
// StartEvent (the press has lasted long enough to show progress), after LongTime seconds FillEvent. At
// the release the n-th up is paired with the n-th down: held for LongTime or longer raises UpEvent (a
// completed long press), shorter CancelEvent. The subjects are created at first activation; every
// subscription ends with the panel.
#include <deque>
#include <functional>

#include "platform/rx/Subject.h"
#include "platform/rx/Subscription.h"
#include "platform/scene/Component.h"
#include "platform/ui/EventSystem.h"

class LongTouchEventPanel : public lf::Component,
                            public lf::ui::IPointerDownHandler,
                            public lf::ui::IPointerUpHandler {
  public:
    std::function<void()> DownEvent;
    std::function<void()> FillEvent;
    std::function<void()> StartEvent;
    std::function<void()> UpEvent;
    std::function<void()> CancelEvent;
    double LongTime = 1.0;
    lf::rx::Subject<int> DownSubject;
    lf::rx::Subject<int> UpSubject;
    float StartThrethold = 0.5f;

    void OnPointerDown(lf::ui::PointerEventData& eventData) override;
    void OnPointerUp(lf::ui::PointerEventData& eventData) override;
    void OnCreate() override;
    void OnFirstActivate() override;
    void OnDestroy() override;

  private:
    // Starts a timer on every down that the next up cancels.
    void WatchHold(double seconds, std::function<void()>* event);
    lf::rx::CompositeSubscription subscriptions_;
    std::deque<double> downTimes_;
    bool live_ = false;
};
