/*
 * Runs the engine's frames and turns SDL events and termination signals into input, pauses and
 * quits. RunWindow owns the window and calls Step until quit_ is set; a headless driver calls Step
 * itself, with no window and no SDL polling. Every pause goes through SetPaused, and every quit
 * through Quit, which pauses first. Engine state is global, so the constructor and the destructor
 * both reset it and only one App may exist.
 */
#include "platform/app/App.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "platform/app/FrameSystem.h"
#include "platform/app/Screen.h"
#include "platform/app/Termination.h"
#include "platform/app/Time.h"
#include "platform/app/Window.h"
#include "platform/input/Input.h"
#include "platform/io/PreferenceStore.h"
#include "platform/input/SdlInput.h"
#include "platform/scene/EngineLog.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneManager.h"

namespace lf::app {
namespace {
App* current = nullptr;
// At 0.02 s a step, one frame advances the physics by at most 0.16 s, so a long stall cannot set
// off an ever longer run of steps.
constexpr int kMaxFixedStepsPerFrame = 8;
// The handler only records the request. Pausing runs game code, which must not happen inside a
// signal handler, so Step does it at the start of its next call.
extern "C" void OnTerminationSignal(int) {
    Termination::Request();
}

// The runtime goes first, so objects are destroyed while the frame systems, time and input they
// may use are still there.
void ResetEngine() {
    Runtime::Get().Reset();
    FrameSystems::Clear();
    Time::Reset();
    Input::Reset();
    detail::ResetSdlFingers();
}
}  // namespace

App::App(const AppConfig& config) : config_(config) {
    if (current) {
        detail::EngineError("a second App was created while one is running");
        std::abort();
    }
    current = this;
    ResetEngine();
    Screen::SetBoardAspectRange(config_.MinBoardAspect, config_.MaxBoardAspect);
    Screen::SetWindowSize(config_.ScreenWidth, config_.ScreenHeight);
}

// The engine is reset while the window still exists and Current() still returns this App, so code
// run by the destruction can reach both.
App::~App() {
    ResetEngine();
    window_.reset();
    Screen::SetBoardAspectRange(0, 0);
    current = nullptr;
}

WindowPlacement WindowPlacement::Load() {
    const io::PreferenceStore prefs = io::PreferenceStore::Default();
    WindowPlacement p;
    const float w = prefs.GetFloat("window_width", 0), h = prefs.GetFloat("window_height", 0);
    // Both sides must pass, or neither is used: a kept 540 x 100 leaves Width and Height at 0. The
    // full screen flag is read either way.
    auto usable = [](float v) { return v >= Window::MinWidth && v <= 16384; };
    if (usable(w) && usable(h)) {
        p.Width = static_cast<int>(w);
        p.Height = static_cast<int>(h);
    }
    p.Fullscreen = prefs.GetFloat("window_fullscreen", 0) != 0;
    return p;
}

// A placement without a positive size leaves the kept size as it was and writes only the full
// screen flag.
void WindowPlacement::Save(const WindowPlacement& placement) {
    const io::PreferenceStore prefs = io::PreferenceStore::Default();
    bool ok = true;
    if (placement.Width > 0 && placement.Height > 0) {
        // The write stands left of "&& ok", so it is still tried after an earlier one has failed.
        ok = prefs.SetFloat("window_width", static_cast<float>(placement.Width)).IsOk() && ok;
        ok = prefs.SetFloat("window_height", static_cast<float>(placement.Height)).IsOk() && ok;
    }
    ok = prefs.SetFloat("window_fullscreen", placement.Fullscreen ? 1.0f : 0.0f).IsOk() && ok;
    if (!ok) SDL_Log("window: the window's size could not be kept for the next run");
}

App* App::Current() {
    return current;
}

bool App::Start(const std::string& sceneName) {
    return SceneManager::LoadScene(sceneName);
}

void App::InstallTerminationHandlers() {
    std::signal(SIGINT, OnTerminationSignal);
    std::signal(SIGTERM, OnTerminationSignal);
}

bool App::TerminationRequested() {
    return Termination::Requested();
}

void App::SetPaused(bool paused) {
    // Losing focus and then being minimised asks for a pause twice, but components hear of it
    // once.
    if (paused_ == paused) return;
    paused_ = paused;
    Runtime::Get().DispatchPause(paused);
}

void App::Quit() {
    SetPaused(true);
    quit_ = true;
}

void App::HandleSdlEvent(const void* raw) {
    const SDL_Event& e = *static_cast<const SDL_Event*>(raw);
    // F11: full screen and back (the key still reaches the game as a key).
    if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11 && !e.key.repeat && window_)
        window_->SetFullscreen(!window_->IsFullscreen());
    // Events taken as input end here; what remains concerns the application or its window.
    if (detail::TranslateSdlInputEvent(e)) return;
    switch (e.type) {
        case SDL_QUIT:
            Quit();
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            SetPaused(true);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            SetPaused(false);
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_MINIMIZED:
                    SetPaused(true);
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_RESTORED:
                    SetPaused(false);
                    break;
                // SDL sends this for sizes set by the program as well as by the user, so a switch
                // to full screen that changes the size also updates Screen.
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    if (window_) window_->SyncScreen();
                    break;
                case SDL_WINDOWEVENT_CLOSE:
                    // Closing the last window also brings SDL_QUIT; the second Quit changes
                    // nothing.
                    Quit();
                    break;
                default:
                    break;
            }
            break;
        default:
            break;
    }
}

void App::PumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) HandleSdlEvent(&e);
}

