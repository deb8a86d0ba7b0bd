/*
 * Splits a recorded touch script into strokes and rebuilds it with other start frames and another
 * drawing speed. Retime does the work on what Strokes returns; Delayed and Slowed only choose its
 * arguments. StartJitter makes a list of shifts that Retime can take, from the count, trial seed
 * and limit alone, so equal arguments give equal lists.
 */
#include "app/verify/TouchTiming.h"

#include <algorithm>
#include <map>
#include <random>

namespace timing {
namespace {

// The jitter's generator is seeded apart from the offsets' one (same trial seed), so adding the jitter
// left the moved touch points of every trial as they were.
constexpr std::uint64_t kJitterStream = 0x6A09E667F3BCC908ull;

// Keeps the top 53 bits, as many as a double holds exactly, and scales them by 2^-53, so the
// largest result is 1 - 2^-53 and never 1.
double Unit(std::mt19937_64& gen) {
    return static_cast<double>(gen() >> 11) * 0x1.0p-53;
}

}  // namespace

std::vector<Stroke> Strokes(const lf::ScriptedInput& script) {
    std::vector<Stroke> strokes;
    std::map<int, std::size_t> open;  // finger -> index into strokes
    const auto& touches = script.Touches();
    for (std::size_t i = 0; i < touches.size(); ++i) {
        const lf::ScriptedTouch& t = touches[i];
        auto it = open.find(t.Finger);
        if (t.Phase == lf::TouchPhase::Began) {
            Stroke s;
            s.Finger = t.Finger;
            s.Begin = s.End = t.Frame;
            s.Touches.push_back(i);
            // An index rather than a pointer, since push_back may move the strokes. A second Began
            // with no end in between opens a new stroke and leaves the older one as it stands.
            open[t.Finger] = strokes.size();
            strokes.push_back(std::move(s));
            continue;
        }
        if (it == open.end()) continue;  // the finger is up: nothing to carry over
        Stroke& s = strokes[it->second];
        s.Touches.push_back(i);
        s.End = t.Frame;
        if (t.Phase == lf::TouchPhase::Ended || t.Phase == lf::TouchPhase::Canceled) open.erase(it);
    }
    return strokes;
}

lf::ScriptedInput Retime(const lf::ScriptedInput& script, const std::vector<int>& shifts, int slowdown) {
    const std::vector<Stroke> strokes = Strokes(script);
    const std::uint64_t stretch = static_cast<std::uint64_t>(std::max(1, slowdown));
    std::map<int, std::uint64_t> fingerFree;  // finger -> first frame it may begin again
    lf::ScriptedInput out;
    for (std::size_t k = 0; k < strokes.size(); ++k) {
        const Stroke& s = strokes[k];
        const long long shift = k < shifts.size() ? shifts[k] : 0;
        // Signed arithmetic: a stroke at frame 5 shifted by -15 gives -10, which is raised to 1
        // instead of wrapping round.
        long long begin = static_cast<long long>(s.Begin) + shift;
        begin = std::max<long long>(begin, 1);
        if (auto it = fingerFree.find(s.Finger); it != fingerFree.end())
            begin = std::max<long long>(begin, static_cast<long long>(it->second));
        const std::uint64_t newBegin = static_cast<std::uint64_t>(begin);
        for (std::size_t index : s.Touches) {
            lf::ScriptedTouch t = script.Touches()[index];
            t.Frame = newBegin + (t.Frame - s.Begin) * stretch;
            out.Add(t);
        }
        // Recorded frames 10 to 20 at slowdown 3 become 10 to 40, so this finger's next stroke
        // begins at 41 or later.
        fingerFree[s.Finger] = newBegin + (s.End - s.Begin) * stretch + 1;
    }
    return out;
}

lf::ScriptedInput Delayed(const lf::ScriptedInput& script, int frames) {
    return Retime(script, std::vector<int>(Strokes(script).size(), frames));
}

lf::ScriptedInput Slowed(const lf::ScriptedInput& script, int slowdown) {
    return Retime(script, {}, slowdown);
}

std::vector<int> StartJitter(std::size_t count, std::uint64_t trialSeed, int limit) {
    std::mt19937_64 gen(trialSeed ^ kJitterStream);
    std::vector<int> out;
    out.reserve(count);
    const int span = 2 * std::max(0, limit) + 1;
    for (std::size_t i = 0; i < count; ++i) {
        // With limit 15 the span is 31: u = 0.5 gives 15.5, step 15 and shift 0. A negative limit
        // counts as 0.
        const int step = std::min(span - 1, static_cast<int>(Unit(gen) * span));
        out.push_back(step - std::max(0, limit));
    }
    return out;
}

}  // namespace timing
