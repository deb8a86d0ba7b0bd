#pragma once
// The headless driver: the same main loop without a window, with a fixed frame time and scripted touches.
// The program uses it for `linefuse --headless`; tests use it in-process:
//
//   lf::app::HeadlessDriver driver({.Dt = 1.0f / 60});
//   driver.Start("Demo");
//   driver.Touch(lf::TouchPhase::Began, {320, 400});   // applied in the next frame's input phase
//   driver.Step(10);
//   auto* ball = driver.Find("Ball");
//
// A run (Run) steps the frames, quits (the application pauses, as on a phone going away), and returns the
// report line (HeadlessReport). Screen size defaults to 640 x 1136.
#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/app/App.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"

namespace lf {
class SceneObject;
}

namespace lf::app {

struct HeadlessConfig {
    float Dt = 1.0f / 60.0f;
    int Width = 640;
    int Height = 1136;
    // The board's range of shapes (AppConfig): a screen of another shape is letterboxed.
    float MinBoardAspect = 0, MaxBoardAspect = 0;
    std::optional<ScriptedInput> Input;  // scripted touches by frame
};

class HeadlessDriver {
  public:
    explicit HeadlessDriver(HeadlessConfig config = {});
    ~HeadlessDriver();

    // Requests the start scene; false for an unknown scene.
    bool Start(const std::string& scene);
    // Steps `frames` frames.
    void Step(int frames = 1);
    // Steps until pred() holds (checked after each frame) or maxFrames ran; true when pred held.
    bool StepUntil(const std::function<bool()>& pred, int maxFrames);
    // Steps `frames` frames, quits, and returns the report line.
    std::string Run(int frames);
    std::uint64_t Frame() const;

    // Injects one touch event for the next frame (screen pixels, origin bottom-left, y up).
    void Touch(TouchPhase phase, glm::vec2 position, int finger = 0);
    // Injects a key press or release for the next frame (see Input: the key state).
    void PressKey(Key key);
    void ReleaseKey(Key key);
    // A shortcut for the next frames: the modifiers go down with the key in the next frame, and all
    // are released in the frame after it (Ctrl+Z: PressShortcut(Key::Z, {Key::Ctrl})).
    void PressShortcut(Key key, std::initializer_list<Key> modifiers = {});

    SceneObject* Find(std::string_view name, bool includeInactive = false) const;
    SceneObject* FindWithTag(std::string_view tag) const;
    std::vector<SceneObject*> FindAllWithTag(std::string_view tag) const;

    App& GetApp() { return *app_; }
    const HeadlessConfig& Config() const { return config_; }

  private:
    HeadlessConfig config_;
    std::unique_ptr<App> app_;
};

}  // namespace lf::app
