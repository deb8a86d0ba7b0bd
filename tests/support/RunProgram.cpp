/*
 * Joins quoted words into one shell command and runs it through popen, which hands back standard
 * output alone. Standard error therefore goes to a file in a ScratchDir, read after the child has
 * ended.
 */
#include "support/RunProgram.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace lf::testing {
namespace {
// Inside single quotes the shell expands nothing, so just the quote itself needs care: it's
// becomes 'it'\''s'.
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
    // The environment goes in unquoted, so "A=1 B=2" sets two variables.
    std::string cmd = environment.empty() ? std::string() : environment + " ";
    cmd += Quote(program);
    for (auto& a : args) cmd += " " + Quote(a);
    cmd += " 2>" + Quote(errFile);
    ProgramResult r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.Out.append(buf, n);
    const int status = pclose(p);
    if (status != -1 && WIFEXITED(status)) r.ExitCode = WEXITSTATUS(status);
    std::ifstream err(errFile);
    std::ostringstream ss;
    ss << err.rdbuf();
    r.Err = ss.str();
    return r;
}

ScratchDir::ScratchDir() {
    // mkdtemp replaces the X characters in place, hence the writable string. On failure path_
    // stays empty and the destructor removes nothing.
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
