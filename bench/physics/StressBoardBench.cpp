// Physics time per frame of a crowded board as more and more lines are drawn, Box2D's own contact manager
// and the program's side by side. The board is built directly with the physics layer, with bodies and shapes
// like the game's: a walled portrait board (5.6 × 10 units), 20 pieces (circles, boxes and triangles of
// 0.3–0.6 units, bullets), 4 belts (horizontal capsules with conveyor surfaces, slightly tilted), 2 hook
// conveyors (6 kinematic hooks each, driven around a stadium-shaped loop with MovePosition) and, every 40
// frames from frame 20, a drawn line of 100 segment boxes 0.1 thick on one dynamic body dropped from the top
// on to what is already there (2, 5, 10 or 20 lines: a player who keeps drawing has 20 lines within a
// minute). Frames of 0.02 s, so every frame runs exactly one fixed step, until 400 frames after the last
// line (600 at least).
//
// manager: 0 Box2D's own contact manager throughout; 1 the indexed pair lookup alone (Box2D's margin and
// time-of-impact rule); 2 also contacts that cannot take part in the time-of-impact pass kept out of its
// walk (1 and 2 compute bit for bit what 0 does); 3 also the broad-phase margin sized for the board;
// 4 also the bounded time-of-impact pass for contacts with a line: the game's default.
//
// Counters (over every frame of every iteration):
//   p99_step_ms, worst_step_ms, mean_step_ms   the world step (sync + Box2D step + transform write)
//   p99_frame_ms, worst_frame_ms               the whole engine frame (the hooks' logic, the step,
//                                              contact delivery, end-of-frame work)
//   p99_frame_cpu_ms, worst_frame_cpu_ms       the same in CPU time of the thread (steady on a busy
//                                              machine, where wall times include preemption)
//   max_contacts, mean_contacts                Box2D contacts at the busiest frame, and on average
//   toi_passes                                 time-of-impact passes that reached the program (one per
//                                              step with a manager of its own)
//   toi_events, toi_computations               time-of-impact events those passes solved, and times of
//                                              impact they computed (the program's manager counts them)
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <vector>

#include "platform/app/HeadlessDriver.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CapsuleCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/ConveyorSurface2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/PolygonCollider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/physics/detail/ContactPairIndex.h"
#include "platform/physics/detail/World.h"
#include "platform/scene/SceneObject.h"

