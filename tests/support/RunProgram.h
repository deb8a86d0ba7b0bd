#pragma once
// Runs one of the built programs as a child process and collects its exit code, standard output and
// standard error (for end-to-end tests of the command line).
#include <sys/types.h>

#include <chrono>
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

// A program started in the background (for runs that must overlap); what it prints goes to files until
// Wait collects it. The destructor kills a program still running.
class RunningProgram {
  public:
    // Environment entries ("NAME=value") are added to the test's own environment.
    RunningProgram(const std::string& program, const std::vector<std::string>& args,
                   const std::vector<std::string>& environment = {});
    ~RunningProgram();
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    pid_t Pid() const { return pid_; }
    // Waits up to Limit for the end (then kills it: ExitCode -1) and collects the output.
    ProgramResult Wait(std::chrono::milliseconds Limit);

  private:
    std::string outFile_, errFile_;
    pid_t pid_ = -1;
    bool done_ = false;
    ProgramResult result_;
};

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
