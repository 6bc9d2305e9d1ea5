#pragma once
// Number conversions of the instrument's text and the program's number texts.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Text to a signed 32-bit integer: leading spaces, an optional "+" or "-", then decimal digits
// or a hexadecimal number introduced by "$", "x", "X", "0x" or "0X"; nothing may follow. A
// decimal value must fit 32 bits; a hexadecimal one may use all 32 bits (it wraps to negative).
std::optional<int32_t> integerFromText(std::string_view text);

// Text to a double: optional spaces, an optional sign, digits with an optional "." and more
// digits (one digit at least), an optional exponent, optional spaces. Overflow fails.
std::optional<double> decimalFromText(std::string_view text);

// How numbers are written: "." between the integer part and the decimals, and the locale's
// thousands separator (any bytes, empty for none) between groups of three digits.
struct NumberFormatSettings {
    std::string thousandsSeparator;
};

// value with at most `significant` significant digits and exactly `decimals` decimals, rounded
// half away from zero on its 18-digit decimal form; "1.235E4" style when the integer part has
// more digits than `significant`.
std::string NumberText(double value, int significant, int decimals,
                       const NumberFormatSettings& format);
