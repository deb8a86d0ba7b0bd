/*
 * Pushes the current hue into the image's material each frame, finding image and material lazily.
 */
#include "ui/widgets/UIHue.h"

#include <cmath>

#include "platform/render/Material.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Graphic.h"

void UIHue::ChangeHue(float val) {
    // 350 + 20 gives 10, while -10 - 355 gives -5.
    hue = std::fmod(hue + val, 360.0f);
}

lf::Material* UIHue::HueMaterial() {
    if (!img) img = GetComponent<lf::ui::Image>();
    if (!img) return nullptr;
    // Chosen once and then kept; a material set on the image later is not picked up.
    if (!material_) {
        const auto& own = img->GetMaterial();
        if (own && own->HasFloat("_Hue")) {
            material_ = own;
        } else {
            material_ = lf::Material::Create("Custom/HsvUI");
            img->SetMaterial(material_);
        }
    }
    return material_.get();
}

void UIHue::OnFrame() {
    if (lf::Material* m = HueMaterial()) m->SetFloat("_Hue", hue);
}
