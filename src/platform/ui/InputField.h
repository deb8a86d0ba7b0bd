#pragma once
// A one-line text input: a click focuses it (and unfocuses any other); typed text (SendText, which the
// window's input layer calls with its text events) is appended up to CharacterLimit characters (0: no
// limit) with line breaks dropped; SendKey handles Backspace (removes the last character), Return (ends
// editing: OnEndEdit) and Escape (ends editing, restoring the text from before). The label shows the text
// (with a caret while focused), or the placeholder label is shown while the text is empty.
#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UiEvent.h"

namespace lf::ui {

class Label;

enum class EditKey { Backspace, Return, Escape };

class InputField : public Component, public IPointerClickHandler {
  public:
    int CharacterLimit = 0;
    bool Interactable = true;
    UiEvent<const std::string&> OnValueChanged;
    UiEvent<const std::string&> OnEndEdit;

    void SetTextComponent(Label* label);
    void SetPlaceholder(Label* label);
    const std::string& GetText() const { return text_; }
    void SetText(std::string text);
    bool IsFocused() const;
    void ActivateInputField();
    void DeactivateInputField();

    static InputField* Focused();
    static void SendText(const std::string& utf8);
    static void SendKey(EditKey key);

    void OnPointerClick(PointerEventData& e) override;
    void OnCreate() override;
    void OnLateFrame() override;
    void OnDisable() override;

  private:
    void Insert(const std::string& utf8);
    void Refresh();
    Handle<Label> label_;
    Handle<Label> placeholder_;
    std::string text_;
    std::string before_;
};

}  // namespace lf::ui
