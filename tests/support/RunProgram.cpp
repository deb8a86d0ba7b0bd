/*
 * Runs child programs in two ways. RunProgram goes through the shell and blocks until the program
 * ends, reading standard output from a pipe and standard error from a file. RunningProgram forks
 * and executes directly, returns at once and leaves both streams in files, which Wait reads after
 * the end. ScratchDir provides the temporary folder that RunProgram uses and that tests can use
 * themselves.
 */
#include "support/RunProgram.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace lf::testing {
namespace {
// The shell expands nothing between single quotes, but a quote in the text has to close them,
// stand escaped and open them again: it's becomes 'it'\''s'.
std::string Quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}
}  // namespace

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::string& environment) {
    ScratchDir tmp;
    const std::string errFile = tmp.Path() + "/stderr.txt";
    // Put in front unquoted so that the shell reads it as assignments; a value with blanks must
    // come already quoted.
    std::string cmd = environment.empty() ? std::string() : environment + " ";
    cmd += Quote(program);
    for (auto& a : args) cmd += " " + Quote(a);
    // popen carries only one stream, so the other goes to a file.
    cmd += " 2>" + Quote(errFile);
    ProgramResult r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.Out.append(buf, n);
    // pclose waits for the end of the command, so the error file is complete when it is read
    // below.
    const int status = pclose(p);
    if (status != -1 && WIFEXITED(status)) r.ExitCode = WEXITSTATUS(status);
    std::ifstream err(errFile);
    std::ostringstream ss;
    ss << err.rdbuf();
    r.Err = ss.str();
    return r;
}

namespace {
std::string ReadAll(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}
}  // namespace

RunningProgram::RunningProgram(const std::string& program, const std::vector<std::string>& args,
                               const std::vector<std::string>& environment) {
    // The process id keeps test processes apart, the counter the programs started within one.
    static int counter = 0;
    const std::string stem = (std::filesystem::path(::testing::TempDir()) /
                              ("linefuse-run-" + std::to_string(::getpid()) + "-" + std::to_string(counter++)))
                                 .string();
    outFile_ = stem + ".out";
    errFile_ = stem + ".err";
    // Everything the child needs is made before the fork: only exec-safe calls follow it.
    std::vector<std::string> all{program};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // These pointers lead into the strings of `all`, which must not change or go away before the
    // exec.
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    // The given entries replace the test's own of the same name (the first of a name is the one read).
    auto name = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
    std::vector<std::string> env(environment.begin(), environment.end());
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        bool replaced = false;
        // A given "PATH=/a" drops the inherited "PATH=/usr/bin", since both have the name "PATH".
        for (const auto& given : environment) replaced = replaced || name(given) == name(entry);
        if (!replaced) env.push_back(entry);
    }
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    // The flag closes this descriptor at the exec, while the copies dup2 makes as 1 and 2 stay
    // open.
    const int out = ::open(outFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const int err = ::open(errFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    pid_ = ::fork();
    // If execve fails the child leaves with 127, as a shell does for an unknown command, and
    // through _exit, so it neither flushes the test's buffers nor runs its exit handlers.
    if (pid_ == 0) {
        ::dup2(out, 1);
        ::dup2(err, 2);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(out);
    ::close(err);
}

RunningProgram::~RunningProgram() {
    // The wait after the kill reaps the child. A program already collected is skipped, as its
    // number may belong to another process by now.
    if (pid_ > 0 && !done_) {
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
    std::error_code ec;
    std::filesystem::remove(outFile_, ec);
    std::filesystem::remove(errFile_, ec);
}

ProgramResult RunningProgram::Wait(std::chrono::milliseconds Limit) {
    // Later calls get the stored result, since a child can be reaped only once.
    if (done_ || pid_ <= 0) return result_;
    const auto deadline = std::chrono::steady_clock::now() + Limit;
    int status = 0;
    pid_t got = 0;
    while ((got = ::waitpid(pid_, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (got == 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
        result_.ExitCode = -1;
    } else if (WIFEXITED(status)) {
        result_.ExitCode = WEXITSTATUS(status);
    }
    done_ = true;
    result_.Out = ReadAll(outFile_);
    result_.Err = ReadAll(errFile_);
    return result_;
}

ScratchDir::ScratchDir() {
    // mkdtemp replaces the six X in place, so it needs a writable string. If it fails, path_ stays
    // empty and the destructor removes nothing.
    std::string tmpl = (std::filesystem::path(::testing::TempDir()) / "linefuse-XXXXXX").string();
    if (char* d = mkdtemp(tmpl.data())) path_ = d;
}

ScratchDir::~ScratchDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

std::string ScratchDir::Write(const std::string& name, const std::string& text) const {
    const std::string full = path_ + "/" + name;
    std::ofstream(full, std::ios::binary) << text;
    return full;
}

}  // namespace lf::testing
