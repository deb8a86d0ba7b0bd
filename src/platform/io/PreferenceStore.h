#pragma once
// Engine preferences: named float values (e.g. "time_scale") that survive restarts. They are kept
// as a save store file (see SaveStore) "preferences.json" in the data folder, each value as its
// shortest round-trip decimal text. A missing, unreadable or non-finite value reads as the default.
#include <filesystem>
#include <string_view>

#include "platform/io/Result.h"

namespace lf::io {

class PreferenceStore {
  public:
    explicit PreferenceStore(std::filesystem::path File) : file_(std::move(File)) {}

    // The store in the current data folder (Paths::DataDir() / "preferences.json").
    static PreferenceStore Default();

    float GetFloat(std::string_view Key, float DefaultValue) const;
    // Refuses NaN and infinities.
    Status SetFloat(std::string_view Key, float Value) const;
    bool HasKey(std::string_view Key) const;
    Status DeleteKey(std::string_view Key) const;

    const std::filesystem::path& File() const { return file_; }

  private:
    std::filesystem::path file_;
};

}  // namespace lf::io