void App::Step(float realSeconds) {
    // Without the quit_ test, a Step called after the request would return here each time and
    // never run a frame.
    if (Termination::Requested() && !quit_) {
        // Asked to end from outside: pause (the game saves) and let the loop end after this call.
        Quit();
        return;
    }
    auto& rt = Runtime::Get();
    // A load requested outside a frame (the start scene) lands before this frame begins.
    rt.ApplyPendingSceneLoad();
    rt.BeginFrame();
    rt.SetInFrame(true);
    const float dt = Time::BeginFrame(realSeconds);

    // 1. input
    if (sdlEvents_) PumpEvents();
    // The feeder runs after BeginFrame has set the frame number and before Input::BeginFrame, so
    // its touches belong to this same frame.
    if (feeder_) feeder_(rt.Frame());
    Input::BeginFrame();
    // All() returns a copy of the list, so a system added during one of these loops is first
    // called in the next loop.
    for (auto* s : FrameSystems::All()) s->OnBeginFrame();

    // 2. start pass, 3. fixed steps
    rt.RunStartPass();
    // Frames and steps do not pair up: at 60 frames per second and normal time scale, six frames
    // last 0.1 s and share five steps, so a frame may have none.
    const int steps = Time::TakeFixedSteps(kMaxFixedStepsPerFrame);
    for (int i = 0; i < steps; ++i) {
        rt.RunFixedComponents();
        for (auto* s : FrameSystems::All()) s->OnFixedStep(Time::FixedStepSeconds);
        for (auto* s : FrameSystems::All()) s->OnAfterFixedStep();
        rt.EndFixedStep();
        // Components created during this step get their first activation before the next step
        // runs.
        rt.RunStartPass();
    }

    // 4. frame step
    rt.RunStartPass();
    rt.RunFrameStep();
    for (auto* s : FrameSystems::All()) s->OnFrame(dt);

    // 5. routines, delayed calls, timers, posts
    rt.RunRoutinePass();

    // 6. late frame
    rt.RunLateFrame();
    for (auto* s : FrameSystems::All()) s->OnLateFrame();

    // 7. rendering
    bool presented = false;
    for (auto* s : FrameSystems::All()) {
        s->OnRender();
        presented = presented || s->PresentsWindow();
    }
    if (window_ && window_->IsOpen() && !presented) {
        SDL_Window* w = static_cast<SDL_Window*>(window_->NativeHandle());
        // Until a renderer draws into the window, clear it through its surface (never both on one window).
        SDL_Surface* surf = SDL_GetRenderer(w) ? nullptr : SDL_GetWindowSurface(w);
        if (surf) {
            SDL_FillRect(surf, nullptr, SDL_MapRGB(surf->format, 24, 26, 38));
            SDL_UpdateWindowSurface(w);
        }
    }

    // 8. end of frame
    rt.RunEndOfFramePass();
    for (auto* s : FrameSystems::All()) s->OnEndOfFrame();

    // 9. destruction and scene loads
    rt.FlushDestroyed();
    // A scene loaded here gets its first full frame in the next Step. Destroyed objects are
    // flushed before the load.
    rt.ApplyPendingSceneLoad();
    rt.SetInFrame(false);
}

int App::RunWindow() {
    // SDL would otherwise make mouse events from touches and touches from the mouse, and one press
    // could arrive twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    WindowConfig wc;
    wc.Title = config_.Title;
    wc.Width = config_.WindowWidth;
    wc.Height = config_.WindowHeight;
    if (config_.KeepWindowPlacement && !config_.WindowSizeGiven) {
        const WindowPlacement kept = WindowPlacement::Load();
        // Load sets both sizes or neither, so testing the width is enough.
        if (kept.Width > 0) {
            wc.Width = kept.Width;
            wc.Height = kept.Height;
            // Not larger than the display's usable area (a size kept from a larger display).
            SDL_Rect area{};
            // Video is started just for this query, before the window exists, and the matching
            // quit releases it. If the query fails, the kept size stands. Each side is limited
            // alone: 1600 x 1000 on a usable 1366 x 728 becomes 1366 x 728.
            if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
                if (SDL_GetDisplayUsableBounds(0, &area) == 0 && area.w > 0 && area.h > 0) {
                    wc.Width = std::min(wc.Width, area.w);
                    wc.Height = std::min(wc.Height, area.h);
                }
                SDL_QuitSubSystem(SDL_INIT_VIDEO);
            }
        }
        wc.Fullscreen = kept.Fullscreen;
    }
    window_ = std::make_unique<Window>(wc);
    if (!window_->IsOpen()) {
        std::fprintf(stderr, "linefuse: %s\n", window_->Error().c_str());
        window_.reset();
        return 1;
    }
    window_->SyncScreen();
    sdlEvents_ = true;
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    // Taken after the window is open, so the time spent opening it does not count towards the
    // first frame.
    Uint64 last = SDL_GetPerformanceCounter();
    constexpr double kFrame = 1.0 / 60.0;
    while (!quit_) {
        const Uint64 now = SDL_GetPerformanceCounter();
        const double dt = static_cast<double>(now - last) / freq;
        last = now;
        Step(static_cast<float>(dt));
        // Without vsync from a renderer, do not spin: hold about 60 frames per second.
        const double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / freq;
        // A frame that took 5 ms leaves 11.67 ms, cut to a delay of 11 ms. The delay counts in the
        // next dt, since that runs from one loop start to the next.
        if (spent < kFrame) SDL_Delay(static_cast<Uint32>((kFrame - spent) * 1000.0));
    }
    sdlEvents_ = false;
    // The window must still exist here to be asked for its size. A run whose window failed to open
    // returned earlier and leaves the kept placement alone.
    if (config_.KeepWindowPlacement)
        WindowPlacement::Save({window_->WindowedWidth(), window_->WindowedHeight(), window_->IsFullscreen()});
    return 0;
}

}  // namespace lf::app
