#include "app/core/settings_text.h"

namespace {

constexpr std::string_view LineEnd = "\r\n";
constexpr std::string_view TwoDigitPortName = "COM10";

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
    std::size_t lineFeed = bytes.find('\n', textEnd);
    std::string_view rest =
        lineFeed == std::string_view::npos ? std::string_view{} : bytes.substr(lineFeed + 1);
    return {bytes.substr(0, textEnd), rest};
}

bool isUsablePortLine(std::string_view text) {
    return text.size() >= 4 && text.starts_with("COM") && text[3] >= '1' && text[3] <= '9';
}

std::string portNameOf(std::string_view text) {
    if (text == TwoDigitPortName) {
        return std::string(text);
    }
    return std::string(text.substr(0, 4));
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
    if (!isUsablePortLine(port.text)) {
        return std::nullopt;
    }
    Line gnuplot = firstLine(port.rest);
    return Settings{portNameOf(port.text), std::string(gnuplot.text)};
}

std::string formatSettings(const Settings& settings) {
    std::string bytes = settings.portName;
    bytes += LineEnd;
    bytes += settings.gnuplotPath;
    bytes += LineEnd;
    return bytes;
}
