#pragma once
// The application's private files folder (where the database and the copied key store live):
// lf::io::Paths::DataDir(), i.e. $XDG_DATA_HOME/linefuse, else ~/.local/share/linefuse, or the folder
// given with the game's --data-dir (lf::io::Paths::SetDataDir). The folder is created when missing and
// returned as a canonical absolute path. When it cannot be created the result is empty and the caller
// falls back to its own path; nothing is thrown.
#include <string>

struct TQAndroidPath {
    static std::string GetInternalFilePath();
};
