// NumberText: the text has the fixed or the scientific form, at most p significant digits and
// exactly d decimals, reads back within half a unit of its last kept digit of the value, and
// the thousands separator only groups the integer digits by three.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

#include "fuzz/fuzz_check.h"
#include "link/conversions.h"

namespace {

// Separators the C library's locales give, none of them holding a digit, "." or "E".
constexpr const char* Separators[] = {"", ",", " ", "'", "\xC2\xA0", "\xE2\x80\xAF"};

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string withoutSeparators(std::string text, const std::string& separator) {
    if (separator.empty()) {
        return text;
    }
    for (std::size_t at = text.find(separator); at != std::string::npos;
         at = text.find(separator, at)) {
        text.erase(at, separator.size());
    }
    return text;
}

// The number of digits before the decimal point of the value's 18-digit decimal form, as the
// C library's printf writes it (0 for 0.5, -1 for 0.05).
int integerDigits(double magnitude) {
    char text[64];
    std::snprintf(text, sizeof text, "%.17e", magnitude);
    return std::atoi(std::strchr(text, 'e') + 1) + 1;
}

// Digits from the first nonzero one to the last nonzero one.
int significantDigits(const std::string& digits) {
    const std::size_t first = digits.find_first_not_of("0.");
    if (first == std::string::npos) {
        return 0;
    }
    const std::size_t last = digits.find_last_not_of("0.");
    int count = 0;
    for (std::size_t i = first; i <= last; ++i) {
        count += isDigit(digits[i]) ? 1 : 0;
    }
    return count;
}

// "-"? digit ("." digits)? "E" digits, with no leading zero in the exponent.
bool isScientific(const std::string& text) {
    const std::string unsignedText = text.substr(text.starts_with('-') ? 1 : 0);
    const std::size_t e = unsignedText.find('E');
    if (e == std::string::npos) {
        return false;
    }
    const std::string mantissa = unsignedText.substr(0, e);
    const std::string exponent = unsignedText.substr(e + 1);
    const bool mantissaForm = mantissa.size() == 1
                                  ? isDigit(mantissa[0])
                                  : mantissa.size() > 2 && isDigit(mantissa[0]) &&
                                        mantissa[1] == '.' && mantissa.back() != '0';
    const bool exponentForm = !exponent.empty() && exponent[0] != '0' &&
                              exponent.find_first_not_of("0123456789") == std::string::npos;
    return mantissaForm && mantissa[0] != '0' && exponentForm;
}

void checkFixed(const std::string& text, const std::string& plain, int decimals,
                const std::string& separator) {
    const std::string unsignedText = plain.substr(plain.starts_with('-') ? 1 : 0);
    const std::size_t point = unsignedText.find('.');
    require(point != std::string::npos, "a fixed text has a decimal point");
    const std::string integer = unsignedText.substr(0, point);
    const std::string fraction = unsignedText.substr(point + 1);
    require(static_cast<int>(fraction.size()) == decimals, "exactly d decimals");
    require(!integer.empty() && integer.find_first_not_of("0123456789") == std::string::npos &&
                fraction.find_first_not_of("0123456789") == std::string::npos,
            "a fixed text is digits around the point");
    require(integer == "0" || integer[0] != '0', "no leading zeros");
    if (!separator.empty()) {
        // Rebuilt with the separator every three digits from the right, it is the text again.
        std::string grouped;
        for (std::size_t i = 0; i < integer.size(); ++i) {
            if (i > 0 && (integer.size() - i) % 3 == 0) {
                grouped += separator;
            }
            grouped += integer[i];
        }
        const std::string sign = plain.starts_with('-') ? "-" : "";
        require(text == sign + grouped + "." + fraction, "the separator groups by three");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput input(data, size);
    const double value = input.take<double>();
    const int significant = 1 + static_cast<int>(input.choice(17));
    const int decimals = 1 + static_cast<int>(input.choice(3));
    const std::string separator = Separators[input.choice(std::size(Separators))];
    if (!std::isfinite(value)) {
        return 0;
    }

    const std::string text = NumberText(value, significant, decimals, {separator});
    const std::string plain = withoutSeparators(text, separator);
    require(NumberText(value, significant, decimals, {}) == plain,
            "the separator changes nothing but itself");
    const std::string unsignedPlain = plain.substr(plain.starts_with('-') ? 1 : 0);
    const std::string mantissa = unsignedPlain.substr(0, unsignedPlain.find('E'));
    require(significantDigits(mantissa) <= significant, "at most p significant digits");

    const bool scientific = isScientific(plain);
    if (!scientific) {
        checkFixed(text, plain, decimals, separator);
    }
    // Read in long double: a value near the largest double may round to a text beyond it.
    const long double read = std::strtold(plain.c_str(), nullptr);
    const bool zero = read == 0;
    require(!zero || plain == "0." + std::string(decimals, '0'), "zero has no sign");
    require(zero || plain.starts_with('-') == std::signbit(value), "the sign is the value's");

    // Rounding keeps k digits, k the smaller of p and e + d; the error is at most half a unit
    // of the last digit kept, or the whole value when no digit is kept.
    const int e = integerDigits(std::fabs(value));
    const int kept = std::min(significant, e + decimals);
    const long double halfUnit = 0.5L * std::pow(10.0L, e - kept);
    const long double tolerance = std::fabs(value) * 1e-15L + halfUnit * 1e-9L;
    require(std::fabs(read - value) <= halfUnit + tolerance, "the text is the rounded value");
    require(scientific == (std::fabs(read) >= std::pow(10.0L, significant) * (1 - 1e-15L)),
            "scientific exactly when the integer part has more than p digits");
    return 0;
}
