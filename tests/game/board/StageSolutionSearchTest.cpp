// Development tool, disabled in normal runs: searches drawn strokes that clear starter stages and writes
// their recorded solutions into content/solutions/ (a solution counts only once it clears in a fresh
// engine). Use a release build:
//   LINEFUSE_SEARCH_STAGES=1,5 LINEFUSE_SEARCH_SECONDS=200 [LINEFUSE_SEARCH_SEED=N]
//     linefuse_tests --gtest_also_run_disabled_tests --gtest_filter='*DISABLED_Search'
// (stage indices into the stage table). DISABLED_Shot draws a picture (shot.png in the build folder) of
// stage LINEFUSE_SHOT_STAGE after LINEFUSE_SHOT_FRAMES frames of the strokes LINEFUSE_SHOT_STROKES
// ("x1 y1 x2 y2 ...;..." in world units).
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <random>

#include "game/board/BoardTestSupport.h"
#include "platform/app/Time.h"
#include "platform/render/RenderSystem.h"

namespace lf::testing::board {
namespace {

// Finds solutions by random search: strokes in world units become timed touches, a stage is played
// with them, and the pieces left over give a score that steers the next attempt. The best failed
// sequences are kept and varied until one clears the stage or the time is up. A clear is replayed
// after TearDown and SetUp before its touches are written as JSON. A second tool plays given
// strokes and takes a screenshot. Both tools build their touches with the same function, so equal
// strokes get equal timing.
struct Stroke {
    std::vector<glm::vec2> Points;  // corners of the polyline
    int Wait = 150;
};

// One world unit is 100 pixels around the centre (320, 568), rounded to 0.01 pixel: (1.234567, -2)
// becomes (443.46, 368). Played and saved touches both get their positions here, so a written
// solution holds the values that were tried.
glm::vec2 ToScreenFixed(glm::vec2 w) {
    return glm::round((glm::vec2(320.0f, 568.0f) + w * 100.0f) * 100.0f) / 100.0f;
}

// Touches of a list of strokes, frames from 1 (the build frame).
std::vector<ScriptedTouch> Touches(const std::vector<Stroke>& strokes) {
    // Each stroke needs at least one point, since its front and back are read. A straight stroke
    // of length 1 begins on frame 20, repeats its first point on 21, moves on 22 to 33 and ends on
    // 34; with a Wait of 150 the next one begins on 185.
    std::vector<ScriptedTouch> out;
    std::uint64_t f = 20;
    for (const Stroke& s : strokes) {
        out.push_back({f++, TouchPhase::Began, ToScreenFixed(s.Points.front()), 0});
        out.push_back({f++, TouchPhase::Moved, ToScreenFixed(s.Points.front()), 0});
        for (std::size_t i = 1; i < s.Points.size(); ++i) {
            const glm::vec2 a = s.Points[i - 1], b = s.Points[i];
            // Rounding down makes the steps slightly longer than 0.08: length 1 gives 12 steps of
            // about 0.083. The minimum of 1 makes sure that even a very short segment reaches its
            // end corner.
            const int n = std::max(1, static_cast<int>(glm::distance(a, b) / 0.08f));
            for (int j = 1; j <= n; ++j)
                out.push_back({f++, TouchPhase::Moved, ToScreenFixed(glm::mix(a, b, float(j) / n)), 0});
        }
        out.push_back({f++, TouchPhase::Ended, ToScreenFixed(s.Points.back()), 0});
        f += s.Wait;
    }
    return out;
}

class SolutionSearch : public BoardTest {
  protected:
    // Plays; returns score (lower better), 0 = cleared.
    double Evaluate(const StarterStage& stage, const std::vector<Stroke>& strokes, int extra,
                    int* clearFrame) {
        ScriptedInput script;
        for (auto& t : Touches(strokes)) script.Add(t);
        // The frame limit counts from the last touch, so `extra` is the time the pieces have to
        // settle and meet after the final stroke.
        std::uint64_t last = 0;
        for (auto& t : script.Touches()) last = std::max(last, t.Frame);
        const int frames = RunStage(stage, script, static_cast<int>(last) + extra);
        if (frames > 0) {
            *clearFrame = frames;
            return 0.0;
        }
        SceneObject* colors = ContainerAny("Colors");
        std::map<std::string, std::vector<glm::vec2>> groups;
        double score = 0;
        for (SceneObject* p : colors->Children()) {
            glm::vec2 pos = glm::vec2(p->GetTransform().Position());
            // A piece this far down or to the side outweighs the other terms, which pushes
            // sequences that lose pieces to the back of the ranking.
            if (pos.y < -5.0f || std::abs(pos.x) > 3.4f) score += 1000;
            groups[p->Tag()].push_back(pos);
        }
        // Each remaining piece costs 10, and a group of two or more adds the distance of its
        // closest pair. Two pieces of one tag 1.5 apart plus a single piece of another give 20 +
        // 1.5 + 10 = 31.5, so fusing a pair gains more than moving it closer.
        for (auto& [tag, list] : groups) {
            score += 10.0 * list.size();
            double best = 1e9;
            for (size_t i = 0; i < list.size(); ++i)
                for (size_t j = i + 1; j < list.size(); ++j)
                    best = std::min(best, (double)glm::distance(list[i], list[j]));
            if (list.size() >= 2) score += best;
        }
        return score;
    }
};

// A hint is stored as centre, rotation in degrees and length, with the numbers as strings. Half
// the length along the angle gives the two ends: centre (1, 0), 90 degrees and length 2 run from
// (1, -1) to (1, 1).
[[maybe_unused]] std::vector<Stroke> HintStrokes(const std::string& text) {
    std::vector<Stroke> out;
    auto doc = nlohmann::json::parse(text);
    if (!doc.contains("hints")) return out;
    for (auto& e : doc["hints"]) {
        auto& i = e["inspector"];
        glm::vec2 c(std::stof(i["position"]["x"].get<std::string>()),
                    std::stof(i["position"]["y"].get<std::string>()));
        float rz = glm::radians(std::stof(i["rotation"]["z"].get<std::string>()));
        float L = std::stof(e["parameter"]["0"].get<std::string>());
        glm::vec2 d(std::cos(rz) * L / 2, std::sin(rz) * L / 2);
        out.push_back({{c - d, c + d}, 150});
    }
    return out;
}

std::vector<glm::vec2> PiecePositions(const std::string& text) {
    std::vector<glm::vec2> out;
    auto doc = nlohmann::json::parse(text);
    for (auto& e : doc["colors"]) {
        auto& i = e["inspector"];
        out.emplace_back(std::stof(i["position"]["x"].get<std::string>()),
                         std::stof(i["position"]["y"].get<std::string>()));
    }
    return out;
}

// The area is a rectangle, so when two corners lie inside it the straight segment between them
// does too; testing the corners of a stroke is enough.
bool Inside(glm::vec2 p) {
    return std::abs(p.x) < 3.15f && p.y > -4.35f && p.y < 5.3f;
}

TEST_F(SolutionSearch, DISABLED_Search) {
    const char* env = std::getenv("LINEFUSE_SEARCH_STAGES");
    ASSERT_NE(env, nullptr);
    std::vector<int> indices;
    // Empty items are skipped, so "1,,5" gives 1 and 5.
    for (std::stringstream ss(env); ss.good();) {
        std::string item;
        std::getline(ss, item, ',');
        if (!item.empty()) indices.push_back(std::stoi(item));
    }
    // The budget applies to each stage separately, as the clock is restarted inside the loop.
    const double budget =
        std::getenv("LINEFUSE_SEARCH_SECONDS") ? std::atof(std::getenv("LINEFUSE_SEARCH_SECONDS")) : 120;
    for (int index : indices) {
        const StarterStage& stage = StarterStages()[index];
        // Adding the index gives each stage its own random sequence for the same seed.
        std::mt19937 rng(
            (std::getenv("LINEFUSE_SEARCH_SEED") ? std::atoi(std::getenv("LINEFUSE_SEARCH_SEED")) : 977) +
            index);
        std::uniform_real_distribution<float> ux(-3.0f, 3.0f), uy(-4.2f, 4.8f), ul(0.6f, 4.5f),
            ua(0.0f, 6.2831853f), u01(0.0f, 1.0f);
        std::normal_distribution<float> jitter(0.0f, 0.15f);
        const std::vector<glm::vec2> pieces = PiecePositions(stage.Document);
        auto randomStroke = [&]() {
            Stroke c;
            // The thresholds share out the kinds: 25% free lines, 30% pushers, 20% ramps, 18%
            // levers and 7% bent lines. The kinds aimed at a piece need a non-empty `pieces`,
            // because its size is the divisor.
            const float kind = u01(rng);
            if (kind < 0.25f) {  // a free straight line
                glm::vec2 a(ux(rng), uy(rng));
                const float l = ul(rng), ang = ua(rng);
                c.Points = {a, a + l * glm::vec2(std::cos(ang), std::sin(ang))};
            } else if (kind < 0.55f) {  // a short pusher beside or above a piece
                const glm::vec2 p = pieces[rng() % pieces.size()];
                const float ang = ua(rng), dist = 0.35f + 0.6f * u01(rng);
                // The absolute sine keeps the centre level with the piece or above it, up to about
                // 1.4 units higher.
                const glm::vec2 centre = p + dist * glm::vec2(std::cos(ang), std::abs(std::sin(ang)) * 1.5f);
                const float l = 0.4f + 1.6f * u01(rng), dir = ua(rng);
                const glm::vec2 d = 0.5f * l * glm::vec2(std::cos(dir), std::sin(dir));
                c.Points = {centre - d, centre + d};
            } else if (kind < 0.75f) {  // a ramp from near one piece towards another
                const glm::vec2 p = pieces[rng() % pieces.size()], q = pieces[rng() % pieces.size()];
                // Both ends lie 0.4 to 1.4 below their pieces, with a sideways spread of 0.6. The
                // two picks can be the same piece, which gives a short line under it.
                const glm::vec2 a = p + glm::vec2(jitter(rng) * 4.0f, -0.4f - u01(rng));
                const glm::vec2 b = q + glm::vec2(jitter(rng) * 4.0f, -0.4f - u01(rng));
                c.Points = {a, b};
            } else if (kind < 0.93f) {  // a lever standing beside a piece that topples into it
                const glm::vec2 p = pieces[rng() % pieces.size()];
                const float side = u01(rng) < 0.5f ? -1.0f : 1.0f;
                const float gap = 0.3f + 0.25f * u01(rng), h = 0.5f + u01(rng) * 0.9f,
                            arm = 0.6f + u01(rng) * 1.4f;
                // The foot stands on one side and the arm reaches back over the piece. With side
                // 1, gap 0.4 and arm 1.2, the foot is 0.4 to the left and the tip ends 0.8 to the
                // right, so the weight leans towards the piece.
                const glm::vec2 foot = p + glm::vec2(-side * gap, -0.1f + 0.2f * u01(rng));
                c.Points = {foot, foot + glm::vec2(0.0f, h), foot + glm::vec2(side * arm, h + jitter(rng))};
            } else {  // a bent line
                glm::vec2 a(ux(rng), uy(rng));
                const float l1 = ul(rng) * 0.7f, a1 = ua(rng);
                const glm::vec2 b = a + l1 * glm::vec2(std::cos(a1), std::sin(a1));
                const float l2 = 0.3f + u01(rng) * 1.5f, a2 = a1 + (u01(rng) - 0.5f) * 3.0f;
                c.Points = {a, b, b + l2 * glm::vec2(std::cos(a2), std::sin(a2))};
            }
            c.Wait = 100 + static_cast<int>(u01(rng) * 150);
            return c;
        };
        auto valid = [](const std::vector<Stroke>& seq) {
            for (auto& st : seq)
                for (auto& p : st.Points)
                    if (!Inside(p)) return false;
            return !seq.empty() && seq.size() <= 6;
        };
        // Failed sequences with their scores, sorted with the lowest first.
        std::vector<std::pair<double, std::vector<Stroke>>> elite;
        std::vector<Stroke> solution;
        int clearFrame = -1, evals = 0;
        const auto t0 = std::chrono::steady_clock::now();
        auto elapsed = [&] {
            return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        };
        while (solution.empty() && elapsed() < budget) {
            std::vector<Stroke> seq;
            const float r = u01(rng);
            // Without earlier results a new sequence of one or two strokes is drawn. Otherwise 35%
            // of the rounds start anew, 35% append a stroke to a kept sequence, 20% shift the
            // corners of one stroke and 10% insert a stroke at a random place, which delays those
            // after it.
            if (elite.empty() || r < 0.35f) {
                const int n = 1 + static_cast<int>(u01(rng) * 2.0f);
                for (int i = 0; i < n; ++i) seq.push_back(randomStroke());
            } else {
                seq = elite[rng() % elite.size()].second;
                if (r < 0.7f) {
                    seq.push_back(randomStroke());
                } else if (r < 0.9f) {
                    auto& st = seq[rng() % seq.size()];
                    for (auto& p : st.Points) p += glm::vec2(jitter(rng), jitter(rng));
                } else {
                    seq.insert(seq.begin() + (rng() % (seq.size() + 1)), randomStroke());
                }
            }
            // Variation can push a corner out of the area or the count past six; such a sequence
            // is dropped before it costs a simulation.
            if (!valid(seq)) continue;
            int cf = -1;
            if (++evals % 150 == 0) {  // a fresh engine now and then: long runs drift the physics phase
                TearDown();
                SetUp();
            }
            const double sc = Evaluate(stage, seq, 300, &cf);
            if (sc == 0.0) {
                // Confirmed in a fresh engine, as the tests and the program replay it.
                TearDown();
                SetUp();
                // A clear that does not repeat is discarded without entering the elite, and the
                // search goes on.
                if (Evaluate(stage, seq, 300, &cf) != 0.0) continue;
                solution = seq;
                clearFrame = cf;
                break;
            }
            // The 0.3 per stroke favours shorter sequences among similar results: a score of 31.5
            // with two strokes is ranked as 32.1.
            elite.emplace_back(sc + 0.3 * seq.size(), seq);
            std::sort(elite.begin(), elite.end(), [](auto& a, auto& b) { return a.first < b.first; });
            if (elite.size() > 24) elite.resize(24);
        }
        std::printf("stage %d (json %d): %s after %d frames, %zu strokes, %d evaluations, best %.2f\n",
                    stage.StageId, stage.JsonId, solution.empty() ? "unsolved" : "SOLVED", clearFrame,
                    solution.size(), evals, elite.empty() ? -1.0 : elite[0].first);
        std::fflush(stdout);
        // An unsolved stage writes nothing, so a solution file recorded earlier stays as it is.
        if (solution.empty()) continue;
        nlohmann::ordered_json doc;
        doc["touches"] = nlohmann::ordered_json::array();
        // Indexed by the numeric value of TouchPhase, so the order of the names has to follow the
        // enum.
        const char* names[] = {"began", "moved", "stationary", "ended", "canceled"};
        for (auto& t : Touches(solution))
            doc["touches"].push_back({{"frame", t.Frame},
                                      {"phase", names[static_cast<int>(t.Phase)]},
                                      {"x", t.Position.x},
                                      {"y", t.Position.y}});
        std::ofstream(SolutionPath(stage.JsonId)) << doc.dump() << "\n";
    }
}

}  // namespace
}  // namespace lf::testing::board

