#pragma once
// One object listed in a stage document (a piece, a gimmick or a hint drawing): its kind number within
// its list, placement, colour, kind-specific parameters and tag. The stage reader produces it, the
// stage builder consumes it.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/render/Color.h"

class ObjectVO {
  public:
    std::int32_t Id = 0;
    glm::vec3 Position{0.0f};
    glm::vec3 Rotation{0.0f};  // Euler angles, degrees
    glm::vec3 Scale{0.0f};
    lf::Color Color;  // r, g, b, a in 0..1
    std::vector<float> Parameter;
    std::string Tag;

    ObjectVO() = default;
    ObjectVO(std::int32_t id, float px, float py, float pz, float rx, float ry, float rz, float sx, float sy,
             float sz, float r, float g, float b, float a, std::vector<float> parameter, std::string tag)
        : Id(id),
          Position(px, py, pz),
          Rotation(rx, ry, rz),
          Scale(sx, sy, sz),
          Color(r, g, b, a),
          Parameter(std::move(parameter)),
          Tag(std::move(tag)) {}
};
