#pragma once
// Sets (or, with a null value, removes) an environment variable for the life of the object, then puts the
// old value back.
#include <cstdlib>
#include <optional>
#include <string>

namespace lf::testing {

class ScopedEnv {
  public:
    ScopedEnv(const char* Name, const char* Value) : name_(Name) {
        if (const char* Old = std::getenv(Name)) old_ = Old;
        if (Value)
            setenv(Name, Value, 1);
        else
            unsetenv(Name);
    }
    ~ScopedEnv() {
        if (old_)
            setenv(name_.c_str(), old_->c_str(), 1);
        else
            unsetenv(name_.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    std::string name_;
    std::optional<std::string> old_;
};

}  // namespace lf::testing
