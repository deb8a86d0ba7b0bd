#pragma once
// An orthographic 2D camera: it looks down +z at the x/y plane from its object's position (rotation is
// ignored). `OrthographicSize` is half the visible height in world units; the visible width follows
// the aspect of its viewport on the screen. Cameras draw in ascending `Depth`; each first clears its
// viewport (solid colour) or not (`ClearFlags::Nothing`, drawing over what is there).
//
// What a camera draws: every enabled 2D renderer whose object layer is in `CullingMask` and that names
// no target camera, plus the renderers that name this camera (`Renderer2D::SetTargetCamera`). A camera
// with `DrawsOnlyTargeted` set draws only the latter: that is how an interface root gets a camera of
// its own (a popup's camera draws its own root and not the world again).
//
// Screen space is pixels with the origin at the bottom-left corner, y up (as Screen and input use).

#include <glm/glm.hpp>
#include <vector>

#include "platform/render/Color.h"
#include "platform/scene/Component.h"

namespace lf {

enum class CameraClearFlags { SolidColor, Nothing };

struct ViewportRect {
    float X = 0, Y = 0, Width = 1, Height = 1;  // normalised to the screen, from the bottom-left
};

class Camera : public Component {
  public:
    float OrthographicSize = 5.0f;
    CameraClearFlags ClearFlags = CameraClearFlags::SolidColor;
    Color BackgroundColor = Color(0.19f, 0.30f, 0.47f, 1);
    float Depth = 0;
    unsigned CullingMask = ~0u;
    bool DrawsOnlyTargeted = false;
    ViewportRect Viewport;
    // Marks the scene's main camera (the first enabled one marked wins; else the enabled camera of lowest
    // depth).
    bool IsMainCamera = false;
    float NearClip = 0.3f, FarClip = 1000.0f;

    // The main camera of the loaded scene, or nullptr.
    static Camera* Main();
    // Every live camera, enabled or not, in creation order.
    static const std::vector<Camera*>& AllCameras();

    // Screen size in pixels this camera uses: Screen::Width/Height unless overridden (tests, offscreen
    // output).
    static void SetOutputSizeOverride(int width, int height);  // 0, 0 clears
    static glm::ivec2 OutputSize();

    // World units per screen pixel and back.
    float PixelsPerUnit() const;
    // World x/y extent of the view (full width and height).
    glm::vec2 ViewSize() const;
    // World point → screen pixels (z keeps the distance in front of the camera).
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    // Screen pixels (z = distance in front of the camera) → world point on that plane.
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
    glm::vec2 ScreenToWorldPoint(const glm::vec2& screen) const;
    glm::vec2 ScreenToViewportPoint(const glm::vec2& screen) const;

    // Output pixels (top-left origin, y down) of a world point, as the backends draw.
    glm::vec2 WorldToOutput(const glm::vec2& world) const;
    // The viewport in output pixels (top-left origin).
    void OutputViewport(int& x, int& y, int& w, int& h) const;

    Camera();
    ~Camera() override;
};

}  // namespace lf
