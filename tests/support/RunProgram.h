#pragma once
// Runs one of the built programs as a child process and collects its exit code, standard output and
// standard error (for end-to-end tests of the command line).
#include <string>
#include <vector>

namespace lf::testing {

struct ProgramResult {
    int ExitCode = -1;  // -1 when the program did not exit normally
    std::string Out;
    std::string Err;
};

// `program` is a path; each argument is passed as one word (quoted for the shell).
ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::string& environment = "");

// A fresh empty folder under the test temporary folder, removed by the destructor.
class ScratchDir {
  public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::string& Path() const { return path_; }
    // Writes `text` to Path()/name and returns the full path.
    std::string Write(const std::string& name, const std::string& text) const;

  private:
    std::string path_;
};

}  // namespace lf::testing
