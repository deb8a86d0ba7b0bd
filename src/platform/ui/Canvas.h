#pragma once
// Interface roots and what sits on them: the root itself (Canvas), its scaler, its raycaster, group
// alpha (CanvasGroup) and rectangular clipping (RectMask).
//
// A root canvas is an object with a Canvas and no Canvas above it. Its RectTransform covers the screen
// (CanvasSize: the output size divided by the scale factor); every renderer below it (images, labels,
// skeletal graphics, anything derived from Renderer2D) is drawn in hierarchy order (depth first, later
// siblings over earlier ones), the whole root over the world and over roots of lower SortingOrder.
//   ScreenSpaceOverlay: drawn after every camera, in screen pixels.
//   ScreenSpaceCamera:  drawn by WorldCamera, PlaneDistance in front of it, scaled to fill its view.
//                       Without a camera the root behaves as an overlay. A camera that draws only its
//                       targeted renderers (a root's own camera) gets Depth = 1 + SortingOrder, so roots
//                       with their own cameras stack by sorting order as overlays do.
// Pointer hit-testing (EventSystem.h) follows the same order from the top: overlays by descending
// SortingOrder, then camera roots by descending camera depth and SortingOrder, then the world.
#include <glm/glm.hpp>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/ui/RectTransform.h"

namespace lf {
class Camera;
}

namespace lf::ui {

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera };

class Canvas : public Component {
  public:
    RenderMode Mode = RenderMode::ScreenSpaceOverlay;
    int SortingOrder = 0;
    float PlaneDistance = 100.0f;

    void SetWorldCamera(Camera* camera);
    Camera* WorldCamera() const;
    // Camera mode with a live camera.
    bool UsesCamera() const;

    bool IsRootCanvas() const;
    Canvas* RootCanvas();
    // The root canvas above (or on) an object; nullptr outside interface roots.
    static Canvas* RootFor(const SceneObject& object);
    // Canvas units per output pixel inverse: output pixels per canvas unit (the scaler's factor, else 1).
    float ScaleFactor() const;
    glm::vec2 CanvasSize() const;
    // The renderers' sorting group for this root (world renderers use 0).
    int SortingGroupValue() const;
    // The world point (on the root's plane) under a screen point (pixels, origin bottom-left).
    glm::vec3 ScreenToWorld(glm::vec2 screen) const;
    glm::vec2 WorldToScreen(const glm::vec3& world) const;

    // Places and scales the root for the current output size and camera.
    void UpdateRoot();

    // Every live root or nested canvas, in creation order.
    static const std::vector<Canvas*>& All();
    // Root canvases from the top of the drawing order down (the hit-testing order).
    static std::vector<Canvas*> RootsTopDown();

    void OnCreate() override;
    void OnDestroy() override;
    ~Canvas() override;

  private:
    Handle<Camera> camera_;
    bool hasCamera_ = false;
};

enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

// Scales a root canvas with the screen: with ScaleWithScreenSize and Expand the whole reference
// resolution stays visible (factor = the smaller of width / reference width and height / reference
// height); Shrink takes the larger; MatchWidthOrHeight blends the two logarithmically by Match.
class CanvasScaler : public Component {
  public:
    ScaleMode UiScaleMode = ScaleMode::ConstantPixelSize;
    glm::vec2 ReferenceResolution{800, 600};
    ScreenMatchMode MatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float Match = 0;
    float ConstantScaleFactor = 1;

    float ScaleFactorFor(glm::vec2 screen) const;
};

// Marks a root canvas as hit-tested by pointers. A root without one is never hit.
class GraphicRaycaster : public Component {
  public:
    bool IgnoreReversedGraphics = true;
};

// Multiplies the alpha of everything below it; with BlocksRaycasts false its graphics are not hit, with
// Interactable false the buttons below it are not interactable.
class CanvasGroup : public Component {
  public:
    float Alpha = 1.0f;
    bool Interactable = true;
    bool BlocksRaycasts = true;
    bool IgnoreParentGroups = false;

    // Product of the alphas from `object` up to the root (IgnoreParentGroups stops the walk).
    static float EffectiveAlpha(const SceneObject& object);
    static bool EffectiveInteractable(const SceneObject& object);
    static bool EffectiveBlocksRaycasts(const SceneObject& object);
};

// Clips everything below it to its rectangle (drawing and hit-testing).
class RectMask : public Component {
  public:
    // The intersection of the masks' rectangles above `object` in screen pixels; false when none.
    static bool ScreenClip(const SceneObject& object, Rect& screenRect);
    // Whether a screen point passes every mask above `object`.
    static bool PassesMasks(const SceneObject& object, glm::vec2 screen);
};

}  // namespace lf::ui
