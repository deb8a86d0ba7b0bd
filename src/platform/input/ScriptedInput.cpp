/*
 * Reads a JSON script of touches, checks it, and replays it into Input frame by frame. Parse
 * validates each entry by itself, sorts the entries by frame, and then walks them in time order to
 * check that each finger's phases make sense. Load wraps Parse for a file, and Add inserts single
 * touches from code. All of them keep the list ordered by frame, which Feed relies on to find a
 * frame's entries by binary search. Errors come back as text naming the offending entry.
 */
#include "platform/input/ScriptedInput.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

namespace lf {
namespace {
using Json = nlohmann::ordered_json;

constexpr std::uint64_t kMaxFrame = 1000000000ULL;
constexpr double kMaxCoordinate = 1.0e6;
// Finger ids run from 0 to 9; negative ones would be taken for the mouse by Input.
constexpr int kMaxFinger = 9;

// Used in error messages; the spellings must match those ParsePhase accepts.
std::string PhaseName(TouchPhase p) {
    switch (p) {
        case TouchPhase::Began:
            return "began";
        case TouchPhase::Moved:
            return "moved";
        case TouchPhase::Stationary:
            return "stationary";
        case TouchPhase::Ended:
            return "ended";
        case TouchPhase::Canceled:
            return "canceled";
    }
    return "?";
}

// Matches exact lower-case names and leaves out untouched when the name is unknown.
bool ParsePhase(const std::string& s, TouchPhase& out) {
    static const std::map<std::string, TouchPhase> names{{"began", TouchPhase::Began},
                                                         {"moved", TouchPhase::Moved},
                                                         {"stationary", TouchPhase::Stationary},
                                                         {"ended", TouchPhase::Ended},
                                                         {"canceled", TouchPhase::Canceled}};
    auto it = names.find(s);
    if (it == names.end()) return false;
    out = it->second;
    return true;
}

// Reads one required number. Messages start with the entry's place, such as touches[2].x, so the
// author of a script can find it.
bool ReadCoordinate(const Json& entry, const char* key, const std::string& where, float& out,
                    std::string& error) {
    auto it = entry.find(key);
    if (it == entry.end()) {
        error = where + ": missing \"" + key + "\"";
        return false;
    }
    if (!it->is_number()) {
        error = where + "." + key + ": must be a number, got " + it->dump();
        return false;
    }
    const double v = it->get<double>();
    // Checked as a double, before narrowing to float could round the value.
    if (!std::isfinite(v) || std::abs(v) > kMaxCoordinate) {
        error = where + "." + key + ": out of range (" + it->dump() + ")";
        return false;
    }
    out = static_cast<float>(v);
    return true;
}
}  // namespace

// Stops at the first problem, returning false with error set. Earlier contents of out are dropped
// at once and the list is filled only in the last pass, so use out only after true.
bool ScriptedInput::Parse(const std::string& text, ScriptedInput& out, std::string& error) {
    out.touches_.clear();
    Json doc;
    try {
        doc = Json::parse(text);
    } catch (const Json::parse_error& e) {
        error = std::string("not valid JSON: ") + e.what();
        return false;
    }
    if (!doc.is_object()) {
        error = "the document must be an object with a \"touches\" array";
        return false;
    }
    // Unknown names are refused rather than skipped, so a misspelt member is reported instead of
    // silently losing its data. The member "comment" is allowed for notes and its value is not
    // looked at.
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "touches" && it.key() != "comment") {
            error = "unknown member \"" + it.key() + "\" (expected \"touches\")";
            return false;
        }
    auto touches = doc.find("touches");
    if (touches == doc.end()) {
        error = "missing \"touches\" array";
        return false;
    }
    if (!touches->is_array()) {
        error = "\"touches\" must be an array";
        return false;
    }
    // Keeps the entry's place in the file, because sorting moves entries and later messages must
    // still point at the original one.
    struct Indexed {
        ScriptedTouch Touch;
        std::size_t Index;
    };
    std::vector<Indexed> list;
    for (std::size_t i = 0; i < touches->size(); ++i) {
        const Json& e = (*touches)[i];
        const std::string where = "touches[" + std::to_string(i) + "]";
        if (!e.is_object()) {
            error = where + ": must be an object";
            return false;
        }
        for (auto it = e.begin(); it != e.end(); ++it) {
            static const char* known[] = {"frame", "phase", "x", "y", "finger", "comment"};
            if (std::find_if(std::begin(known), std::end(known),
                             [&](const char* k) { return it.key() == k; }) == std::end(known)) {
                error = where + ": unknown member \"" + it.key() + "\"";
                return false;
            }
        }
        ScriptedTouch t;
        auto f = e.find("frame");
        if (f == e.end()) {
            error = where + ": missing \"frame\"";
            return false;
        }
        // The order matters: the type is tested first, then the signed reading rejects 0 and
        // negatives before the unsigned reading could turn -1 into a huge number. A value written
        // as 2.0 is not an integer and is refused.
        if (!f->is_number_integer() || (f->is_number_integer() && f->get<std::int64_t>() < 1) ||
            f->get<std::uint64_t>() > kMaxFrame) {
            error = where + ".frame: must be a whole number from 1 to " + std::to_string(kMaxFrame) +
                    ", got " + f->dump();
            return false;
        }
        t.Frame = f->get<std::uint64_t>();
        auto p = e.find("phase");
        if (p == e.end()) {
            error = where + ": missing \"phase\"";
            return false;
        }
        if (!p->is_string() || !ParsePhase(p->get<std::string>(), t.Phase)) {
            error =
                where +
                ".phase: must be one of \"began\", \"moved\", \"stationary\", \"ended\", \"canceled\", got " +
                p->dump();
            return false;
        }
        if (!ReadCoordinate(e, "x", where, t.Position.x, error)) return false;
        if (!ReadCoordinate(e, "y", where, t.Position.y, error)) return false;
        // The finger is optional; without it the entry keeps the default of ScriptedTouch.
        if (auto fi = e.find("finger"); fi != e.end()) {
            if (!fi->is_number_integer() || fi->get<std::int64_t>() < 0 ||
                fi->get<std::int64_t>() > kMaxFinger) {
                error = where + ".finger: must be a whole number from 0 to " + std::to_string(kMaxFinger) +
                        ", got " + fi->dump();
                return false;
            }
            t.Finger = fi->get<int>();
        }
        list.push_back({t, i});
    }
    // Scripts may list entries in any order. The stable sort keeps file order within a frame, so
    // different fingers acting in the same frame are fed as written.
    std::stable_sort(list.begin(), list.end(),
                     [](const Indexed& a, const Indexed& b) { return a.Touch.Frame < b.Touch.Frame; });
    // Sequence per finger: began only when up; the rest only when down; one event per frame.
    std::map<int, std::uint64_t> downSince;
    // Holds each finger's latest event frame. As the list is sorted, comparing with that one frame
    // is enough to find duplicates.
    std::map<int, std::uint64_t> lastFrame;
    for (auto& [t, index] : list) {
        const std::string where = "touches[" + std::to_string(index) + "]";
        const std::string finger = "finger " + std::to_string(t.Finger);
        // Even an end and a new start of one finger need separate frames, since Input would push
        // the second change into the next frame and the script's timing would slip.
        if (auto lf = lastFrame.find(t.Finger); lf != lastFrame.end() && lf->second == t.Frame) {
            error = where + ": " + finger + " has more than one event at frame " + std::to_string(t.Frame);
            return false;
        }
        lastFrame[t.Finger] = t.Frame;
        const bool down = downSince.count(t.Finger) != 0;
        if (t.Phase == TouchPhase::Began) {
            // For example, a finger that began at frame 5 and begins again at frame 9 without
            // ending is refused, and the message names both frames.
            if (down) {
                error = where + ": " + finger + " began at frame " + std::to_string(t.Frame) +
                        " but is already down since frame " + std::to_string(downSince[t.Finger]);
                return false;
            }
            downSince[t.Finger] = t.Frame;
        } else {
            // This covers "stationary" too: it feeds no event, but still makes sense only for a
            // finger that is down.
            if (!down) {
                error = where + ": " + finger + " " + PhaseName(t.Phase) + " at frame " +
                        std::to_string(t.Frame) + " but is not down (no \"began\" before)";
                return false;
            }
            // Forgetting the finger lets it begin again in a later frame.
            if (t.Phase == TouchPhase::Ended || t.Phase == TouchPhase::Canceled) downSince.erase(t.Finger);
        }
        out.touches_.push_back(t);
    }
    // An empty array is valid, and a finger may still be down when the script ends.
    return true;
}

