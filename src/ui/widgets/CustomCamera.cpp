/*
 * Adjusts the main camera's size once, at creation, from the screen's aspect ratio.
 */
#include "ui/widgets/CustomCamera.h"

#include "platform/app/Screen.h"
#include "platform/render/Camera.h"

float CustomCamera::Factor(float width, float height) {
    if (!(width > 0) || !(height > 0)) return 0;
    // A 500 x 1000 screen gives 0.5633803 / 0.5, about 1.127, so size 5 becomes about 5.63.
    return 1.0f / ((width / height) / DESIGN_ASPECT);
}

void CustomCamera::OnCreate() {
    float f = Factor(static_cast<float>(lf::Screen::Width()), static_cast<float>(lf::Screen::Height()));
    if (f < 1.0f) return;
    if (lf::Camera* cam = lf::Camera::Main()) cam->OrthographicSize *= f;
}
