#pragma once
// The program's port names, COM1 to COM256, and the order in which the port search tries them.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr int HighestComNumber = 256;
// The ports every search tries, whatever the system lists.
inline constexpr int AlwaysSearchedPorts = 10;

// The number n of "COMn" (n >= 1, no leading zero), or nothing for any other text.
std::optional<int> comNumber(std::string_view portName);

// The names the port search tries: COM1 to COM10, then every higher port of the system's list
// up to COM256 once, in number order; names that are not COMn are left out.
std::vector<std::string> portSearchNames(const std::vector<std::string>& systemPorts);

// The COM names the system has: on Windows the serial ports it lists (the registry's
// HARDWARE\DEVICEMAP\SERIALCOMM), on Linux the entries of the ports directory (com_names.h).
std::vector<std::string> systemPortNames();
