/*
 * Judges single reply lines, keeping no state between them, and converts between the field's text
 * and the window number, a tenth of it.
 */
#include "link/commands.h"

#include "link/conversions.h"

Reply acceptanceReply(std::string_view line) {
    if (line == "ok") {
        return Reply::Success;
    }
    if (line == "err") {
        return Reply::Refused;
    }
    return Reply::TryAgain;
}

WindowReply windowReply(std::string_view line) {
    if (line.size() < 6 || !line.starts_with("pn=") || line.size() != 6) {
        return {};
    }
    std::optional<int32_t> value = integerFromText(line.substr(3));
    if (!value) {
        return {Reply::Success, std::nullopt};
    }
    // "pn=012" is read as 12 and gives "120".
    return {Reply::Success, std::to_string(*value) + "0"};
}

std::optional<std::string> windowDigits(std::string_view fieldText) {
    // The division drops the remainder: "125" becomes "012", while "9" becomes 0 and is refused.
    int32_t window = integerFromText(fieldText).value_or(0) / 10;
    if (window <= 0 || window >= 999) {
        return std::nullopt;
    }
    std::string digits = std::to_string(window);
    return std::string(3 - digits.size(), '0') + digits;
}
