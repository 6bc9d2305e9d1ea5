// The decimal conversion: a text it accepts follows the decimal grammar, checked here apart, and
// gives the value the C library's strtod reads; a text of that grammar whose value strtod reads
// as a normal finite number is accepted; an accepted value's shortest text converts back to it.
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include "fuzz/fuzz_check.h"
#include "link/conversions.h"

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Digits from i on; i is moved past them.
std::size_t digitsAt(std::string_view text, std::size_t& i) {
    const std::size_t begin = i;
    while (i < text.size() && isDigit(text[i])) {
        ++i;
    }
    return i - begin;
}

// Spaces, a sign, digits with an optional "." and more digits (one digit at least), an optional
// exponent, spaces.
bool followsGrammar(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') {
        ++i;
    }
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        ++i;
    }
    std::size_t digits = digitsAt(text, i);
    if (i < text.size() && text[i] == '.') {
        ++i;
        digits += digitsAt(text, i);
    }
    if (digits == 0) {
        return false;
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            ++i;
        }
        if (digitsAt(text, i) == 0) {
            return false;
        }
    }
    while (i < text.size() && text[i] == ' ') {
        ++i;
    }
    return i == text.size();
}

struct Read {
    double value;
    bool inRange;  // neither overflow nor underflow
};

Read strtodRead(std::string_view text) {
    const std::string copy(text);
    errno = 0;
    char* end = nullptr;
    const double value = std::strtod(copy.c_str(), &end);
    return {value, errno != ERANGE};
}

bool sameDouble(double a, double b) {
    return a == b && std::signbit(a) == std::signbit(b);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = textOf(data, size);
    const std::optional<double> converted = decimalFromText(text);
    const bool grammar = followsGrammar(text);
    if (converted) {
        require(grammar, "an accepted text follows the grammar");
        require(std::isfinite(*converted), "an accepted value is finite");
        require(sameDouble(*converted, strtodRead(text).value),
                "the value is the one strtod reads");
        std::array<char, 64> shortest{};
        auto [end, error] =
            std::to_chars(shortest.data(), shortest.data() + shortest.size(), *converted);
        require(error == std::errc(), "the value has a shortest text");
        const std::optional<double> back =
            decimalFromText(std::string_view(shortest.data(), end - shortest.data()));
        require(back && sameDouble(*back, *converted), "the shortest text converts back");
    } else if (grammar) {
        const Read read = strtodRead(text);
        require(!read.inRange || !std::isfinite(read.value),
                "a text of the grammar with a value in range is accepted");
    }
    return 0;
}
