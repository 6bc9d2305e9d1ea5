#pragma once
// An I/O error of a text file, carrying the operating system's error code. Handlers that do not
// catch it end at the failing step; the window shows it in an error box.
#include <stdexcept>
#include <string>
#include <system_error>

class IoError : public std::runtime_error {
public:
    explicit IoError(int code)
        : std::runtime_error("I/O error " + std::to_string(code) + ": " +
                             std::generic_category().message(code)),
          code_(code) {}
    int code() const { return code_; }

private:
    int code_;
};
