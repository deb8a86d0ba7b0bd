/*
 * Builds timer and per-frame streams on the runtime's tickers. Each subscription registers its own
 * ticker with its own state, so two subscribers to one timer count separately. The ticker compares
 * the chosen clock with the next due tick and emits a running count from 0. Disposing the
 * subscription removes the ticker.
 */
#include "platform/rx/Timers.h"

#include <algorithm>

#include "platform/app/Time.h"
#include "platform/scene/Runtime.h"

namespace lf::rx {
namespace {
// The clocks as exact tick counts, so a timer fires on the same frame in every run.
Time::Ticks Now(TimeKind kind) {
    return kind == TimeKind::Scaled ? Time::ScaledTicks() : Time::RealTicks();
}

// due: seconds to the first value; period: seconds between values (<= 0: a single value, then completion).
Observable<std::int64_t> MakeTimer(double due, double period, TimeKind kind) {
    return Observable<std::int64_t>([due, period, kind](Observer<std::int64_t> o) -> Subscription {
        struct State {
            Time::Ticks Next;
            std::uint64_t StartFrame;
            std::int64_t Count = 0;
            std::uint64_t Ticker = 0;
            bool Done = false;
        };
        // Zero marks a single-shot timer below, so a positive period is raised to at least one
        // tick.
        const Time::Ticks periodTicks =
            period > 0.0 ? std::max<Time::Ticks>(1, Time::SecondsToTicks(period)) : 0;
        auto st = std::make_shared<State>(
            State{Now(kind) + Time::SecondsToTicks(std::max(0.0, due)), Runtime::Get().Frame()});
        st->Ticker = Runtime::Get().AddTicker([st, o, periodTicks, kind] {
            // Even a zero delay waits for a frame after the subscribing one.
            if (st->Done || Runtime::Get().Frame() <= st->StartFrame) return;
            const Time::Ticks now = Now(kind);
            if (now < st->Next) return;
            const std::int64_t n = st->Count++;
            if (periodTicks > 0) {
                // Counting from the due time avoids drift: due at 1.0 s with period 0.5, a pass at
                // 1.01 sets 1.5. A pass at 2.2 sets 2.2 instead, dropping the missed periods.
                st->Next = std::max(st->Next + periodTicks, now);
                if (o.OnNext) o.OnNext(n);
            } else {
                // The timer is finished before its callbacks run, so disposing it inside them
                // changes nothing.
                st->Done = true;
                Runtime::Get().RemoveTicker(st->Ticker);
                if (o.OnNext) o.OnNext(n);
                if (o.OnCompleted) o.OnCompleted();
            }
        });
        return Subscription([st] {
            st->Done = true;
            Runtime::Get().RemoveTicker(st->Ticker);
        });
    });
}
}  // namespace

Observable<std::int64_t> Timer(double seconds, TimeKind kind) {
    return MakeTimer(seconds, 0.0, kind);
}

Observable<std::int64_t> Timer(double dueSeconds, double periodSeconds, TimeKind kind) {
    // A period of zero or less would mean a single value to MakeTimer; the tiny one keeps it
    // repeating, at most once per pass.
    return MakeTimer(dueSeconds, periodSeconds > 0.0 ? periodSeconds : 1e-9, kind);
}

Observable<std::int64_t> Interval(double periodSeconds, TimeKind kind) {
    const double p = periodSeconds > 0.0 ? periodSeconds : 1e-9;
    return MakeTimer(p, p, kind);
}

Observable<std::uint64_t> EveryFrame() {
    return Observable<std::uint64_t>([](Observer<std::uint64_t> o) -> Subscription {
        const std::uint64_t start = Runtime::Get().Frame();
        auto id = std::make_shared<std::uint64_t>(0);
        *id = Runtime::Get().AddTicker([o, start] {
            const auto f = Runtime::Get().Frame();
            if (f > start && o.OnNext) o.OnNext(f);
        });
        return Subscription([id] { Runtime::Get().RemoveTicker(*id); });
    });
}

}  // namespace lf::rx
