#pragma once
// The rendering step of the main loop. At every frame's render point it draws the loaded scene:
// the cameras in ascending depth (each clearing its viewport unless it clears nothing), each drawing
// its renderers sorted by (SortingGroup, SortingOrder, creation), then the screen-space overlay
// renderers. Where it draws:
//   - window mode: the SDL window (vsync), presented every frame;
//   - headless with a screenshot requested, or with offscreen output switched on: an offscreen
//     software surface of the screen's size;
//   - otherwise nowhere (the none backend: nothing is drawn).
// It adds itself to the frame systems when the first camera or renderer is created.
//
// Screenshots: `RequestScreenshot(file, frame)` writes the picture of frame `frame` (Time::FrameCount,
// the first frame is 1) as a PNG; frame 0 means the last frame drawn, written when the App ends. A
// headless screenshot is of the whole window: the board and the bars around it (Screen).

#include <memory>
#include <string>

#include "platform/app/FrameSystem.h"
#include "platform/render/RenderDevice.h"

namespace lf::render {

class RenderSystem final : public app::FrameSystem {
  public:
    RenderSystem();
    ~RenderSystem() override;

    // Adds the system when it is not there yet; returns it.
    static RenderSystem& Ensure();

    static void RequestScreenshot(const std::string& file, int frame = 0);
    // Draw offscreen in headless runs even without a screenshot (tests, benchmarks).
    static void SetOffscreenOutput(bool on);
    // True once the requested screenshot was written; false before, or when writing failed.
    static bool ScreenshotWritten();

    // Draws the scene's cameras and overlays into `device` (clears it first).
    static void RenderFrame(RenderDevice& device);

    RenderDevice* Device() const { return device_.get(); }
    // The picture a window of Screen's window size would show: the device's board, with the bars
    // around it when the window's shape is not the board's (headless screenshots).
    static std::shared_ptr<Texture> WindowPicture(RenderDevice& device);

    int Order() const override { return 1000; }
    bool PresentsWindow() const override;
    void OnRender() override;

  private:
    void WriteScreenshot();
    std::unique_ptr<RenderDevice> device_;
    bool drewFrame_ = false;
};

// Sets the resource loaders of lf::Texture ("<path>.png" under the resource folder), lf::Sprite (the
// procedural library by name, else a whole texture by path), lf::Font (the default family; "Bold" in
// the path picks the bold face) and lf::Material (a new material per path; paths naming "HsvUI" get
// the hue-shift shader). Registers the generated star sheet "Images/icon_star" as the inline sprite
// sheet "icon_star" when it exists. Safe to call more than once.
void InstallResourceLoaders();

}  // namespace lf::render
