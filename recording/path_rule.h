#pragma once
// The record-file path: how the name field and the file list's directory make a full path.
#include <string>
#include <string_view>

// Path conventions: Windows joins with "\" and takes a name holding ":" anywhere unchanged;
// POSIX joins with "/" and takes a name beginning with "/" unchanged.
enum class PathConvention { Windows, Posix };

#ifdef _WIN32
inline constexpr PathConvention HostPathConvention = PathConvention::Windows;
#else
inline constexpr PathConvention HostPathConvention = PathConvention::Posix;
#endif

inline constexpr char separatorOf(PathConvention convention) {
    return convention == PathConvention::Windows ? '\\' : '/';
}

// The name unchanged when the convention takes it so, else directory + separator + name, joined
// with nothing removed or added (so a root directory gives two separators in a row).
std::string recordPath(std::string_view name, std::string_view directory,
                       PathConvention convention);
