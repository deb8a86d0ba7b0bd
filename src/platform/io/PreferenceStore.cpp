/*
 * Stores each float as a text entry of a SaveStore file and parses it again on reading. Nothing is
 * cached here, so each call works on the file as it is at that moment. Failed reads fall back to
 * the caller's default, while failed changes come back as a Status.
 */
#include "platform/io/PreferenceStore.h"

#include <charconv>
#include <cmath>

#include "platform/io/Paths.h"
#include "platform/io/SaveStore.h"

namespace lf::io {

PreferenceStore PreferenceStore::Default() {
    return PreferenceStore(Paths::DataDir() / "preferences.json");
}

float PreferenceStore::GetFloat(std::string_view Key, float DefaultValue) const {
    Result<std::optional<std::string>> Found = SaveStore::Find(file_, Key);
    if (!Found || !Found.Value()) return DefaultValue;
    const std::string& Text = *Found.Value();
    float Value = 0.0f;
    auto [End, Err] = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
    // from_chars stops at the first character it cannot use, so "1.5x" yields 1.5 with End on the
    // x and must be refused. It also accepts "inf" and "nan".
    if (Err != std::errc() || End != Text.data() + Text.size() || !std::isfinite(Value)) return DefaultValue;
    return Value;
}

Status PreferenceStore::SetFloat(std::string_view Key, float Value) const {
    if (!std::isfinite(Value)) return Status::Fail("a preference must be a finite number");
    char Buffer[64];
    auto [End, Err] = std::to_chars(Buffer, Buffer + sizeof Buffer, Value);
    if (Err != std::errc()) return Status::Fail("cannot format the preference");
    return SaveStore::Write(file_, Key, std::string_view(Buffer, static_cast<std::size_t>(End - Buffer)));
}

bool PreferenceStore::HasKey(std::string_view Key) const {
    Result<std::optional<std::string>> Found = SaveStore::Find(file_, Key);
    // The text is not parsed, so a key can exist while GetFloat still returns the default.
    return Found && Found.Value().has_value();
}

Status PreferenceStore::DeleteKey(std::string_view Key) const {
    return SaveStore::Delete(file_, Key);
}

}  // namespace lf::io
