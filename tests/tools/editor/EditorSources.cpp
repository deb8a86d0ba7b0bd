// The editor's model is part of the editor program, not of a library: compile it into the tests too.
#include "editor/EditorModel.cpp"   // NOLINT(bugprone-suspicious-include)
#include "editor/EditorScene.cpp"   // NOLINT(bugprone-suspicious-include)
#include "editor/MakeHints.cpp"     // NOLINT(bugprone-suspicious-include)
#include "editor/StageCheck.cpp"    // NOLINT(bugprone-suspicious-include)
#include "editor/StageContext.cpp"  // NOLINT(bugprone-suspicious-include)
