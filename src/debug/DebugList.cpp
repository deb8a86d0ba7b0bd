/*
 * Builds the rows of a debug window from templates and connects their controls to the caller's
 * actions. NewRow is the shared step: it creates the row under the scroll content, and the Add
 * methods then find the row's component, fill it and attach listeners. They return nullptr when
 * the content, the template or the component is missing, so the result has to be tested before
 * use. Rows and FindRow read the content's children back, so no separate row list has to be kept
 * in step.
 */
#include "debug/DebugList.h"

#include <utility>

#include "debug/DebugListEditableItem.h"
#include "debug/DebugListInputItem.h"
#include "debug/DebugListItem.h"
#include "debug/DebugMenuRoot.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputField.h"
#include "platform/ui/ScrollRect.h"
#include "ui/popup/PopupHooks.h"
#include "util/ResourcesData.h"
#include "util/TQAdvancedDebugLog.h"
#include "util/TQResourceCommon.h"

void DebugList::OnFirstActivate() {
    if (lf::ui::Button* close = BtnClose.Get()) {
        // The listener holds a handle and resolves it at tap time; if the window no longer exists,
        // the tap only plays its sound.
        close->OnClick.AddListener([h = lf::Handle<DebugList>(this)] {
            PopupHooks::SE(ResourcesData::SeTap);
            if (DebugList* self = h.Get()) self->Close();
        });
    }
}

void DebugList::Close() {
    if (OnClose) {
        // The action may destroy this window; keep it alive while it runs.
        auto action = OnClose;
        // The local copy is called because destroying the window would also destroy OnClose in the
        // middle of its own call. Nothing after the call touches this object.
        action();
        return;
    }
    // Reached only without OnClose. An action that is set has to remove the window itself if it is
    // to disappear.
    lf::SceneObject::Destroy(&Object());
}

void DebugList::SetHeading(const std::string& Text) {
    if (lf::ui::Label* h = Heading.Get()) h->SetText(Text);
}

lf::SceneObject* DebugList::NewRow(const std::string& TemplatePath) {
    lf::ui::ScrollRect* scroll = ScrollView.Get();
    lf::ui::RectTransform* content = scroll ? scroll->Content() : nullptr;
    if (!content) {
        TQAdvancedDebugLog::LogWarning("debug list: no scroll content for " + TemplatePath);
        return nullptr;
    }
    auto t = TQResourceCommon::LoadTemplate(TemplatePath, true);
    if (!t) {
        TQAdvancedDebugLog::LogWarning("debug list: missing template " + TemplatePath);
        return nullptr;
    }
    // Making the row a child of the content is all the registration it needs; Rows finds it there.
    return t->Instantiate(&content->Object());
}

lf::ui::Label* DebugList::AddItem(const std::string& Title, std::function<void()> OnTapList) {
    lf::SceneObject* row = NewRow(DebugMenuRoot::DebugListItemTemplatePath);
    DebugListItem* item = row ? row->GetComponent<DebugListItem>() : nullptr;
    if (!item) return nullptr;
    lf::ui::Label* title = item->Title.Get();
    if (title) title->SetText(Title);
    // A row without a button still shows its title but takes no taps.
    if (lf::ui::Button* b = item->Button.Get()) {
        b->OnClick.AddListener([action = std::move(OnTapList)] {
            PopupHooks::SE(ResourcesData::SeTap);
            if (action) action();
        });
    }
    // This is null when the row has no title label, even though the row itself was added.
    return title;
}

lf::ui::Label* DebugList::AddEditableItem(const std::string& Title, LabelAction OnTapPlus,
                                          LabelAction OnTapMinus) {
    lf::SceneObject* row = NewRow(DebugMenuRoot::DebugListEditableItemTemplatePath);
    DebugListEditableItem* item = row ? row->GetComponent<DebugListEditableItem>() : nullptr;
    if (!item) return nullptr;
    lf::ui::Label* title = item->Title.Get();
    if (title) title->SetText(Title);
    // Shared by both buttons. The label travels as a handle and is resolved at each tap, and the
    // action is skipped once the label is gone, since it receives a reference.
    auto wire = [](lf::ui::Button* b, lf::Handle<lf::ui::Label> label, LabelAction action) {
        if (!b) return;
        b->OnClick.AddListener([label, action = std::move(action)] {
            PopupHooks::SE(ResourcesData::SeTap);
            lf::ui::Label* l = label.Get();
            if (action && l) action(*l);
        });
    };
    wire(item->Plus.Get(), item->Title, std::move(OnTapPlus));
    wire(item->Minus.Get(), item->Title, std::move(OnTapMinus));
    return title;
}

lf::ui::InputField* DebugList::AddInputItem(const std::string& DefaultValue, TextAction OnChangedValue,
                                            TextAction OnEndEdit) {
    lf::SceneObject* row = NewRow(DebugMenuRoot::DebugListInputItemTemplatePath);
    DebugListInputItem* item = row ? row->GetComponent<DebugListInputItem>() : nullptr;
    lf::ui::InputField* field = item ? item->Field.Get() : nullptr;
    if (!field) return nullptr;
    // The text is set before the listeners are attached, so filling in DefaultValue does not reach
    // OnChangedValue.
    field->SetText(DefaultValue);
    field->OnValueChanged.AddListener([action = std::move(OnChangedValue)](const std::string& text) {
        if (action) action(text);
    });
    field->OnEndEdit.AddListener([action = std::move(OnEndEdit)](const std::string& text) {
        if (action) action(text);
    });
    return field;
}

std::vector<lf::SceneObject*> DebugList::Rows() const {
    std::vector<lf::SceneObject*> out;
    lf::ui::ScrollRect* scroll = ScrollView.Get();
    lf::ui::RectTransform* content = scroll ? scroll->Content() : nullptr;
    if (!content) return out;
    // A row being destroyed can still be among the children, so such rows are filtered out.
    for (int i = 0; i < content->Object().ChildCount(); ++i)
        if (lf::SceneObject* c = content->Object().GetChild(i); c && !c->IsDestroying()) out.push_back(c);
    return out;
}

lf::SceneObject* DebugList::FindRow(const std::string& Prefix) const {
    for (lf::SceneObject* row : Rows()) {
        // Input rows have neither component looked up below, so their title stays null and they
        // are never matched.
        lf::ui::Label* title = nullptr;
        if (auto* item = row->GetComponent<DebugListItem>()) title = item->Title.Get();
        if (auto* item = row->GetComponent<DebugListEditableItem>()) title = item->Title.Get();
        // Searching backwards from position 0 tests the start of the title only: "Time" matches
        // "Time: 12" but not "Game Time". An empty prefix matches the first row that has a title.
        if (title && title->GetText().rfind(Prefix, 0) == 0) return row;
    }
    return nullptr;
}
