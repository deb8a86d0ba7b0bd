// Cost of the engine's own frame work: stepping components, resuming routines, creating and destroying
// objects, side by side for a few object counts.
#include <benchmark/benchmark.h>

#include "platform/app/HeadlessDriver.h"
#include "platform/scene/SceneObject.h"

namespace {

class Mover : public lf::Component {
  public:
    void OnFixedStep() override { GetTransform().Translate(glm::vec3(0.001f, 0.0f, 0.0f)); }
    void OnFrame() override { GetTransform().Rotate(glm::vec3(0.0f, 0.0f, 1.0f)); }
};

lf::Routine Ticker(int* n) {
    for (;;) {
        co_await lf::NextFrame{};
        ++*n;
    }
}

// One frame with N objects, each with a stepping component and a routine waiting for the next frame.
void BM_EngineFrame(benchmark::State& state) {
    lf::app::HeadlessDriver driver;
    int ticks = 0;
    for (int i = 0; i < state.range(0); ++i) {
        auto* m = lf::SceneObject::Create("M")->AddComponent<Mover>();
        m->StartRoutine(Ticker(&ticks));
    }
    driver.Step(1);
    for (auto _ : state) driver.Step(1);
    benchmark::DoNotOptimize(ticks);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_EngineFrame)->Arg(100)->Arg(1000)->Arg(5000);

// Creating N objects with a component and destroying them at the end of the same frame.
void BM_CreateDestroy(benchmark::State& state) {
    lf::app::HeadlessDriver driver;
    for (auto _ : state) {
        for (int i = 0; i < state.range(0); ++i) {
            auto* o = lf::SceneObject::Create("Piece");
            o->AddComponent<Mover>();
            lf::SceneObject::Destroy(o);
        }
        driver.Step(1);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CreateDestroy)->Arg(100)->Arg(1000);

}  // namespace
