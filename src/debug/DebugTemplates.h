#pragma once
// The debug menu's templates: "Prefabs/Debug/DebugList" (a full-screen window: dimmed backdrop that takes
// the pointer, a white panel with a heading, a close button and a vertical scroll view whose content
// stacks the rows), "Prefabs/Debug/DebugListItem" (a tappable row), "Prefabs/Debug/DebugListEditableItem"
// (a row with minus and plus buttons) and "Prefabs/Debug/DebugListInputItem" (a row with a text field).
// A plain tester's look: light rows, dark ink, Noto Sans labels (the Japanese captions render with it).
namespace DebugTemplates {

// Registers the templates (safe to call more than once).
void Register();

}  // namespace DebugTemplates