namespace {

using namespace lf;
using namespace lf::physics;

constexpr float kStep = 0.02f;
constexpr int kSegments = 100;
// Frames after the last line is dropped (the pile settles and the pieces keep moving).
constexpr int kSettleFrames = 400;
constexpr int kMinFrames = 600;
constexpr int kFirstLineFrame = 20;
constexpr int kLineEvery = 40;

SceneObject* StaticBox(glm::vec2 position, glm::vec2 size, float degrees = 0.0f) {
    SceneObject* o = SceneObject::Create("Block");
    o->GetTransform().SetPosition(glm::vec3(position, 0.0f));
    o->GetTransform().SetEulerAngles(glm::vec3(0.0f, 0.0f, degrees));
    o->AddComponent<BoxCollider2D>()->SetSize(size);
    return o;
}

void Belt(glm::vec2 position, float degrees, float speed) {
    SceneObject* o = SceneObject::Create("BeltConveyor");
    o->GetTransform().SetPosition(glm::vec3(position, 0.0f));
    o->GetTransform().SetEulerAngles(glm::vec3(0.0f, 0.0f, degrees));
    auto* capsule = o->AddComponent<CapsuleCollider2D>();
    capsule->SetDirection(CapsuleDirection::Horizontal);
    capsule->SetSize({2.0f, 0.3f});
    auto* conveyor = o->AddComponent<ConveyorSurface2D>();
    conveyor->SetSpeed(speed);
    conveyor->SetSpeedVariation(0.2f);
}

constexpr float kPi = 3.14159265f;
constexpr float kLoopHalfLength = 1.0f;
constexpr float kLoopRadius = 0.6f;
constexpr float kLoopPerimeter = 4.0f * kLoopHalfLength + 2.0f * kPi * kLoopRadius;

// A point `s` units along a stadium-shaped loop around `centre`: two straights of 2·kLoopHalfLength joined
// by half circles of kLoopRadius, starting at the left end of the bottom straight, anticlockwise.
glm::vec2 LoopPoint(glm::vec2 centre, float s) {
    const float straight = 2.0f * kLoopHalfLength, bend = kPi * kLoopRadius;
    s = std::fmod(s, kLoopPerimeter);
    if (s < 0.0f) s += kLoopPerimeter;
    if (s < straight) return centre + glm::vec2(-kLoopHalfLength + s, -kLoopRadius);
    s -= straight;
    if (s < bend) {
        const float a = -kPi / 2 + s / kLoopRadius;
        return centre + glm::vec2(kLoopHalfLength + kLoopRadius * std::cos(a), kLoopRadius * std::sin(a));
    }
    s -= bend;
    if (s < straight) return centre + glm::vec2(kLoopHalfLength - s, kLoopRadius);
    s -= straight;
    const float a = kPi / 2 + s / kLoopRadius;
    return centre + glm::vec2(-kLoopHalfLength + kLoopRadius * std::cos(a), kLoopRadius * std::sin(a));
}

// Drives its kinematic hook around the loop at Speed units per second, starting Offset units along it.
struct HookMover : Component {
    glm::vec2 Centre{0.0f};
    float Speed = 1.0f;
    float Offset = 0.0f;
    int Steps = 0;
    void OnFixedStep() override {
        ++Steps;
        Object().GetComponent<Rigidbody2D>()->MovePosition(
            LoopPoint(Centre, Offset + Speed * kStep * static_cast<float>(Steps)));
    }
};

void HookConveyor(glm::vec2 centre, float speed) {
    constexpr int kHooks = 6;
    for (int i = 0; i < kHooks; ++i) {
        SceneObject* hook = SceneObject::Create("BeltConveyorHook");
        auto* mover = hook->AddComponent<HookMover>();
        mover->Centre = centre;
        mover->Speed = speed;
        mover->Offset = kLoopPerimeter * static_cast<float>(i) / kHooks;
        hook->GetTransform().SetPosition(glm::vec3(LoopPoint(centre, mover->Offset), 0.0f));
        // A small tray: a floor and a lip at each end.
        SceneObject* base = SceneObject::Create("Collider", hook);
        base->GetTransform().SetLocalPosition(glm::vec3(0.0f, 0.0f, 0.0f));
        base->AddComponent<BoxCollider2D>()->SetSize({0.6f, 0.1f});
        for (float x : {-0.3f, 0.3f}) {
            SceneObject* lip = SceneObject::Create("Collider", hook);
            lip->GetTransform().SetLocalPosition(glm::vec3(x, 0.1f, 0.0f));
            lip->AddComponent<BoxCollider2D>()->SetSize({0.08f, 0.25f});
        }
        auto* body = hook->AddComponent<Rigidbody2D>();
        body->SetBodyType(BodyType::Kinematic);
        body->SetFreezeRotation(true);
    }
}

void Piece(int i) {
    SceneObject* o = SceneObject::Create("Ball");
    const float size = 0.3f + 0.1f * static_cast<float>(i % 4);  // 0.3 .. 0.6
    o->GetTransform().SetPosition(glm::vec3(-2.2f + 0.48f * static_cast<float>(i % 10),
                                            3.0f + 0.7f * static_cast<float>(i / 10), 0.0f));
    o->GetTransform().SetLocalScale(glm::vec3(size, size, 1.0f));
    if (i % 3 == 0) o->AddComponent<CircleCollider2D>();
    if (i % 3 == 1) o->AddComponent<BoxCollider2D>();
    if (i % 3 == 2)
        o->AddComponent<PolygonCollider2D>()->SetPoints({{-0.5f, -0.43f}, {0.5f, -0.43f}, {0.0f, 0.43f}});
    o->AddComponent<Rigidbody2D>()->SetBullet(true);
}

// A finished drawn line: a wavy stroke across the board, one box per segment on one dynamic body.
void DrawnLine(int n) {
    SceneObject* line = SceneObject::Create("LineGroup");
    const float length = 4.8f / kSegments;
    glm::vec2 p(-2.4f, 4.4f);
    for (int i = 0; i < kSegments; ++i) {
        const float a = 0.4f * std::sin(1.7f * static_cast<float>(n) + static_cast<float>(i) * 0.12f);
        const glm::vec2 q = p + glm::vec2(std::cos(a), std::sin(a)) * length;
        SceneObject* seg = SceneObject::Create("Collider", line);
        seg->GetTransform().SetPosition(glm::vec3((p + q) * 0.5f, 0.0f));
        seg->GetTransform().SetEulerAngles(glm::vec3(0.0f, 0.0f, glm::degrees(a)));
        seg->AddComponent<BoxCollider2D>()->SetSize({length, 0.1f});
        p = q;
    }
    line->AddComponent<Rigidbody2D>();
}

void BuildBoard() {
    StaticBox({0.0f, -5.0f}, {5.6f, 0.3f});
    StaticBox({-2.8f, 0.0f}, {0.3f, 10.0f});
    StaticBox({2.8f, 0.0f}, {0.3f, 10.0f});
    Belt({-1.4f, -1.2f}, -6.0f, 1.2f);
    Belt({1.4f, -2.4f}, 6.0f, -1.2f);
    Belt({-1.3f, -3.6f}, 4.0f, 0.8f);
    Belt({1.5f, -0.2f}, -4.0f, -0.8f);
    HookConveyor({-1.2f, 1.6f}, 1.0f);
    HookConveyor({1.2f, 1.0f}, -1.0f);
    for (int i = 0; i < 20; ++i) Piece(i);
}

// CPU time of the calling thread: unlike wall time, not inflated when a busy machine preempts the run.
double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    const auto i = static_cast<std::size_t>(std::ceil(p * static_cast<double>(v.size()))) - 1;
    return v[std::min(i, v.size() - 1)];
}

