/*
 * Turns byte strings, lists of texts and simulator options into single words for the line
 * protocol, and back. The writers build on toHex, numberText and readingText. The readers split a
 * word with fields and pass each part to fromHex or numberFrom, which throw std::invalid_argument
 * on what they cannot read, so a bad word ends in an exception and not in a half-filled result.
 * LineBuffer works below this level: it cuts a stream into lines and does not look at what they
 * hold.
 */
#include "tests/support/sim_host_protocol.h"

#include <array>
#include <charconv>
#include <map>
#include <optional>
#include <stdexcept>
#include <vector>

#include "tools/whole_number.h"

namespace simhost {

namespace {

constexpr std::string_view Digits = "0123456789abcdef";

// The value of a digit is its position in Digits, so only lower-case letters are taken: 'f' gives
// 15, while 'F' throws.
int digitValue(char digit) {
    std::size_t at = Digits.find(digit);
    if (at == std::string_view::npos) {
        throw std::invalid_argument("not a hexadecimal digit");
    }
    return static_cast<int>(at);
}

// Without a precision, std::to_chars writes the shortest text that reads back as the same double,
// whatever the locale. A double needs at most 24 characters that way, so the 32 of the buffer are
// enough and the error code is not looked at.
std::string numberText(double value) {
    std::array<char, 32> buffer{};
    auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), result.ptr);
}

template <typename Number>
Number numberFrom(std::string_view text) {
    // An empty optional becomes an exception here, so the callers can use the number without a
    // check.
    std::optional<Number> value = wholeNumber<Number>(text);
    if (!value) {
        throw std::invalid_argument("not a number: " + std::string(text));
    }
    return *value;
}

// The parts of the text between the separators.
std::vector<std::string_view> fields(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (std::size_t end; (end = text.find(separator)) != std::string_view::npos;) {
        parts.push_back(text.substr(0, end));
        text.remove_prefix(end + 1);
    }
    // What follows the last separator is a part too, even when empty: "61,,62" gives three parts,
    // "61," gives two and an empty text gives one empty part. The parts are views, valid only as
    // long as the caller's text.
    parts.push_back(text);
    return parts;
}

std::string readingText(const sim::Reading& reading) {
    return std::to_string(reading.pressureLeft) + "/" + std::to_string(reading.pressureRight) +
           "/" + numberText(reading.temperature) + "/" + numberText(reading.voltage) + "/" +
           std::to_string(reading.rpm);
}

sim::Reading readingFrom(std::string_view text) {
    std::vector<std::string_view> values = fields(text, '/');
    // The count is checked before the indexing below, which relies on exactly five parts in the
    // order readingText writes them.
    if (values.size() != 5) {
        throw std::invalid_argument("not a reading: " + std::string(text));
    }
    return {numberFrom<int32_t>(values[0]), numberFrom<int32_t>(values[1]),
            numberFrom<double>(values[2]), numberFrom<double>(values[3]),
            numberFrom<int32_t>(values[4])};
}

}  // namespace

std::string toHex(std::string_view bytes) {
    std::string hex;
    hex.reserve(bytes.size() * 2);
    // The loop variable is unsigned because a negative char, shifted right, would index outside
    // Digits. The byte 0xfe gives 15 and 14, hence "fe".
    for (unsigned char byte : bytes) {
        hex += Digits[byte >> 4];
        hex += Digits[byte & 0xf];
    }
    return hex;
}

std::string fromHex(std::string_view hex) {
    // The even length is what lets the loop read hex[at + 1] without passing the end.
    if (hex.size() % 2 != 0) {
        throw std::invalid_argument("odd number of hexadecimal digits");
    }
    std::string bytes;
    for (std::size_t at = 0; at < hex.size(); at += 2) {
        bytes += static_cast<char>(digitValue(hex[at]) * 16 + digitValue(hex[at + 1]));
    }
    return bytes;
}

std::string listText(const std::vector<std::string>& items) {
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // A comma is no hexadecimal digit, so one inside an item (written as 2c) cannot be taken
        // for a separator.
        text += (i > 0 ? "," : "") + toHex(items[i]);
    }
    return text;
}

std::vector<std::string> listFrom(std::string_view text) {
    std::vector<std::string> items;
    for (std::string_view field : fields(text, ',')) {
        items.push_back(fromHex(field));
    }
    return items;
}

// The names here must match those optionsFrom asks for. A missing fixed reading is written as "-",
// which no reading can be, since a reading has four slashes.
std::string optionsText(const sim::Options& options) {
    return "rate=" + numberText(options.rate) + ";silent=" + std::to_string(options.silent) +
           ";garbage=" + std::to_string(options.garbage) +
           ";unterminated=" + std::to_string(options.unterminated) +
           ";answerErr=" + std::to_string(options.answerErr) +
           ";answerDelayMs=" + std::to_string(options.answerDelayMs) +
           ";window=" + std::to_string(options.window) +
           ";fixed=" + (options.fixed ? readingText(*options.fixed) : "-");
}

sim::Options optionsFrom(std::string_view text) {
    // Collecting the pairs first makes their order irrelevant. Keys and values are views into the
    // text, so nothing is copied until a number is parsed.
    std::map<std::string_view, std::string_view> values;
    for (std::string_view field : fields(text, ';')) {
        std::size_t equals = field.find('=');
        if (equals == std::string_view::npos) {
            throw std::invalid_argument("not an option: " + std::string(field));
        }
        values[field.substr(0, equals)] = field.substr(equals + 1);
    }
    auto value = [&](std::string_view name) {
        auto found = values.find(name);
        if (found == values.end()) {
            throw std::invalid_argument("missing option " + std::string(name));
        }
        return found->second;
    };
    auto flag = [&](std::string_view name) { return numberFrom<int>(value(name)) != 0; };
    sim::Options options;
    options.rate = numberFrom<double>(value("rate"));
    options.silent = flag("silent");
    options.garbage = flag("garbage");
    options.unterminated = flag("unterminated");
    options.answerErr = flag("answerErr");
    options.answerDelayMs = numberFrom<int>(value("answerDelayMs"));
    options.window = numberFrom<int>(value("window"));
    if (value("fixed") != "-") {
        options.fixed = readingFrom(value("fixed"));
    }
    return options;
}

std::vector<std::string> LineBuffer::feed(std::string_view bytes) {
    // New bytes join the tail left by earlier calls, so a line may arrive in any number of pieces.
    pending_.append(bytes);
    std::vector<std::string> lines;
    std::size_t begin = 0;
    for (std::size_t end; (end = pending_.find('\n', begin)) != std::string::npos;
         begin = end + 1) {
        lines.push_back(pending_.substr(begin, end - begin));
    }
    // The complete lines are removed in one go after the loop, which leaves only the unfinished
    // tail. With no line feed found, begin is still 0 and nothing is erased.
    pending_.erase(0, begin);
    return lines;
}

}  // namespace simhost
