#pragma once
// A number given as a whole text, as the tools' options and the record file's columns give them.
#include <charconv>
#include <optional>
#include <string_view>
#include <system_error>

// The number the whole text is, in std::from_chars' grammar for Number (no leading "+" or space;
// for a double also an exponent, "inf" and "nan"); nothing when any byte is left over or the
// value does not fit.
template <typename Number>
std::optional<Number> wholeNumber(std::string_view text) {
    Number value{};
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}
