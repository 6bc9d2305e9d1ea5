#pragma once
// The conventional UUCP lock file of a serial device, as serial terminal programs take it: a file
// LCK..<device name> in the system's lock directory that holds the owner's process id.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// A lock file that names no process is taken for one being written (its creator writes the id
// right after the create) for this long since its last change; after that it is a leftover.
inline constexpr double YoungLockSeconds = 5.0;

// "LCK.." and the device's name: its path after "/dev/" with each further "/" as "_"
// (/dev/ttyUSB0 gives LCK..ttyUSB0, /dev/pts/5 gives LCK..pts_5); a device outside /dev by its
// file name alone.
std::string lockFileName(std::string_view devicePath);
// The HDB form: the process id right-aligned in ten characters, then a line feed.
std::string lockFileContent(long pid);
// The process id that a lock file holds, in the forms programs write: the first
// whitespace-separated field of the text when it is all decimal digits (the HDB form, and
// minicom's "      1234 minicom user"); else, when the file is 4 bytes, those bytes as a binary
// number in the machine's byte order (the old UUCP form). Nothing when neither gives a process id
// (1 to 2^31 - 1).
std::optional<long> lockFilePid(std::string_view content);
// Whether a lock file in the way may be removed: when the process it names has certainly ended
// (hasEnded), or when it names none and has not changed for YoungLockSeconds. A lock that cannot
// be read (no content) is never stale: its owner cannot be known.
bool lockIsStale(const std::optional<std::string>& content, double ageSeconds,
                 const std::function<bool(long)>& hasEnded);
