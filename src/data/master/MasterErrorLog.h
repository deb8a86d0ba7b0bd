#pragma once
// Lines about master data that the people who run the game need in every build, also in release where
// the game's log is switched off during start-up: a master file that downloaded but cannot be read
// (which file, table, row and member, and what is wrong), a table a file names that is ignored. Each line
// goes to standard error at error (or warning) level whatever the log switch says, and is appended to
// errors.log in the private data folder with the UTC time. The file is kept small: when it passes
// MAX_BYTES its older part moves to errors.log.1 (the previous errors.log.1 is dropped). Key material
// never reaches these lines; texts from a file are shortened and cleaned by the caller
// (MasterFileCheck::Shown). Safe from any thread.
#include <cstddef>
#include <filesystem>
#include <string_view>

class MasterErrorLog {
  public:
    static constexpr std::string_view FILE_NAME = "errors.log";
    static constexpr std::size_t MAX_BYTES = 256 * 1024;

    static void Error(std::string_view Line);
    static void Warning(std::string_view Line);
    // errors.log in the current private data folder.
    static std::filesystem::path File();
};
