#pragma once
// The debug display switches, booleans kept in the key-value save store (lf::io::SaveStore) in the file
// "DebugSettings.bytes" of the private data folder, one entry per key, stored as "true" / "false".
// Nothing else in the game reads them; they take effect after a restart.
#include <filesystem>
#include <string>
#include <string_view>

struct DebugDisplaySettings {
    static inline const std::string FpsDisplayKey = "DebugFpsDisplay";
    static inline const std::string AdDisplayKey = "DebugAdDisplay";
    static inline const std::string MenuDisplayKey = "DebugMenuDisplay";
    static inline const std::string FileName = "DebugSettings.bytes";

    static std::filesystem::path File();
    // The save-store address of a key (file path + "?tag=" + key).
    static std::string Address(std::string_view Key);
    // The stored value; a missing entry is written as false first. A damaged store reads false and is
    // left as it is (logged).
    static bool Get(std::string_view Key);
    // Writes the value; false when the store could not be written (logged).
    static bool Set(std::string_view Key, bool Value);
    // Inverts the stored value and returns the new one.
    static bool Toggle(std::string_view Key);
};
