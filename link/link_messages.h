#pragma once
// The log lines about the connection with the instrument.
#include <string>
#include <string_view>

// The device went away (unplugged adapter, end of file, hang-up).
inline constexpr std::string_view DeviceLostMessage = "chyba - spojeni s pristrojem preruseno";
// The port could be opened again, or for the first time, after it could not.
inline constexpr std::string_view DeviceBackMessage = "spojeni s pristrojem obnoveno";

// The user may not open the device; group names the group that owns it.
std::string accessDeniedMessage(std::string_view device, std::string_view group);
