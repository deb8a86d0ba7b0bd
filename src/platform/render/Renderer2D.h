#pragma once
// The base of everything a camera draws (sprites, lines, text, and the interface toolkit's images and
// labels). Renderers are drawn per camera in ascending (SortingGroup, SortingOrder), ties in creation
// order. World renderers keep SortingGroup 0; an interface root gives its renderers a higher group so
// the whole root draws over the world and over roots of lower order.
//
// `ScreenSpaceOverlay` renderers are drawn after every camera, in screen pixels (origin bottom-left,
// y up: the object's world position is read as pixels), sorted the same way: the overlay mode of an
// interface root.

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "platform/render/Color.h"
#include "platform/render/RenderDevice.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace lf {

class Camera;
class Sprite;
class Material;

namespace render {

// How the renderers reach the output while one camera (or the overlay pass) draws.
struct DrawContext {
    RenderDevice* Device = nullptr;
    const Camera* Cam = nullptr;  // none in the overlay pass
    float PixelsPerUnit = 1;      // output pixels per world unit
    glm::vec2 CameraPos{0};       // world point at the viewport centre
    glm::vec2 ViewportCentre{0};  // output pixels (y down)

    glm::vec2 ToOutput(glm::vec2 world) const {
        return {ViewportCentre.x + (world.x - CameraPos.x) * PixelsPerUnit,
                ViewportCentre.y - (world.y - CameraPos.y) * PixelsPerUnit};
    }
};

enum class SpriteDrawMode { Simple, Sliced, Tiled };

struct SpriteDraw {
    const Sprite* S = nullptr;
    glm::mat4 World{1.0f};
    Color Tint = Color::White();
    SpriteDrawMode Mode = SpriteDrawMode::Simple;
    glm::vec2 Size{1, 1};  // local units, for sliced and tiled drawing
    bool FlipX = false, FlipY = false;
    const Material* Mat = nullptr;  // "Custom/HsvUI" shifts the hue by "_Hue"
};

// Draws a sprite as its object's renderer would; the interface toolkit draws its images with it too.
void DrawSprite(DrawContext& ctx, const SpriteDraw& d);
// Local-space rectangles (x, y, w, h) and texel rectangles of the pieces a sliced or tiled sprite is
// cut into (for tests and hit boxes).
struct SpritePiece {
    glm::vec4 Local;   // x, y, w, h in local units, relative to the pivot
    glm::vec4 Texels;  // x, y, w, h in texels of the sprite rect, from its bottom-left
};
std::vector<SpritePiece> SpritePieces(const Sprite& s, SpriteDrawMode mode, glm::vec2 size);

}  // namespace render

class Renderer2D : public Component {
  public:
    Renderer2D();
    ~Renderer2D() override;

    int SortingOrder = 0;
    int SortingGroup = 0;
    bool ScreenSpaceOverlay = false;

    // With a target camera only that camera draws this renderer.
    void SetTargetCamera(Camera* camera);
    Camera* TargetCamera() const { return target_.Get(); }
    bool HasTargetCamera() const { return hasTarget_; }

    std::uint64_t Sequence() const { return sequence_; }
    virtual void Draw(render::DrawContext& ctx) = 0;

    // Every live renderer, in creation order.
    static const std::vector<Renderer2D*>& All();

  private:
    Handle<Camera> target_;
    bool hasTarget_ = false;
    std::uint64_t sequence_;
};

}  // namespace lf
