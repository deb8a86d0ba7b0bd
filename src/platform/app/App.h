#pragma once
// The main loop: one App runs the engine; window mode and the headless driver step the same frames.
//
// One frame (App::Step), in this order:
//   1. time (Time::BeginFrame), window/SDL events (window mode), scripted input, Input::BeginFrame;
//      systems' OnBeginFrame; a scene load requested before the first frame is applied here
//   2. start pass (OnFirstActivate of new components)
//   3. zero or more fixed steps, one per whole 0.02 s of accumulated scaled time (Time::TakeFixedSteps,
//      counted in exact ticks; at most 8 per frame; a scene load empties the accumulator):
//      components' OnFixedStep, systems' OnFixedStep(0.02) (physics world step), systems'
//      OnAfterFixedStep (contact-begin dispatch), routines waiting for FixedStep, start pass
//   4. start pass, then frame step: components' OnFrame, then systems' OnFrame(dt)
//   5. routine pass: routines waiting for the next frame / time / a condition / a worker, then delayed
//      calls, then rx timers and per-frame streams, then functions posted from other threads
//   6. late frame: components' OnLateFrame, systems' OnLateFrame
//   7. rendering: systems' OnRender (window mode without a presenting system: the window is cleared)
//   8. end-of-frame pass: routines waiting for EndOfFrame, then systems' OnEndOfFrame
//   9. deferred destruction, then a requested scene load
//
// Pause: losing window focus, being minimised and a quit request pause the application (OnPause(true)
// to every component, once); regaining focus / being restored resumes it (OnPause(false)). A quit
// (window closed, App::Quit, or the end of a headless run) pauses first, then the loop ends.
//
// SIGINT and SIGTERM (after InstallTerminationHandlers) count as a quit request: the next frame pauses the
// application (so the game saves) and the loop ends.
//
// Only one App exists at a time. Its destructor destroys every object (OnDestroy runs), stops routines,
// removes the frame systems and resets time and input, so tests can create one App per test.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace lf::app {

class Window;

struct AppConfig {
    bool Headless = true;
    int ScreenWidth = 640;  // headless screen size (window mode: the window's drawable size)
    int ScreenHeight = 1136;
    int WindowWidth = 540;  // window mode: initial window size in points
    int WindowHeight = 960;
    std::string Title = "Linefuse";
    // The board's range of shapes (width / height; 0, 0: the board is the whole window or screen): a
    // window or headless screen of another shape shows the board letterboxed (Screen).
    float MinBoardAspect = 0, MaxBoardAspect = 0;
    // Window mode: the window's size and full screen are kept in the preferences (PreferenceStore) when
    // the loop ends, and the next run opens the window that way unless WindowSizeGiven.
    bool KeepWindowPlacement = false;
    bool WindowSizeGiven = false;
};

// The kept window (the preference keys "window_width", "window_height", "window_fullscreen").
struct WindowPlacement {
    int Width = 0, Height = 0;  // points; 0 when none is kept
    bool Fullscreen = false;
    // What the current data folder's preferences keep (sizes outside 180 .. 16384 read as none).
    static WindowPlacement Load();
    static void Save(const WindowPlacement& placement);
};

class App {
  public:
    explicit App(const AppConfig& config = {});
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    static App* Current();

    // Requests the start scene (applied at the start of the first frame). False for an unknown scene.
    bool Start(const std::string& sceneName);

    // One frame lasting `realSeconds`.
    void Step(float realSeconds);

    // Window mode: opens the window and runs frames until the window is closed or Quit is called.
    // Returns the process exit code (1 when the window cannot be opened).
    int RunWindow();

    // Requests the end of the loop (pauses first).
    void Quit();
    bool QuitRequested() const { return quit_; }

    // Makes SIGINT and SIGTERM request a quit (checked at the start of every frame).
    static void InstallTerminationHandlers();
    // Whether such a signal has arrived.
    static bool TerminationRequested();

    bool IsPaused() const { return paused_; }
    // Pauses/resumes (no effect when already in that state).
    void SetPaused(bool paused);

    bool IsHeadless() const { return config_.Headless; }
    const AppConfig& Config() const { return config_; }
    Window* GetWindow() const { return window_.get(); }

    // Called at the start of each frame before Input::BeginFrame (the headless driver feeds scripted
    // touches here).
    void SetInputFeeder(std::function<void(std::uint64_t frame)> feeder) { feeder_ = std::move(feeder); }

    // Handles one SDL_Event (window mode and tests): input, focus/minimise pause, quit. `event` is an
    // SDL_Event*.
    void HandleSdlEvent(const void* event);

  private:
    void PumpEvents();
    AppConfig config_;
    std::unique_ptr<Window> window_;
    std::function<void(std::uint64_t)> feeder_;
    bool quit_ = false;
    bool paused_ = false;
    bool sdlEvents_ = false;
};

}  // namespace lf::app