void StressBoard(benchmark::State& state) {
    using lf::physics::detail::ContactPairIndex;
    const int manager = static_cast<int>(state.range(0));
    const bool indexed = manager >= 1;
    const int kLines = static_cast<int>(state.range(1));
    const int kFrames = std::max(kMinFrames, kFirstLineFrame + kLineEvery * (kLines - 1) + kSettleFrames);
    std::vector<double> steps, frames, frameCpu;
    int maxContacts = 0;
    double contactSum = 0.0;
    std::uint64_t events = 0, computations = 0;
    const std::uint64_t passesBefore = ContactPairIndex::TotalTimeOfImpactPasses();
    for (auto _ : state) {
        Physics2D::SetIndexedPairLookup(indexed);
        ContactPairIndex::UseBox2DBehaviour();
        ContactPairIndex::SetPruneTimeOfImpactWalk(manager >= 2);
        if (manager >= 3) ContactPairIndex::SetBroadPhaseMargin(ContactPairIndex::DefaultBroadPhaseMargin);
        ContactPairIndex::SetBoundedTimeOfImpact(manager >= 4);
        app::HeadlessDriver driver({.Dt = kStep});
        BuildBoard();
        int drawn = 0;
        for (int f = 0; f < kFrames; ++f) {
            if (drawn < kLines && f == kFirstLineFrame + kLineEvery * drawn) {
                DrawnLine(drawn);
                ++drawn;
            }
            const auto start = std::chrono::steady_clock::now();
            const double cpuStart = ThreadCpuMs();
            const std::uint64_t before = Physics2D::Stats().Steps;
            driver.Step(1);
            frameCpu.push_back(ThreadCpuMs() - cpuStart);
            frames.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            const PhysicsStats s = Physics2D::Stats();
            if (s.Steps != before + 1) {
                state.SkipWithError("a frame did not run exactly one step");
                break;
            }
            steps.push_back(s.LastStepMs);
            maxContacts = std::max(maxContacts, s.Contacts);
            contactSum += s.Contacts;
        }
        if (Physics2D::Stats().IndexedPairLookup != indexed) state.SkipWithError("pair lookup not as asked");
        if (const auto* index = lf::physics::detail::World::Get().PairIndex()) {
            events += index->TimeOfImpactEvents();
            computations += index->TimeOfImpactComputations();
        }
    }
    Physics2D::SetIndexedPairLookup(true);
    ContactPairIndex::UseDefaults();
    double sum = 0.0;
    for (double s : steps) sum += s;
    state.counters["p99_step_ms"] = Percentile(steps, 0.99);
    state.counters["worst_step_ms"] = steps.empty() ? 0.0 : *std::max_element(steps.begin(), steps.end());
    state.counters["mean_step_ms"] = steps.empty() ? 0.0 : sum / static_cast<double>(steps.size());
    state.counters["p99_frame_ms"] = Percentile(frames, 0.99);
    state.counters["worst_frame_ms"] = frames.empty() ? 0.0 : *std::max_element(frames.begin(), frames.end());
    state.counters["p99_frame_cpu_ms"] = Percentile(frameCpu, 0.99);
    state.counters["worst_frame_cpu_ms"] =
        frameCpu.empty() ? 0.0 : *std::max_element(frameCpu.begin(), frameCpu.end());
    state.counters["max_contacts"] = maxContacts;
    state.counters["mean_contacts"] = steps.empty() ? 0.0 : contactSum / static_cast<double>(steps.size());
    if (indexed) {
        state.counters["toi_events"] = static_cast<double>(events);
        state.counters["toi_computations"] = static_cast<double>(computations);
    }
    state.counters["toi_passes"] =
        static_cast<double>(ContactPairIndex::TotalTimeOfImpactPasses() - passesBefore);
}

// Args: manager (0 Box2D's own ... 4 the game's default, see the top), lines. Every row runs once: the
// runs are long (Box2D's own manager needs minutes for 20 lines), and each frame is a sample.
BENCHMARK(StressBoard)
    ->ArgNames({"manager", "lines"})
    ->ArgsProduct({{0, 4}, {2, 5, 10, 20}})
    ->Iterations(1)
    ->Repetitions(1)
    ->Unit(benchmark::kMillisecond);
// What each part of the program's manager brings, on the 20-line board.
BENCHMARK(StressBoard)
    ->ArgNames({"manager", "lines"})
    ->ArgsProduct({{1, 2, 3}, {20}})
    ->Iterations(1)
    ->Repetitions(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
