/*
 * Parses port names into numbers and builds the search list from those numbers. Sorting the names
 * as text would put COM100 before COM12.
 */
#include "link/port_names.h"

#include <algorithm>
#include <charconv>

std::optional<int> comNumber(std::string_view portName) {
    if (!portName.starts_with("COM") || portName.size() < 4 || portName[3] == '0') {
        return std::nullopt;
    }
    std::string_view digits = portName.substr(3);
    int n = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    // from_chars stops at the first character that is no digit, so "COM12x" leaves end short of
    // the text; "COM-5" parses but fails n < 1, and a number too large for int sets error.
    if (error != std::errc() || end != digits.data() + digits.size() || n < 1) {
        return std::nullopt;
    }
    return n;
}

std::vector<std::string> portSearchNames(const std::vector<std::string>& systemPorts) {
    std::vector<int> higher;
    for (const std::string& name : systemPorts) {
        std::optional<int> n = comNumber(name);
        // Ports up to 10 are left out here because the loop below adds them anyway: COM3, COM12,
        // COM12 and COM300 add just COM12.
        if (n && *n > AlwaysSearchedPorts && *n <= HighestComNumber) {
            higher.push_back(*n);
        }
    }
    std::sort(higher.begin(), higher.end());
    higher.erase(std::unique(higher.begin(), higher.end()), higher.end());
    std::vector<std::string> names;
    for (int n = 1; n <= AlwaysSearchedPorts; ++n) {
        names.push_back("COM" + std::to_string(n));
    }
    for (int n : higher) {
        names.push_back("COM" + std::to_string(n));
    }
    return names;
}
