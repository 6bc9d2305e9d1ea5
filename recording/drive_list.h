#pragma once
// The drive list's entries and which of them holds a directory. Windows lists the drive
// letters in lower case ("c:"); POSIX lists the roots of the mounted volumes, "/" first.
// Directories are absolute, with "/" separators (as Qt writes them on both systems).
#include <string>
#include <string_view>
#include <vector>

#include "recording/path_rule.h"

// Whether a mounted volume is one a user may keep files on (POSIX). The runtime state under
// /run is not, but the removable media some systems mount under /run/media are; neither are
// read-only package images (squashfs, as snaps are).
bool isUserVolume(std::string_view root, std::string_view fileSystemType);

// The entries for the drives' roots as the system gives them ("C:/" on Windows): each letter in
// lower case with its colon, in the system's order; on POSIX "/" first, then the other roots
// sorted, each once.
std::vector<std::string> driveEntries(const std::vector<std::string>& roots,
                                      PathConvention convention);

// The entry of the drive holding the directory: on Windows its letter in lower case with the
// colon, or "" when it begins with no drive letter; on POSIX the longest entry it lies under.
std::string driveOf(std::string_view directory, const std::vector<std::string>& entries,
                    PathConvention convention);

// The directory a drive entry opens: "c:\" on Windows, the volume's root on POSIX.
std::string driveRoot(std::string_view entry, PathConvention convention);

// The drive as the message about an unreadable drive names it: its letter alone on Windows
// ("a"), the volume's root on POSIX.
std::string driveInMessage(std::string_view entry, PathConvention convention);
