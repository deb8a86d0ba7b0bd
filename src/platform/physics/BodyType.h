#pragma once
// How a 2D body moves: under forces and gravity (Dynamic), only by the velocity code gives it (Kinematic),
// or not at all (Static). Switchable at run time through Rigidbody2D::SetBodyType.
namespace lf::physics {

enum class BodyType { Dynamic, Kinematic, Static };

}  // namespace lf::physics
