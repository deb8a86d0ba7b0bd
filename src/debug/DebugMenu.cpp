/*
 * Destroys its own scene object on first activation, children included.
 */
#include "debug/DebugMenu.h"

#include "platform/scene/SceneObject.h"

void DebugMenu::OnFirstActivate() {
    lf::SceneObject::Destroy(&Object());
}
