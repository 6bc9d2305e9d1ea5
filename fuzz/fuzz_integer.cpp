// The integer conversion: a text it accepts has the form the conversion allows and gives the
// value that text means, worked out here apart; a text of that form with a fitting value is
// accepted; every 32-bit value's decimal text converts back to the value.
#include <charconv>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "fuzz/fuzz_check.h"
#include "link/conversions.h"

namespace {

bool allOf(std::string_view text, bool (*is)(char)) {
    for (char c : text) {
        if (!is(c)) {
            return false;
        }
    }
    return !text.empty();
}

bool isDecimalDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isHexDigit(char c) {
    return isDecimalDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

std::optional<uint64_t> unsignedValue(std::string_view digits, int base) {
    uint64_t value = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
    if (error != std::errc() || end != digits.data() + digits.size()) {
        return std::nullopt;
    }
    return value;
}

// What the text means: spaces, a sign, then decimal digits or "$", "x", "X", "0x", "0X" and
// hexadecimal digits; a decimal value within 32 signed bits, a hexadecimal one within 32 bits.
std::optional<int32_t> meaning(std::string_view text) {
    text.remove_prefix(std::min(text.find_first_not_of(' '), text.size()));
    const bool negative = text.starts_with('-');
    if (negative || text.starts_with('+')) {
        text.remove_prefix(1);
    }
    std::size_t prefix = 0;
    if (text.starts_with("0x") || text.starts_with("0X")) {
        prefix = 2;
    } else if (text.starts_with('$') || text.starts_with('x') || text.starts_with('X')) {
        prefix = 1;
    }
    if (prefix > 0) {
        std::string_view digits = text.substr(prefix);
        std::optional<uint64_t> bits =
            allOf(digits, isHexDigit) ? unsignedValue(digits, 16) : std::nullopt;
        if (!bits || *bits > UINT32_MAX) {
            return std::nullopt;
        }
        const uint32_t value =
            negative ? 0u - static_cast<uint32_t>(*bits) : static_cast<uint32_t>(*bits);
        return static_cast<int32_t>(value);
    }
    std::optional<uint64_t> magnitude =
        allOf(text, isDecimalDigit) ? unsignedValue(text, 10) : std::nullopt;
    const int64_t limit = negative ? int64_t{1} << 31 : INT32_MAX;
    if (!magnitude || *magnitude > static_cast<uint64_t>(limit)) {
        return std::nullopt;
    }
    const int64_t value =
        negative ? -static_cast<int64_t>(*magnitude) : static_cast<int64_t>(*magnitude);
    return static_cast<int32_t>(value);
}

void checkText(std::string_view text) {
    const std::optional<int32_t> converted = integerFromText(text);
    require(converted == meaning(text), "the conversion gives what the text means");
    if (converted) {
        require(integerFromText(std::to_string(*converted)) == converted,
                "an accepted value's decimal text converts back to it");
    }
}

void checkValue(int32_t value) {
    const std::string decimal = std::to_string(value);
    require(integerFromText(decimal) == value, "a value's decimal text converts to it");
    require(integerFromText("  " + decimal) == value, "leading spaces are skipped");
    if (value >= 0) {
        require(integerFromText("+000" + decimal) == value, "a plus and leading zeros are kept");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    checkText(textOf(data, size));
    if (size >= sizeof(int32_t)) {
        int32_t value = 0;
        std::memcpy(&value, data, sizeof value);
        checkValue(value);
    }
    return 0;
}
