#pragma once
// `linefuse-editor --make-hints TARGET [SOLUTION]`: replaces the hint drawings of stage documents by
// straight Line hints along their recorded solutions (HintsFromSolution), the line thickness being the
// content folder's "line_width" (0.1 outside a content folder), and saves each document as the editor
// saves it (refusing a document the game would reject). On a stage about timing (a moving block, a hook
// or a belt) the hints also carry when to draw (HintsFromSolution::FromSolutionText with the document).
//
// TARGET is a stage document (its solution: SOLUTION, or ../solutions/<same name> beside its folder) or a
// folder: a content folder (its stages/ and solutions/) or a stages folder (with ../solutions); then every
// stage with a solution is done and the others are left alone.
//
// Exit codes: 0 done; 1 a stage without a solution (single file), a solution that cannot be read or draws
// no line, or a refused save (the document is then untouched); 2 a bad command line or a stage document
// that cannot be opened.
#include <string>

namespace editor {

int MakeHintsCommand(const std::string& Target, const std::string& Solution);

}  // namespace editor