bool ScriptedInput::Load(const std::string& path, ScriptedInput& out, std::string& error) {
    // Binary mode hands the bytes to the parser without newline translation.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "input file '" + path + "': cannot be read";
        return false;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    // Parse writes here so that the path can be put in front of its message.
    std::string what;
    if (!Parse(ss.str(), out, what)) {
        error = "input file '" + path + "': " + what;
        return false;
    }
    return true;
}

// Inserts after the entries of the same frame, so calls for one frame keep their order. The phase
// sequence is not checked as in Parse; that is up to the caller.
void ScriptedInput::Add(const ScriptedTouch& t) {
    auto pos = std::upper_bound(touches_.begin(), touches_.end(), t.Frame,
                                [](std::uint64_t f, const ScriptedTouch& x) { return f < x.Frame; });
    touches_.insert(pos, t);
}

// Keeps no position between calls, so calling twice for a frame queues its touches twice, and a
// frame that is skipped loses its touches. Call it before the BeginFrame that should show them.
void ScriptedInput::Feed(std::uint64_t frame) const {
    auto it = std::lower_bound(touches_.begin(), touches_.end(), frame,
                               [](const ScriptedTouch& x, std::uint64_t f) { return x.Frame < f; });
    // With entries at frames 3, 5, 5 and 8, frame 5 feeds the middle two, while frame 4 stops at
    // once because the search lands on a 5. Stationary entries have no matching event and queue
    // nothing.
    for (; it != touches_.end() && it->Frame == frame; ++it)
        if (const auto kind = PointerKindForPhase(it->Phase))
            Input::Enqueue(PointerEvent{*kind, it->Finger, it->Position});
}

}  // namespace lf
