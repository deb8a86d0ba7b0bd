/*
 * Lets the bar turn from first activation on, and does nothing without a Rigidbody2D.
 */
#include "game/gimmicks/SeesawObject.h"

#include "platform/physics/Rigidbody2D.h"

void SeesawObject::OnFirstActivate() {
    if (auto* body = GetComponent<lf::physics::Rigidbody2D>()) body->SetFreezeRotation(false);
}
