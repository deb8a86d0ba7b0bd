#pragma once
// Thick polylines as triangles: one quad per segment, a round wedge on the outer side of every
// joint and a half disc at each end, so a stroke looks drawn with a round pen. An optional feather
// adds an outer band fading to transparent, which stands in for anti-aliasing and makes glow halos.

#include <glm/vec2.hpp>
#include <span>
#include <vector>

#include "platform/render/Color.h"
#include "platform/render/RenderDevice.h"

namespace lf::render {

struct LineStyle {
    float StartWidth = 1, EndWidth = 1;  // full widths, in the units of the points
    Color StartColor = Color::White(), EndColor = Color::White();
    float Feather = 0;            // width of the fading outer band, same units
    float MaxChordError = 0.25f;  // how closely arcs follow the circle, same units
};

struct LineMesh {
    std::vector<Vertex> Vertices;
    std::vector<int> Indices;
    void Clear() {
        Vertices.clear();
        Indices.clear();
    }
};

enum class LineResult { Ok, Empty, Rejected };

// Appends the mesh of `points` to `out`. Fewer than two distinct points draw nothing (Empty);
// a point that is NaN or infinite, or a width that is not finite, rejects the whole line (Rejected,
// nothing appended, logged). Consecutive duplicates are skipped.
LineResult TessellateLine(std::span<const glm::vec2> points, const LineStyle& style, LineMesh& out);

}  // namespace lf::render
