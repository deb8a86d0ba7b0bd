/*
 * Draws a stored polyline as triangles. Draw flattens the positions to 2D world points, converts
 * them to output pixels and drops points that lie too close together, then hands them to
 * TessellateLine. An emissive material first gets a wide additive halo, and the stroke is drawn
 * over it. The material may be shared with other lines until GetMaterial swaps in a private copy.
 */
#include "platform/render/LineRenderer.h"

#include <algorithm>

#include "platform/render/LineMesh.h"
#include "platform/render/Material.h"
#include "platform/scene/SceneObject.h"

namespace lf {

void LineRenderer::SetPositionCount(int count) {
    count = std::max(0, count);
    // The fill is copied before the resize, so growing from 2 points to 4 repeats the last one
    // twice. Those zero-length segments add nothing, since the tessellator skips consecutive
    // duplicates.
    glm::vec3 fill = positions_.empty() ? glm::vec3(0) : positions_.back();
    positions_.resize(static_cast<std::size_t>(count), fill);
}

void LineRenderer::SetPosition(int index, const glm::vec3& p) {
    if (index < 0 || index >= PositionCount()) return;
    positions_[static_cast<std::size_t>(index)] = p;
}

glm::vec3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= PositionCount()) return glm::vec3(0);
    return positions_[static_cast<std::size_t>(index)];
}

Material& LineRenderer::GetMaterial() {
    // Only the first call clones; later calls return the same copy until SetSharedMaterial clears
    // the flag. From then on SharedMaterial() also returns the private copy.
    if (!ownMaterial_) {
        material_ = material_ ? material_->Clone() : Material::Create("Sprites/Default");
        ownMaterial_ = true;
    }
    return *material_;
}

std::vector<glm::vec2> LineRenderer::WorldPoints() const {
    std::vector<glm::vec2> pts;
    pts.reserve(positions_.size());
    if (UseWorldSpace) {
        for (const glm::vec3& p : positions_) pts.emplace_back(p.x, p.y);
    } else {
        glm::mat4 m = GetTransform().WorldMatrix();
        for (const glm::vec3& p : positions_) {
            glm::vec4 w = m * glm::vec4(p, 1);
            pts.emplace_back(w.x, w.y);
        }
    }
    return pts;
}

void LineRenderer::Draw(render::DrawContext& ctx) {
    if (!ctx.Device || positions_.size() < 2) return;
    std::vector<glm::vec2> pts = WorldPoints();
    // In output pixels. Points closer than `spacing` to the last kept one add triangles but nothing visible
    // (the last point is always kept); the soft halo needs even fewer.
    for (glm::vec2& p : pts) p = ctx.ToOutput(p);
    auto thin = [](const std::vector<glm::vec2>& in, float spacing) {
        std::vector<glm::vec2> kept;
        kept.reserve(in.size());
        for (std::size_t i = 0; i < in.size(); ++i) {
            // The distance runs from the last kept point, not the previous one, so small steps add
            // up. With spacing 3, points at x = 0, 1, 2, 3, 4 leave 0, 3 and 4.
            if (!kept.empty() && i + 1 < in.size()) {
                glm::vec2 d = in[i] - kept.back();
                if (d.x * d.x + d.y * d.y < spacing * spacing) continue;
            }
            kept.push_back(in[i]);
        }
        return kept;
    };
    float ppu = ctx.PixelsPerUnit;
    render::LineMesh mesh;
    if (material_ && material_->IsKeywordEnabled("_EMISSION")) {
        Color glow = material_->GetColor("_EmissionColor", StartColor);
        render::LineStyle halo;
        // Sizes are in pixels here: a 0.1 unit line at 100 pixels per unit gives w = 10, a halo
        // core 15 wide and a fading band of 14 on each side.
        float w = std::max(StartWidth, EndWidth) * ppu;
        halo.StartWidth = StartWidth * ppu * 1.5f;
        halo.EndWidth = EndWidth * ppu * 1.5f;
        halo.StartColor = halo.EndColor = glow.WithAlpha(std::clamp(glow.a, 0.0f, 1.0f) * 0.45f);
        halo.Feather = std::max(3.0f, w * 1.4f);
        halo.MaxChordError = 0.6f;
        if (render::TessellateLine(thin(pts, 6.0f), halo, mesh) == render::LineResult::Ok)
            ctx.Device->DrawTriangles(nullptr, mesh.Vertices, mesh.Indices, render::BlendMode::Additive);
        // TessellateLine appends, so without this the stroke's draw would repeat the halo's
        // triangles with normal blending.
        mesh.Clear();
    }
    render::LineStyle style;
    style.StartWidth = StartWidth * ppu;
    style.EndWidth = EndWidth * ppu;
    style.StartColor = StartColor;
    style.EndColor = EndColor;
    style.Feather = 1.0f;
    style.MaxChordError = 0.35f;
    if (render::TessellateLine(thin(pts, 3.0f), style, mesh) == render::LineResult::Ok)
        ctx.Device->DrawTriangles(nullptr, mesh.Vertices, mesh.Indices);
}

}  // namespace lf
