#pragma once
// The log lines about the connection with the instrument.
#include <optional>
#include <string>
#include <string_view>

// The device went away (unplugged adapter, end of file, hang-up).
inline constexpr std::string_view DeviceLostMessage = "chyba - spojeni s pristrojem preruseno";
// The port could be opened again, or for the first time, after it could not.
inline constexpr std::string_view DeviceBackMessage = "spojeni s pristrojem obnoveno";

// The user may not open the device; group names the group that owns it.
std::string accessDeniedMessage(std::string_view device, std::string_view group);
// Another program holds the port by its lock file; pid is the process the file names, when it
// names one.
std::string portHeldMessage(std::string_view lockFile, std::optional<long> pid);
// The lock file of a program that has ended is in the way and the user may not remove it.
std::string staleLockMessage(std::string_view lockFile);
