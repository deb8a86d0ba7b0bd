#pragma once
// Helpers for tests that use real database files: a temporary folder removed afterwards, and a way to
// run the `sqlcipher` command-line shell on a file.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace lf::test {

class TempFolder {
  public:
    TempFolder() {
        std::string Pattern = (std::filesystem::temp_directory_path() / "linefuse-db-XXXXXX").string();
        if (char* Made = mkdtemp(Pattern.data())) path_ = Made;
    }
    ~TempFolder() {
        std::error_code Ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, Ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::string File(const std::string& Name) const { return (path_ / Name).string(); }

  private:
    std::filesystem::path path_;
};

inline const char* SqlcipherShell() {
    return "/usr/bin/sqlcipher";
}
inline bool HasSqlcipherShell() {
    return std::filesystem::exists(SqlcipherShell());
}

// Runs the shell on Database with Script as its input; returns its standard output (and error).
inline std::string RunSqlcipherShell(const TempFolder& Folder, const std::string& Database,
                                     const std::string& Script) {
    std::string In = Folder.File("shell-in.sql");
    std::string Out = Folder.File("shell-out.txt");
    {
        std::ofstream File(In);
        File << Script;
    }
    std::string Command =
        std::string(SqlcipherShell()) + " '" + Database + "' < '" + In + "' > '" + Out + "' 2>&1";
    int Status = std::system(Command.c_str());
    (void)Status;
    std::ifstream Result(Out);
    std::stringstream Text;
    Text << Result.rdbuf();
    return Text.str();
}

}  // namespace lf::test
