#pragma once
// Timers and per-frame streams, delivered on the main thread at the routine pass of the frame (after
// routines and delayed calls; see app/App.h).
//
//   Timer(s)             emits 0 once at the first routine pass of a later frame at which s seconds have
//                        passed since subscription, then completes.
//   Interval(p)          emits 0, 1, 2, ... every p seconds (at most one value per frame; a late frame does
//                        not emit a burst, the next value is due p seconds after the one just emitted).
//   Timer(due, period)   0 after `due`, then every `period`.
//   EveryFrame()         emits the frame number at every routine pass after subscription.
// Time is scaled by default (under time scale 0 nothing is due); pass TimeKind::Real for unscaled time.
// Disposing the subscription stops the timer; so does the engine shutting down (no completion then).
#include <cstdint>

#include "platform/rx/Observable.h"

namespace lf::rx {

enum class TimeKind { Scaled, Real };

Observable<std::int64_t> Timer(double seconds, TimeKind kind = TimeKind::Scaled);
Observable<std::int64_t> Timer(double dueSeconds, double periodSeconds, TimeKind kind = TimeKind::Scaled);
Observable<std::int64_t> Interval(double periodSeconds, TimeKind kind = TimeKind::Scaled);
Observable<std::uint64_t> EveryFrame();

}  // namespace lf::rx
