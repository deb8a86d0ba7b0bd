#pragma once
// Start-up check of the database file: a file that does not open with the key (a wrong key, a truncated
// or foreign file, random bytes) or that fails SQLite's quick check would make every later operation fail
// silently. Such a file is kept aside under a dated name beside it, so that nothing is destroyed, and the
// game starts with a new database; the log says so.
#include <cstdint>
#include <string>

class DatabaseGuard {
  public:
    enum class Outcome {
        Usable,    // the file opens with the key and passes the quick check
        NoFile,    // no file (or an empty one) yet: a new database will be created
        SetAside,  // the file was damaged and has been renamed; a new database will be created
        Failed     // the file was damaged and could not be moved; the game goes on, operations will fail
    };

    // Checks AbstructDAO's database path with its current key. Now is the time used in the dated name
    // (seconds since the epoch, UTC); MovedTo receives the new name of a file set aside.
    static Outcome CheckAndRecover(std::int64_t Now, std::string* MovedTo = nullptr);

    // "<path>.damaged-YYYYMMDD-HHMMSS", with "-2", "-3" ... appended while that name is taken.
    static std::string AsideName(const std::string& Path, std::int64_t Now);
};
