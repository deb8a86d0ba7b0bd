#pragma once
// A fresh temporary folder per test, removed afterwards.
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>

namespace lf::io::test {

class TempFolder {
  public:
    TempFolder() {
        static std::atomic<int> Counter{0};
        path_ = std::filesystem::temp_directory_path() /
                ("linefuse-io-" + std::to_string(::getpid()) + "-" + std::to_string(Counter++));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code Ec;
        std::filesystem::remove_all(path_, Ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(const std::string& Name) const { return path_ / Name; }

    // Names of the entries of the folder (to find stray temporary files).
    std::size_t EntryCount() const {
        std::size_t N = 0;
        for ([[maybe_unused]] const auto& E : std::filesystem::directory_iterator(path_)) ++N;
        return N;
    }

  private:
    std::filesystem::path path_;
};

}  // namespace lf::io::test
