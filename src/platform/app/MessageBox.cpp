/*
 * Shows one SDL information box; a null parent ties it to no window.
 */
#include "platform/app/MessageBox.h"

#include <SDL.h>

namespace lf::app {

bool ShowMessageBox(const std::string& Title, const std::string& Text) {
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, Title.c_str(), Text.c_str(), nullptr) == 0;
}

}  // namespace lf::app
