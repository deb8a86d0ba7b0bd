// One frame of the offscreen renderer at 540 × 960: 500 sprites, 20 drawn lines of 300 points (glowing,
// as the game draws them) and 40 labels, all through the render system as a scene draws them.
// Reports the median frame time and what it leaves of a 60 Hz frame; the parts are also timed alone.
//
// And a frame like those of a stage clear at 640 × 1136: a shaded backdrop and two soft glows magnified
// 6 to 20 times over the whole screen, a dimming layer, the result plate and its buttons (sliced plates
// stretched many times their texture), a warm glow, stars and labels. It is drawn three ways side by
// side: as the game draws it (bands on the processors the process may use), on one thread, and on one
// thread sampling every filtered pixel on its own (the reference the faster path must match byte for
// byte, and what drawing cost before it).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/app/HeadlessDriver.h"
#include "platform/app/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextRenderer.h"
#include "platform/render/detail/SoftwareRaster.h"
#include "platform/scene/SceneObject.h"

namespace {

// The benchmarks fill this by position, as in {500, 20, 40}, so the order of the fields matters. A
// count of 0 skips that kind's loop in BuildScene.
struct Scene {
    int sprites, lines, labels;
};

// Nothing here is random: position, angle, scale, shape and colour follow from the loop index, so
// equal counts build an equal scene and runs can be compared.
void BuildScene(const Scene& s) {
    auto* camObj = lf::SceneObject::Create("Main Camera");
    auto* cam = camObj->AddComponent<lf::Camera>();
    cam->OrthographicSize = 5.68f;
    const char* shapes[] = {"circle", "triangle",     "square",  "star",
                            "gear",   "rounded_rect", "capsule", "hook"};
    const lf::Color colours[] = {lf::Color::FromHex(0xF07C7C), lf::Color::FromHex(0xF7C948),
                                 lf::Color::FromHex(0x5AA9E6), lf::Color::FromHex(0x6CCB8E)};
    for (int i = 0; i < s.sprites; ++i) {
        auto* o = lf::SceneObject::Create("Piece");
        // The fractional part of i times an irrational-like step spreads the sprites over the view
        // without clustering. For i = 1 this gives x = -2.9 + 5.8 * 0.618 = 0.68 and y = -5.3 +
        // 10.6 * 0.414 = -0.91.
        float x = -2.9f + 5.8f * std::fmod(i * 0.618034f, 1.0f),
              y = -5.3f + 10.6f * std::fmod(i * 0.414214f, 1.0f);
        o->GetTransform().SetPosition(glm::vec3(x, y, 0));
        o->GetTransform().SetEulerAngles(glm::vec3(0, 0, i * 17.0f));
        float scale = 0.3f + 0.3f * std::fmod(i * 0.7548f, 1.0f);
        o->GetTransform().SetLocalScale(glm::vec3(scale, scale, 1));
        auto* r = o->AddComponent<lf::SpriteRenderer>();
        r->SetSprite(lf::render::SpriteLibrary::Get(shapes[i % 8]));
        // Remainders 5, 6 and 7 are rounded_rect, capsule and hook, which are drawn sliced at a
        // fixed size. Of 500 sprites that is 186, so both draw modes are in the measurement.
        if (i % 8 >= 5) {
            r->DrawMode = lf::render::SpriteDrawMode::Sliced;
            r->Size = {2.0f, 0.6f};
        }
        r->Tint = colours[i % 4];
        // Seven orders against eight shapes share no factor, so each shape turns up in each order
        // as i grows and one order does not hold a single shape.
        r->SortingOrder = i % 7;
    }
    auto material = lf::Material::Create("Sprites/Default");
    for (int l = 0; l < s.lines; ++l) {
        auto* o = lf::SceneObject::Create("LineGroup");
        auto* line = o->AddComponent<lf::LineRenderer>();
        line->UseWorldSpace = false;
        line->StartWidth = line->EndWidth = 0.1f;
        line->StartColor = line->EndColor = lf::Color::FromHex(0x9FE7FF);
        // Lies between the sprites' 0 to 6 and the labels' 20, so the three kinds never share a
        // sorting order.
        line->SortingOrder = 10;
        line->SetSharedMaterial(material);
        line->GetMaterial().EnableKeyword("_EMISSION");
        line->GetMaterial().SetColor("_EmissionColor", lf::Color::FromHex(0x48B8FF));
        line->SetPositionCount(300);
        float y0 = -5.0f + l * 0.5f;
        for (int i = 0; i < 300; ++i) {
            // Divided by 299, not 300, so that the last point reaches u = 1 and the line runs the
            // full width from x = -3 to 3.
            float u = i / 299.0f;
            line->SetPosition(i, glm::vec3(-3.0f + 6.0f * u, y0 + 0.3f * std::sin(u * 9 + l), 0));
        }
    }
    for (int i = 0; i < s.labels; ++i) {
        auto* o = lf::SceneObject::Create("Label");
        // Two columns, with integer division giving the row: label 5 lands at x = 1.5 in row 2, y
        // = -4.1.
        o->GetTransform().SetPosition(glm::vec3(-1.5f + 3.0f * (i % 2), -5.2f + (i / 2) * 0.55f, 0));
        auto* t = o->AddComponent<lf::TextRenderer>();
        // Every third label is Japanese without markup, the others carry colour and sprite tags,
        // so both sorts of text are laid out.
        t->Text = (i % 3 == 0)
                      ? "ステージ " + std::to_string(i + 1)
                      : "<color=#F7C948>Stage</color> " + std::to_string(i + 1) + " <sprite index=2>";
        t->FontSize = 0.28f;
        t->SortingOrder = 20;
    }
}

lf::SceneObject* Layer(const char* sprite, glm::vec2 at, glm::vec2 scale, std::uint32_t rgb, float alpha,
                       int order) {
    auto* o = lf::SceneObject::Create(sprite);
    o->GetTransform().SetPosition(glm::vec3(at, 0));
    o->GetTransform().SetLocalScale(glm::vec3(scale, 1));
    auto* r = o->AddComponent<lf::SpriteRenderer>();
    r->SetSprite(lf::render::SpriteLibrary::Get(sprite));
    r->Tint = lf::Color::FromHex(rgb).WithAlpha(alpha);
    r->SortingOrder = order;
    return o;
}

void Plate(const char* sprite, glm::vec2 at, glm::vec2 size, std::uint32_t rgb, int order) {
    auto* r = Layer(sprite, at, {1, 1}, rgb, 1, order)->GetComponent<lf::SpriteRenderer>();
    r->DrawMode = lf::render::SpriteDrawMode::Sliced;
    r->Size = size;
}

void BuildClearScene() {
    auto* camObj = lf::SceneObject::Create("Main Camera");
    camObj->AddComponent<lf::Camera>()->OrthographicSize = 5.68f;
    Layer("rounded_rect", {0, 0}, {14, 26}, 0x17203A, 1, 0);   // the backdrop, 11 x 20 per texel
    Layer("circle", {0, 1.5f}, {12, 12}, 0x425C9E, 0.18f, 1);  // soft glows over it
    Layer("circle", {0, -2.0f}, {7.5f, 7.5f}, 0x5775C7, 0.14f, 2);
    Layer("white", {0, 0}, {6.4f, 11.36f}, 0x0D121F, 0.62f, 3);  // the dimming layer
    Plate("panel", {0, 0.4f}, {5.6f, 7.2f}, 0xFFFFFF, 4);        // the result plate
    Plate("rounded_rect", {0, 2.9f}, {4.4f, 1.1f}, 0x1E2A40, 5);
    for (int i = 0; i < 3; ++i) Plate("button", {-1.7f + 1.7f * i, -2.6f}, {1.5f, 0.9f}, 0x3CC58A, 5);
    Layer("circle", {0, 1.0f}, {5.3f, 5.3f}, 0xFFF1B8, 0.2f, 6);  // the warm glow of the stars
    for (int i = 0; i < 12; ++i)
        Layer("star", {-2.2f + 0.4f * i, 1.0f + 0.3f * std::sin(i * 0.9f)}, {0.45f, 0.45f},
              i % 2 ? 0xF6C64F : 0xFFF1B8, 1, 7);
    for (int i = 0; i < 12; ++i) {
        auto* o = lf::SceneObject::Create("Label");
        o->GetTransform().SetPosition(glm::vec3(-1.2f + 2.4f * (i % 2), -1.2f + (i / 2) * 0.4f, 0));
        auto* t = o->AddComponent<lf::TextRenderer>();
        t->Text = i % 3 == 0 ? "クリア " + std::to_string(i + 1) : "<color=#F7C948>Stage</color> clear";
        t->FontSize = 0.26f;
        t->SortingOrder = 8;
    }
}

void RunFrames(benchmark::State& state, const Scene& s) {
    lf::app::HeadlessDriver driver(lf::app::HeadlessConfig{.Width = 540, .Height = 960});
    lf::Screen::SetSize(540, 960);
    BuildScene(s);
    auto device = lf::render::RenderDevice::CreateOffscreen(540, 960);
    lf::render::RenderSystem::RenderFrame(*device);  // first frame sets the labels and uploads the textures
    std::vector<double> ms;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        lf::render::RenderSystem::RenderFrame(*device);
        device->Present();
        auto t1 = std::chrono::steady_clock::now();
        ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    // With an even number of frames this takes the upper of the two middle values, for four frames
    // the third smallest. The check keeps an empty list from being indexed.
    double median = ms.empty() ? 0 : ms[ms.size() / 2];
    state.counters["median_ms"] = median;
    // A 60 Hz frame lasts 16.67 ms, so a median of 4 ms leaves 12.67; a negative value means the
    // frame is over budget.
    state.counters["budget_left_ms_60Hz"] = 1000.0 / 60.0 - median;
    state.counters["triangles"] = static_cast<double>(device->TrianglesDrawn());
}

void BM_Frame_500Sprites_20Lines_40Labels(benchmark::State& state) {
    RunFrames(state, {500, 20, 40});
}
void BM_Frame_SpritesOnly(benchmark::State& state) {
    RunFrames(state, {500, 0, 0});
}
void BM_Frame_LinesOnly(benchmark::State& state) {
    RunFrames(state, {0, 20, 0});
}
void BM_Frame_LabelsOnly(benchmark::State& state) {
    RunFrames(state, {0, 0, 40});
}

void RunClearFrames(benchmark::State& state, const lf::render::detail::SoftwareRasterOptions& options) {
    lf::app::HeadlessDriver driver(lf::app::HeadlessConfig{.Width = 640, .Height = 1136});
    lf::Screen::SetSize(640, 1136);
    BuildClearScene();
    auto device = lf::render::detail::CreateSoftwareDevice(640, 1136, options);
    lf::render::RenderSystem::RenderFrame(*device);  // first frame sets the labels and uploads the textures
    std::vector<double> ms;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        lf::render::RenderSystem::RenderFrame(*device);
        auto t1 = std::chrono::steady_clock::now();
        ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    const double median = ms.empty() ? 0 : ms[ms.size() / 2];
    state.counters["median_ms"] = median;
    state.counters["budget_left_ms_60Hz"] = 1000.0 / 60.0 - median;
    state.counters["bands"] =
        options.Threads > 0 ? options.Threads : lf::render::detail::DefaultRasterThreads();
}

void BM_ClearFrame(benchmark::State& state) {
    RunClearFrames(state, {});
}
void BM_ClearFrame_OneThread(benchmark::State& state) {
    RunClearFrames(state, {.Threads = 1});
}
void BM_ClearFrame_OneThread_EveryPixelSampled(benchmark::State& state) {
    RunClearFrames(state, {.Threads = 1, .TexelRuns = false});
}

BENCHMARK(BM_ClearFrame)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_ClearFrame_OneThread)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_ClearFrame_OneThread_EveryPixelSampled)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_Frame_500Sprites_20Lines_40Labels)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Frame_SpritesOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Frame_LinesOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Frame_LabelsOnly)->Unit(benchmark::kMillisecond);

}  // namespace
