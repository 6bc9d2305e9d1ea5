/*
 * Reads integers and decimals from text and writes doubles as text. The readers give nothing
 * unless the whole text fits the grammar. Writing goes through a string of decimal digits and a
 * power of ten: the value is split into that form, rounded there, and then laid out in fixed or
 * scientific style, so rounding works on decimal digits and not on the binary value.
 */
#include "link/conversions.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string>

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

int hexDigitValue(char c) {
    if (isDigit(c)) {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

std::size_t skipSpaces(std::string_view text, std::size_t i) {
    while (i < text.size() && text[i] == ' ') {
        ++i;
    }
    return i;
}

// Length of the hexadecimal prefix at i ("$", "x", "X", "0x", "0X"), 0 for none.
std::size_t hexPrefixLength(std::string_view text, std::size_t i) {
    std::string_view rest = text.substr(i);
    if (rest.starts_with('$') || rest.starts_with('x') || rest.starts_with('X')) {
        return 1;
    }
    if (rest.starts_with("0x") || rest.starts_with("0X")) {
        return 2;
    }
    return 0;
}

// The limit is tested after each digit, so the 64-bit value cannot overflow however long the text
// is, and any number of leading zeros is accepted.
std::optional<uint32_t> hexFromText(std::string_view digits) {
    if (digits.empty()) {
        return std::nullopt;
    }
    uint64_t value = 0;
    for (char c : digits) {
        int digit = hexDigitValue(c);
        if (digit < 0) {
            return std::nullopt;
        }
        value = value * 16 + static_cast<uint64_t>(digit);
        if (value > 0xFFFFFFFFu) {
            return std::nullopt;
        }
    }
    return static_cast<uint32_t>(value);
}

std::optional<int32_t> decimalIntegerFromText(std::string_view digits, bool negative) {
    if (digits.empty()) {
        return std::nullopt;
    }
    int64_t value = 0;
    for (char c : digits) {
        if (!isDigit(c)) {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
        // Two to the power 31 itself must pass here, since "-2147483648" is valid; without a minus
        // sign the INT32_MAX test below refuses it.
        if (value > int64_t{1} << 31) {
            return std::nullopt;
        }
    }
    value = negative ? -value : value;
    if (value > INT32_MAX) {
        return std::nullopt;
    }
    return static_cast<int32_t>(value);
}

}  // namespace

std::optional<int32_t> integerFromText(std::string_view text) {
    std::size_t i = skipSpaces(text, 0);
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // The prefix is looked for after the sign and before the decimal reading, which would stop at
    // the "x" of "0x10" and fail. A prefix with no digits after it gives nothing.
    if (std::size_t prefix = hexPrefixLength(text, i); prefix > 0) {
        std::optional<uint32_t> bits = hexFromText(text.substr(i + prefix));
        if (!bits) {
            return std::nullopt;
        }
        // Unsigned subtraction wraps instead of overflowing: "-$1" becomes 0xFFFFFFFF and so -1,
        // the same result as "$FFFFFFFF".
        uint32_t value = negative ? 0u - *bits : *bits;
        return static_cast<int32_t>(value);
    }
    return decimalIntegerFromText(text.substr(i), negative);
}

std::optional<double> decimalFromText(std::string_view text) {
    std::size_t begin = skipSpaces(text, 0);
    std::size_t end = text.size();
    while (end > begin && text[end - 1] == ' ') {
        --end;
    }
    std::string_view number = text.substr(begin, end - begin);
    bool negative = number.starts_with('-');
    // from_chars accepts no "+", so the sign is taken off here and applied at the end. A second
    // sign, as in "+-5", then fails the first-character test.
    if (negative || number.starts_with('+')) {
        number.remove_prefix(1);
    }
    // from_chars takes exactly the grammar wanted here (digits, ".", exponent) once the sign is
    // off, but also "inf", "nan" and hexadecimal floats: a leading digit or "." rules those out.
    if (number.empty() || !(isDigit(number[0]) || number[0] == '.')) {
        return std::nullopt;
    }
    double value = 0;
    auto [ptr, error] = std::from_chars(number.data(), number.data() + number.size(), value,
                                        std::chars_format::general);
    // The end pointer must reach the end of the text: "0x10" stops after its "0" and is refused,
    // as is "1e999" for its range.
    if (error != std::errc() || ptr != number.data() + number.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

namespace {

// The value as 0.d1d2...d18 times ten to the power e.
struct DecimalForm {
    std::string digits;
    int e = 0;
};

// Seventeen decimals after the leading digit make 18 digits. 1234.5 is written as 1.2345...e+03
// and becomes the digits "12345" followed by zeros, with e = 4. Zero gives 18 zeros.
DecimalForm decimalForm(double magnitude) {
    std::array<char, 64> text{};
    auto [end, error] = std::to_chars(text.data(), text.data() + text.size(), magnitude,
                                      std::chars_format::scientific, 17);
    std::string_view scientific(text.data(), static_cast<std::size_t>(end - text.data()));
    std::size_t exponentAt = scientific.find('e');
    DecimalForm form;
    form.digits.push_back(scientific[0]);
    form.digits.append(scientific.substr(2, exponentAt - 2));
    int exponent = 0;
    std::string_view exponentText = scientific.substr(exponentAt + 1);
    // from_chars reads a minus sign but not a plus, so "+03" has to lose its sign first.
    if (exponentText.starts_with('+')) {
        exponentText.remove_prefix(1);
    }
    std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);
    // Moving the point in front of the first digit raises the exponent by one.
    form.e = exponent + 1;
    return form;
}

// Keeps k digits, rounding half up on the next one; a carry out of the first digit gives "1"
// and one more integer digit. Trailing zeros are dropped, so all-zero digits give "".
void roundToDigits(DecimalForm& form, int k) {
    bool roundUp = form.digits[static_cast<std::size_t>(k)] >= '5';
    form.digits.resize(static_cast<std::size_t>(k));
    if (roundUp) {
        int i = k - 1;
        while (i >= 0 && form.digits[static_cast<std::size_t>(i)] == '9') {
            form.digits[static_cast<std::size_t>(i)] = '0';
            --i;
        }
        if (i >= 0) {
            ++form.digits[static_cast<std::size_t>(i)];
        } else {
            form.digits.assign(1, '1');
            ++form.e;
        }
    }
    while (!form.digits.empty() && form.digits.back() == '0') {
        form.digits.pop_back();
    }
}

std::string scientificText(const DecimalForm& form) {
    std::string text(1, form.digits[0]);
    if (form.digits.size() > 1) {
        text += '.';
        text.append(form.digits, 1);
    }
    // The point moves back behind the first digit, hence e - 1: "1235" with e = 5 gives "1.235E4".
    return text + "E" + std::to_string(form.e - 1);
}

std::string groupedInteger(const std::string& integerDigits, const std::string& separator) {
    std::string text;
    for (std::size_t i = 0; i < integerDigits.size(); ++i) {
        // A separator goes where a multiple of three digits remains, so "1234567" is split before
        // the 2 and the 5.
        if (i > 0 && (integerDigits.size() - i) % 3 == 0) {
            text += separator;
        }
        text += integerDigits[i];
    }
    return text;
}

std::string fixedText(const DecimalForm& form, int decimals, const std::string& separator) {
    // The digit of significance j (1-based) stands for ten to the power e - j.
    auto digitAt = [&form](int j) {
        // Positions outside the kept digits read as zero. This restores the trailing zeros dropped
        // in rounding and supplies those after the point: "5" with e = -1 and two decimals gives
        // "0.05".
        bool kept = j >= 1 && j <= static_cast<int>(form.digits.size());
        return kept ? form.digits[static_cast<std::size_t>(j - 1)] : '0';
    };
    std::string integerDigits;
    for (int j = 1; j <= form.e; ++j) {
        integerDigits += digitAt(j);
    }
    std::string text = integerDigits.empty() ? "0" : groupedInteger(integerDigits, separator);
    text += '.';
    for (int j = form.e + 1; j <= form.e + decimals; ++j) {
        text += digitAt(j);
    }
    return text;
}

}  // namespace

std::string NumberText(double value, int significant, int decimals,
                       const NumberFormatSettings& format) {
    DecimalForm form = decimalForm(std::fabs(value));
    // The stricter limit wins: e + decimals digits reach down to the last decimal. For 0.006 with
    // two decimals e is -2, so k is 0 and the 6 rounds up to "0.01".
    int k = std::min(significant, form.e + decimals);
    if (k >= 0) {
        roundToDigits(form, k);
    }
    // A negative k means the value is below half of the last decimal. Both cases return before the
    // sign is added, so -0.001 with two decimals gives "0.00" without a minus.
    if (k < 0 || form.digits.empty()) {
        return "0." + std::string(static_cast<std::size_t>(decimals), '0');
    }
    std::string sign = std::signbit(value) ? "-" : "";
    // This test has to follow the rounding, which can raise e: 9999.5 with four significant digits
    // and two decimals carries to "1" with e = 5, and is written "1E4".
    if (form.e > significant) {
        return sign + scientificText(form);
    }
    return sign + fixedText(form, decimals, format.thousandsSeparator);
}
