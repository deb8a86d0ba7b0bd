/*
 * Turns the gear in proportion to frame time: Speed 0.5 and a 0.02 s frame give 3.6 degrees.
 */
#include "game/gimmicks/GearObject.h"

#include "platform/app/Time.h"
#include "platform/scene/Transform.h"

void GearObject::OnFrame() {
    GetTransform().Rotate(glm::vec3(0.0f, 0.0f, 360.0f * lf::Time::DeltaTime() * Speed), true);
}
