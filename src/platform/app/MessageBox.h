#pragma once
// A plain system message box with an OK button, for what must be said before (or instead of) the game's
// own window: it blocks until dismissed. False when none could be shown (no display, say).
#include <string>

namespace lf::app {

bool ShowMessageBox(const std::string& Title, const std::string& Text);

}  // namespace lf::app
