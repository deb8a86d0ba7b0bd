#pragma once
// Hue shift of an interface image: every frame `hue` (degrees) is written to the "_Hue" of the image's
// material, a "Custom/HsvUI" material created for the image unless its own material already has "_Hue".
#include <memory>

#include "platform/scene/Component.h"

namespace lf {
class Material;
namespace ui {
class Image;
}
}  // namespace lf

class UIHue : public lf::Component {
  public:
    lf::ui::Image* img = nullptr;  // the image on the same object, found on first use
    float hue = 0;

    // hue = (hue + val) mod 360, the remainder keeping the sign of the sum.
    void ChangeHue(float val);
    // The material written to (created on first use).
    lf::Material* HueMaterial();

    void OnFrame() override;

  private:
    std::shared_ptr<lf::Material> material_;
};
