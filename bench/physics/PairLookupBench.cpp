// World step time with drawn-line bodies landing on each other: Box2D's own contact-pair lookup against the
// indexed one, side by side. Each run builds a fresh headless engine, drops L lines of S thin boxes (one
// body per line, a box per segment, as finished drawn lines are) on to a floor and steps 150 fixed steps
// of 0.02 s. Counters: the worst, 99th-percentile and mean step (sync + Box2D step + transform write).
// indexed:1 is the program's contact manager as the game runs it (the pair index, the board's broad-phase
// margin and the bounded time-of-impact pass); StressBoardBench.cpp separates what each part brings.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/app/HeadlessDriver.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/scene/SceneObject.h"

namespace {

using namespace lf;
using namespace lf::physics;

void BuildLine(float y, int segments, float phase) {
    SceneObject* line = SceneObject::Create("LineGroup");
    const float length = 6.0f / static_cast<float>(segments);
    glm::vec2 p(-3.0f, y);
    for (int i = 0; i < segments; ++i) {
        // A wavy stroke, as a finger draws it.
        const float a = 0.35f * std::sin(phase + static_cast<float>(i) * 0.2f);
        const glm::vec2 q = p + glm::vec2(std::cos(a), std::sin(a)) * length;
        SceneObject* seg = SceneObject::Create("Collider", line);
        seg->GetTransform().SetPosition(glm::vec3((p + q) * 0.5f, 0.0f));
        seg->GetTransform().SetEulerAngles(glm::vec3(0.0f, 0.0f, glm::degrees(a)));
        seg->AddComponent<BoxCollider2D>()->SetSize({length, 0.1f});
        p = q;
    }
    line->AddComponent<Rigidbody2D>();
}

void DroppedLines(benchmark::State& state) {
    const bool indexed = state.range(0) != 0;
    const int lines = static_cast<int>(state.range(1));
    const int segments = static_cast<int>(state.range(2));
    std::vector<double> steps;
    double worst = 0.0;
    int maxContacts = 0;
    for (auto _ : state) {
        Physics2D::SetIndexedPairLookup(indexed);
        app::HeadlessDriver driver({.Dt = 0.02f});
        SceneObject* floor = SceneObject::Create("Floor");
        floor->GetTransform().SetPosition(glm::vec3(0.0f, -5.0f, 0.0f));
        floor->AddComponent<BoxCollider2D>()->SetSize({7.0f, 0.4f});
        for (int i = 0; i < lines; ++i) BuildLine(-3.5f + 0.7f * static_cast<float>(i), segments, 1.3f * i);
        for (int f = 0; f < 150; ++f) {
            driver.Step(1);
            const auto s = Physics2D::Stats();
            steps.push_back(s.LastStepMs);
            maxContacts = std::max(maxContacts, s.Contacts);
        }
        worst = std::max(worst, Physics2D::Stats().MaxStepMs);
        if (Physics2D::Stats().IndexedPairLookup != indexed) state.SkipWithError("pair lookup not as asked");
    }
    Physics2D::SetIndexedPairLookup(true);
    std::sort(steps.begin(), steps.end());
    double sum = 0.0;
    for (double s : steps) sum += s;
    state.counters["worst_step_ms"] = worst;
    state.counters["p99_step_ms"] = steps.empty() ? 0.0 : steps[steps.size() * 99 / 100];
    state.counters["mean_step_ms"] = steps.empty() ? 0.0 : sum / static_cast<double>(steps.size());
    state.counters["max_contacts"] = maxContacts;
}

// Args: indexed (0 = Box2D's lookup, 1 = indexed), lines, segments per line.
BENCHMARK(DroppedLines)
    ->ArgNames({"indexed", "lines", "segments"})
    ->Args({0, 5, 100})
    ->Args({1, 5, 100})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
// Box2D's own lookup needs about half a minute per run here.
BENCHMARK(DroppedLines)
    ->ArgNames({"indexed", "lines", "segments"})
    ->Args({0, 4, 300})
    ->Args({1, 4, 300})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
