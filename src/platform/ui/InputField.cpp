/*
 * Keeps the text of one-line inputs and routes typed text and keys to whichever field has focus.
 * Focus is a single shared handle, so at most one field has it. Edits go to text_, and Refresh
 * then copies the result to the label and placeholder.
 */
#include "platform/ui/InputField.h"

#include "platform/scene/SceneObject.h"
#include "platform/ui/Graphic.h"

namespace lf::ui {

namespace {
// A handle rather than a raw pointer; callers check the result for null before using it.
Handle<InputField>& FocusHandle() {
    static Handle<InputField> h;
    return h;
}

std::size_t CodePoints(const std::string& s) {
    std::size_t n = 0;
    // UTF-8 continuation bytes look like 10xxxxxx; counting the others counts characters.
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}
}  // namespace

void InputField::OnCreate() {
    EnsureRect(Object());
}

void InputField::SetTextComponent(Label* label) {
    label_ = Handle<Label>(label);
    Refresh();
}
void InputField::SetPlaceholder(Label* label) {
    placeholder_ = Handle<Label>(label);
    Refresh();
}

void InputField::SetText(std::string text) {
    std::string clean;
    for (char c : text)
        if (c != '\n' && c != '\r') clean.push_back(c);
    text_.clear();
    // Going through Insert applies CharacterLimit here too.
    Insert(clean);
}

bool InputField::IsFocused() const {
    return FocusHandle().Get() == this;
}

InputField* InputField::Focused() {
    return FocusHandle().Get();
}

void InputField::ActivateInputField() {
    if (!Interactable || !IsActiveAndEnabled()) return;
    // The other field finishes first, so its OnEndEdit handlers run before this one takes focus.
    if (InputField* other = Focused(); other && other != this) other->DeactivateInputField();
    FocusHandle() = Handle<InputField>(this);
    before_ = text_;
    Refresh();
}

void InputField::DeactivateInputField() {
    if (!IsFocused()) return;
    // Focus is released before the event, so a handler already sees this field as unfocused and
    // may focus another.
    FocusHandle().Reset();
    Refresh();
    OnEndEdit.Invoke(text_);
}

void InputField::OnPointerClick(PointerEventData&) {
    ActivateInputField();
}

void InputField::OnDisable() {
    if (IsFocused()) FocusHandle().Reset();
}

void InputField::Insert(const std::string& utf8) {
    std::string old = text_;
    std::size_t count = CodePoints(text_);
    std::size_t i = 0;
    while (i < utf8.size()) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        // The lead byte gives the sequence length: 0xE2 shifted right by 4 is 14, so 3 bytes. The
        // limit is thus tested per character and never splits one.
        std::size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
        if (i + len > utf8.size()) break;  // a cut sequence is dropped
        if (c == '\n' || c == '\r') {
            i += 1;
            continue;
        }
        if (CharacterLimit > 0 && count >= static_cast<std::size_t>(CharacterLimit)) break;
        text_.append(utf8, i, len);
        ++count;
        i += len;
    }
    Refresh();
    if (text_ != old) OnValueChanged.Invoke(text_);
}

void InputField::SendText(const std::string& utf8) {
    if (InputField* f = Focused()) f->Insert(utf8);
}

void InputField::SendKey(EditKey key) {
    InputField* f = Focused();
    if (!f) return;
    switch (key) {
        case EditKey::Backspace:
            if (!f->text_.empty()) {
                // Steps back over continuation bytes to the lead byte: for C3 A9 both bytes are
                // erased.
                std::size_t i = f->text_.size() - 1;
                while (i > 0 && (static_cast<unsigned char>(f->text_[i]) & 0xC0) == 0x80) --i;
                f->text_.erase(i);
                f->Refresh();
                f->OnValueChanged.Invoke(f->text_);
            }
            break;
        case EditKey::Return:
            f->DeactivateInputField();
            break;
        case EditKey::Escape:
            // Restored before deactivation, so OnEndEdit receives the old text.
            f->text_ = f->before_;
            f->DeactivateInputField();
            break;
    }
}

void InputField::OnLateFrame() {
    Refresh();
}

void InputField::Refresh() {
    // The caret is added only to the label's copy; text_ never contains it.
    if (Label* l = label_.Get()) l->SetText(IsFocused() ? text_ + "|" : text_);
    if (Label* p = placeholder_.Get()) p->Object().SetActive(text_.empty() && !IsFocused());
}

}  // namespace lf::ui
