#pragma once
// Start-up check of the database file. A file that really is damaged (not a database, keyed with another
// key, a corrupt page, a failed quick check) would make every later operation fail silently: it is kept
// aside under a dated name beside it, together with its journal and write-ahead log, so that nothing is
// destroyed, and the game starts with a new database; the log says so. A file that is only unusable for
// now (locked by another program, on a full disk, in a folder or file that cannot be written) is left
// exactly as it is: the caller tells the player and tries again later.
#include <cstdint>
#include <string>

#include "platform/db/Database.h"

class DatabaseGuard {
  public:
    enum class Outcome {
        Usable,    // the file opens with the key, passes the quick check and can be written
        NoFile,    // no file (or an empty one) yet, and the folder takes a new one
        SetAside,  // the file was damaged and has been renamed; a new database will be created
        Failed,    // the file did not open for another reason (or could not be moved); nothing was renamed
        InUse,     // another program holds a lock on the file (after the busy time-out)
        NoSpace,   // the disk is full: the file cannot be written
        ReadOnly   // the file or its folder cannot be written (permissions, a read-only disk, an I/O error)
    };

    // InUse, NoSpace and ReadOnly: the file is fine but cannot be used now.
    static bool IsStorageTrouble(Outcome O) {
        return O == Outcome::InUse || O == Outcome::NoSpace || O == Outcome::ReadOnly;
    }
    static Outcome FromKind(lf::db::ErrorKind Kind);

    // Checks AbstructDAO's database path with its current key. Now is the time used in the dated name
    // (seconds since the epoch, UTC); MovedTo receives the new name of a file set aside; Why, when given,
    // the reason of any outcome but Usable and NoFile.
    static Outcome CheckAndRecover(std::int64_t Now, std::string* MovedTo = nullptr, std::string* Why = nullptr);

    // "<path>.damaged-YYYYMMDD-HHMMSS", with "-2", "-3" ... appended while that name (or its journal's
    // or write-ahead log's) is taken.
    static std::string AsideName(const std::string& Path, std::int64_t Now);
};
