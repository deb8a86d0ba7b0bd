#pragma once
// Starting the desktop's helper programs (URL opener, file opener, notifier): the program is looked up
// on PATH and started with an argument vector, never through a shell, so no argument is ever
// interpreted.
#include <sys/types.h>

#include <string>
#include <vector>

namespace lf::app {

// The full path of an executable: Name itself when it holds a '/', else the first match on PATH. Empty
// entries of PATH (the current folder) are not searched; an unset PATH reads "/usr/local/bin:/usr/bin:/bin".
// Empty when there is none.
std::string FindProgram(const std::string& Name);

// Starts Args[0] (found with FindProgram) with Args as its argument vector. Returns the child's process
// id, or -1 with Error saying why ("no 'NAME' on PATH", or that it could not be started).
pid_t StartProgram(const std::vector<std::string>& Args, std::string& Error);

// StartProgram, then waits for the child to end: for openers that hand their work on and return at once
// (so no zombie is left). False with Error when it could not be started or ended without success (an exit
// status other than 0, as xdg-open's when no browser can be found).
bool RunProgram(const std::vector<std::string>& Args, std::string& Error);

}  // namespace lf::app
