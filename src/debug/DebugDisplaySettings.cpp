/*
 * Keeps boolean switches as text in one save-store file. Get and Set go to the store on each call,
 * with no value cached here, and Toggle is built from the two.
 */
#include "debug/DebugDisplaySettings.h"

#include <algorithm>
#include <cctype>

#include "platform/io/Paths.h"
#include "platform/io/SaveStore.h"
#include "util/TQAdvancedDebugLog.h"

namespace {

bool ParseBool(const std::string& Text) {
    std::string t = Text;
    // Case is ignored, so "True" reads as true. The parameter is unsigned because tolower is
    // undefined for negative char values.
    std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return std::tolower(c); });
    return t == "true";
}

}  // namespace

std::filesystem::path DebugDisplaySettings::File() {
    return lf::io::Paths::DataDir() / FileName;
}

std::string DebugDisplaySettings::Address(std::string_view Key) {
    return lf::io::SaveStore::MakeAddress(File(), Key);
}

bool DebugDisplaySettings::Get(std::string_view Key) {
    auto found = lf::io::SaveStore::Find(File(), Key);
    if (!found) {
        TQAdvancedDebugLog::LogWarning("debug settings: " + File().string() + " cannot be read");
        return false;
    }
    // The outer result tells whether the store could be read, the inner one whether the key
    // exists.
    if (!found.Value()) {
        Set(Key, false);
        return false;
    }
    return ParseBool(*found.Value());
}

bool DebugDisplaySettings::Set(std::string_view Key, bool Value) {
    auto status = lf::io::SaveStore::Write(File(), Key, Value ? "true" : "false");
    if (!status) {
        TQAdvancedDebugLog::LogWarning("debug settings: " + std::string(Key) + " was not written");
        return false;
    }
    return true;
}

bool DebugDisplaySettings::Toggle(std::string_view Key) {
    // A missing entry reads false, so its first toggle gives true.
    const bool next = !Get(Key);
    Set(Key, next);
    return next;
}
