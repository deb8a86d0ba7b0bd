#pragma once
// The outcome of an operation on outside data (files, archives, ciphertexts, replies): a value, or a
// message that says what went wrong. Bad input is an ordinary result that the caller handles; nothing
// is thrown across this boundary.
#include <cassert>
#include <optional>
#include <string>
#include <utility>

namespace lf::io {

template <class T>
class Result {
  public:
    static Result Ok(T Value) { return Result(std::move(Value)); }
    static Result Fail(std::string Message) { return Result(std::nullopt, std::move(Message)); }

    bool IsOk() const { return value_.has_value(); }
    explicit operator bool() const { return IsOk(); }

    // The value; only valid when IsOk().
    const T& Value() const& {
        assert(value_.has_value());
        return *value_;
    }
    T& Value() & {
        assert(value_.has_value());
        return *value_;
    }
    T&& Value() && {
        assert(value_.has_value());
        return std::move(*value_);
    }
    // The value, or Fallback when the operation failed.
    T ValueOr(T Fallback) const& { return value_ ? *value_ : std::move(Fallback); }

    // What went wrong; empty when IsOk().
    const std::string& Error() const { return error_; }

  private:
    explicit Result(T Value) : value_(std::move(Value)) {}
    Result(std::nullopt_t, std::string Message) : error_(std::move(Message)) {}

    std::optional<T> value_;
    std::string error_;
};

// An operation that yields nothing but success or a message.
class Status {
  public:
    static Status Ok() { return Status(true, {}); }
    static Status Fail(std::string Message) { return Status(false, std::move(Message)); }

    bool IsOk() const { return ok_; }
    explicit operator bool() const { return ok_; }
    const std::string& Error() const { return error_; }

  private:
    Status(bool Ok, std::string Message) : ok_(Ok), error_(std::move(Message)) {}

    bool ok_;
    std::string error_;
};

}  // namespace lf::io
