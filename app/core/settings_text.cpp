/*
 * Converts between the bytes of the settings file and a Settings value, without touching the file
 * itself. Parsing peels off one line at a time with firstLine, and an unusable port rejects the
 * whole file, while the gnuplot path is taken unchecked.
 */
#include "app/core/settings_text.h"

#include <charconv>

namespace {

constexpr std::string_view LineEnd = "\r\n";
constexpr std::string_view PortPrefix = "COM";
constexpr int HighestPortNumber = 256;

struct Line {
    std::string_view text;
    std::string_view rest;
};

// The text of the first line of bytes and what follows that line.
Line firstLine(std::string_view bytes) {
    std::size_t textEnd = bytes.find_first_of(std::string_view("\r\n\x1A", 3));
    if (textEnd == std::string_view::npos) {
        return {bytes, {}};
    }
    // The search starts at the end of the text, so a CR before the LF is skipped: in "COM7\r\nabc"
    // the text ends at 4, the LF is at 5 and the rest begins at 6.
    std::size_t lineFeed = bytes.find('\n', textEnd);
    std::string_view rest =
        lineFeed == std::string_view::npos ? std::string_view{} : bytes.substr(lineFeed + 1);
    return {bytes.substr(0, textEnd), rest};
}

// "COM" and the number that follows it, or nothing when line 1 names no port.
std::optional<std::string> portNameOf(std::string_view text) {
    if (!text.starts_with(PortPrefix)) {
        return std::nullopt;
    }
    std::string_view digits = text.substr(PortPrefix.size());
    int number = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // The order of the tests matters: with no digits from_chars reports an error, so front() is
    // never called on an empty view. A number too large for int is an error too, and "-5" parses
    // but fails number < 1.
    if (error != std::errc() || digits.front() == '0' || number < 1 || number > HighestPortNumber) {
        return std::nullopt;
    }
    // end points behind the last digit, which cuts off whatever follows the number.
    return std::string(PortPrefix) + std::string(digits.data(), end);
}

}  // namespace

Settings defaultSettings() {
    return {std::string(DefaultPortName), std::string(DefaultGnuplotPath)};
}

std::array<std::string, 3> defaultSettingsMessages() {
    return {
        "chyba: konfig. soubor nenalezen, nebo nepouzitelny",
        "       port nastaven na " + std::string(DefaultPortName),
        "       cesta k GNUplot nastavena na " + std::string(DefaultGnuplotPath),
    };
}

std::optional<Settings> parseSettings(std::string_view fileBytes) {
    Line port = firstLine(fileBytes);
    std::optional<std::string> portName = portNameOf(port.text);
    if (!portName) {
        return std::nullopt;
    }
    Line gnuplot = firstLine(port.rest);
    return Settings{*portName, std::string(gnuplot.text)};
}

std::string formatSettings(const Settings& settings) {
    std::string bytes = settings.portName;
    bytes += LineEnd;
    bytes += settings.gnuplotPath;
    bytes += LineEnd;
    return bytes;
}
