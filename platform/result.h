// What an operation of the port layer or the simulator gives back: done (with
// its value, for Result<T>), or failed, with the reason in words for the user.
#pragma once
#include <optional>
#include <string>
#include <utility>

template <class T = void>
class [[nodiscard]] Result {
public:
    Result(T value) : value_(std::move(value)) {}
    static Result Fail(std::string why) {
        Result r;
        r.why_ = std::move(why);
        return r;
    }
    bool Ok() const { return value_.has_value(); }
    explicit operator bool() const { return Ok(); }
    // Only when Ok.
    T& Value() { return *value_; }
    // Only when not Ok.
    const std::string& Why() const { return why_; }

private:
    Result() = default;
    std::optional<T> value_;
    std::string why_;
};

template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    // Done for "", else failed with why.
    static Result FromWhy(std::string why) { return why.empty() ? Result() : Fail(std::move(why)); }
    static Result Fail(std::string why) {
        Result r;
        r.failed_ = true;
        r.why_ = std::move(why);
        return r;
    }
    bool Ok() const { return !failed_; }
    explicit operator bool() const { return Ok(); }
    const std::string& Why() const { return why_; }

private:
    bool failed_ = false;
    std::string why_;
};
