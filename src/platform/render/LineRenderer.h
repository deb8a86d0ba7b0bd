#pragma once
// A drawn line: a polyline of positions (in world space, or in the object's own space), a width
// and colour running from start to end, and a material. Drawn as a round-capped, round-jointed
// stroke; with the material keyword "_EMISSION" an additive halo in "_EmissionColor" glows around it.
// Widths are world units and do not follow the object's scale.

#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "platform/render/Renderer2D.h"

namespace lf {

class LineRenderer : public Renderer2D {
  public:
    bool UseWorldSpace = true;
    float StartWidth = 0.1f, EndWidth = 0.1f;
    Color StartColor = Color::White(), EndColor = Color::White();

    int PositionCount() const { return static_cast<int>(positions_.size()); }
    // Grows with copies of the last position (or the origin), or cuts the list.
    void SetPositionCount(int count);
    void SetPosition(int index, const glm::vec3& p);  // ignored outside 0..count-1
    glm::vec3 GetPosition(int index) const;
    void SetPositions(std::vector<glm::vec3> positions) { positions_ = std::move(positions); }
    const std::vector<glm::vec3>& Positions() const { return positions_; }

    void SetSharedMaterial(std::shared_ptr<Material> material) {
        material_ = std::move(material);
        ownMaterial_ = false;
    }
    const std::shared_ptr<Material>& SharedMaterial() const { return material_; }
    // This renderer's own material (a copy of the shared one, made on first use).
    Material& GetMaterial();

    // World positions as drawn.
    std::vector<glm::vec2> WorldPoints() const;

    void Draw(render::DrawContext& ctx) override;

  private:
    std::vector<glm::vec3> positions_;
    std::shared_ptr<Material> material_;
    bool ownMaterial_ = false;
};

}  // namespace lf
