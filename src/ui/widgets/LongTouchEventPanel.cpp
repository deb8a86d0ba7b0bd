/*
 * Turns pointer events into two streams, downs and ups, and derives the hold timers and the
 * release result from them. The subscriptions are made at first activation; live_ keeps pointer
 * events out before that and after destruction.
 */
#include "ui/widgets/LongTouchEventPanel.h"

#include <memory>
#include <vector>

#include "platform/app/Time.h"
#include "platform/rx/Timers.h"
#include "ui/widgets/TouchEventPanel.h"
#include "util/TQUtil.h"

void LongTouchEventPanel::OnCreate() {
    EnsureTouchGraphic(Object());
}

void LongTouchEventPanel::OnFirstActivate() {
    DownSubject = lf::rx::Subject<int>();
    UpSubject = lf::rx::Subject<int>();
    live_ = true;
    // The delay is copied here, while the release test reads LongTime afresh, so a later change
    // affects only the release. The events go by address, so handlers may be assigned afterwards.
    WatchHold(LongTime, &FillEvent);
    WatchHold(StartThrethold, &StartEvent);
    // Release classification: the n-th down with the n-th up, by the times they happened.
    DownSubject.Subscribe([this](const int&) { downTimes_.push_back(lf::Time::ScaledTime()); })
        .AddTo(subscriptions_);
    UpSubject
        .Subscribe([this](const int&) {
            if (downTimes_.empty()) return;
            // With LongTime 1, downs at 0 and 0.4 and ups at 0.8 and 1.5 give 0.8 (CancelEvent)
            // and 1.1 (UpEvent).
            double held = lf::Time::ScaledTime() - downTimes_.front();
            downTimes_.pop_front();
            if (held >= LongTime)
                TQUtil::SafeCall(UpEvent);
            else
                TQUtil::SafeCall(CancelEvent);
        })
        .AddTo(subscriptions_);
}

void LongTouchEventPanel::WatchHold(double seconds, std::function<void()>* event) {
    auto pending = std::make_shared<std::vector<lf::rx::Subscription>>();
    DownSubject
        .Subscribe([this, seconds, event, pending](const int&) {
            lf::rx::Subscription timer =
                lf::rx::Timer(seconds).Subscribe([event](const std::int64_t&) { TQUtil::SafeCall(*event); });
            pending->push_back(timer);
            timer.AddTo(subscriptions_);
        })
        .AddTo(subscriptions_);
    UpSubject
        .Subscribe([pending](const int&) {
            // One up cancels the timers of all earlier downs, even if another finger is still
            // held.
            for (auto& t : *pending) t.Dispose();
            pending->clear();
        })
        .AddTo(subscriptions_);
}

void LongTouchEventPanel::OnPointerDown(lf::ui::PointerEventData&) {
    if (!live_) return;
    TQUtil::SafeCall(DownEvent);
    DownSubject.OnNext(0);
}

void LongTouchEventPanel::OnPointerUp(lf::ui::PointerEventData&) {
    if (!live_) return;
    UpSubject.OnNext(0);
}

void LongTouchEventPanel::OnDestroy() {
    live_ = false;
    // Disposed before the subjects complete, so the panel's own subscribers are not called during
    // teardown.
    subscriptions_.Dispose();
    DownSubject.OnCompleted();
    UpSubject.OnCompleted();
}
