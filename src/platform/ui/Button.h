#pragma once
// A button: a click on its object (press and release over it, without dragging away) invokes OnClick's
// listeners in the order they were added, while it is interactable (Interactable and no CanvasGroup above
// it switched off). OnPress and OnRelease follow the pointer's press and release on it. The target graphic
// (the first Graphic on its object unless set) is tinted by the colour of its state: normal,
// highlighted (pointer over it), pressed, disabled.
#include "platform/render/Color.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UiEvent.h"

namespace lf::ui {

class Graphic;

struct ColorBlock {
    Color NormalColor = Color::White();
    Color HighlightedColor = Color(0.96f, 0.96f, 0.96f, 1);
    Color PressedColor = Color(0.78f, 0.78f, 0.78f, 1);
    Color DisabledColor = Color(0.78f, 0.78f, 0.78f, 0.5f);
    float ColorMultiplier = 1.0f;
};

enum class SelectionState { Normal, Highlighted, Pressed, Disabled };

class Button : public Component,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public IPointerClickHandler,
               public IPointerEnterHandler,
               public IPointerExitHandler {
  public:
    bool Interactable = true;
    ColorBlock Colors;
    UiEvent<> OnClick;
    UiEvent<> OnPress;
    UiEvent<> OnRelease;

    void SetTargetGraphic(Graphic* g);
    Graphic* TargetGraphic() const;
    bool IsInteractable() const;
    SelectionState State() const;

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerClick(PointerEventData& e) override;
    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;
    void OnCreate() override;
    void OnFrame() override;
    void OnLateFrame() override;
    void OnDisable() override;

  private:
    void ApplyTint();
    Handle<Graphic> target_;
    bool hasTarget_ = false;
    bool pressed_ = false;
    bool hovered_ = false;
};

}  // namespace lf::ui
