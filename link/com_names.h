#pragma once
// The program names ports COM1, COM2, ... everywhere. On Linux a name resolves to a device:
// an entry <config>/quovera/ports/COMn (normally a symlink) names the device, else a default
// table maps COM1-COM4 to /dev/ttyS0-3, COM5-COM8 to /dev/ttyUSB0-3, COM9-COM10 to /dev/ttyACM0-1.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "link/port_names.h"

// The default device of COMn, or nothing when the table has none.
std::optional<std::string> defaultComDevice(int n);
// $XDG_CONFIG_HOME/quovera/ports, or ~/.config/quovera/ports.
std::filesystem::path comPortsDirectory();
// The device path the port name opens on this system, or nothing when it names none.
std::optional<std::string> resolveComName(std::string_view portName);
