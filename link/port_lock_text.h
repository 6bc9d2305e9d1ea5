#pragma once
// The conventional UUCP lock file of a serial device, as serial terminal programs take it: a file
// LCK..<device name> in the system's lock directory that holds the owner's process id.
#include <optional>
#include <string>
#include <string_view>

// "LCK.." and the device's name: its path after "/dev/" with each further "/" as "_"
// (/dev/ttyUSB0 gives LCK..ttyUSB0, /dev/pts/5 gives LCK..pts_5); a device outside /dev by its
// file name alone.
std::string lockFileName(std::string_view devicePath);
// The HDB form: the process id right-aligned in ten characters, then a line feed.
std::string lockFileContent(long pid);
// The process id that a lock file holds: decimal digits, with spaces before them and a line feed
// after them allowed; nothing for any other content (which no running owner wrote).
std::optional<long> lockFilePid(std::string_view content);