namespace lf::testing::board {
namespace {
TEST_F(SolutionSearch, DISABLED_Shot) {
    const int index = std::atoi(std::getenv("LINEFUSE_SHOT_STAGE"));
    const int frames = std::atoi(std::getenv("LINEFUSE_SHOT_FRAMES"));
    const StarterStage& stage = StarterStages()[index];
    std::vector<Stroke> strokes;
    if (const char* s = std::getenv("LINEFUSE_SHOT_STROKES")) {  // "x1 y1 x2 y2;..."
        std::stringstream ss(s);
        std::string item;
        while (std::getline(ss, item, ';')) {
            std::stringstream is(item);
            Stroke st;
            float x, y;
            while (is >> x >> y) st.Points.emplace_back(x, y);
            strokes.push_back(st);
        }
    }
    ScriptedInput script;
    for (auto& t : Touches(strokes)) script.Add(t);
    const std::string file = std::string(LINEFUSE_BINARY_DIR) + "/shot.png";
    // The request takes an absolute frame number, hence the current count is added: at count 10,
    // 200 frames means frame 210. It has to be placed before the run, which gets one frame more so
    // that the requested one is reached.
    render::RenderSystem::RequestScreenshot(file, static_cast<int>(Time::FrameCount()) + frames);
    RunStage(stage, script, frames + 1);
    for (SceneObject* p : ContainerAny("Colors")->Children())
        std::printf("piece %s %.2f %.2f\n", p->Tag().c_str(), p->GetTransform().Position().x,
                    p->GetTransform().Position().y);
}
}  // namespace
}  // namespace lf::testing::board
