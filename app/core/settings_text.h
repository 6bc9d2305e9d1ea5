#pragma once
// The settings file "QVconfig.txt": line 1 the serial port name, line 2 the path of gnuplot,
// stored as bytes with no conversion of characters.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "recording/path_rule.h"

inline constexpr std::string_view SettingsFileName = "QVconfig.txt";

inline constexpr std::string_view DefaultPortName = "COM2";

// Where gnuplot is installed by default: by its Windows installer, or by Debian.
constexpr std::string_view defaultGnuplotPath(PathConvention convention) {
    return convention == PathConvention::Windows ? "C:\\Program Files\\gnuplot\\bin\\gnuplot.exe"
                                                 : "/usr/bin/gnuplot";
}
inline constexpr std::string_view DefaultGnuplotPath = defaultGnuplotPath(HostPathConvention);

struct Settings {
    std::string portName;
    std::string gnuplotPath;
};

// The defaults used when the file is missing or its first line is unusable.
Settings defaultSettings();

// The three log lines that report the defaults, in the order they are appended.
std::array<std::string, 3> defaultSettingsMessages();

// The settings the file's bytes give, or nothing when line 1 is unusable.
//
// A line's text ends at its first CR, LF or 0x1A; the rest of the line up to and including the
// next LF is skipped, and a line beyond the end of the file is empty. Lines after the second
// are ignored. Line 1 is usable when it begins with "COM" (upper case) and a port number 1 to
// 256 without a leading zero; the port name is "COM" and that number, and whatever follows the
// number is dropped ("COM7 fast" gives "COM7", "COM12 " gives "COM12"; "COM257" and "COM012"
// are unusable). Line 2 is the gnuplot path unchanged, possibly empty.
std::optional<Settings> parseSettings(std::string_view fileBytes);

// The file's bytes: the port name, CR LF, the gnuplot path, CR LF.
std::string formatSettings(const Settings& settings);
