#pragma once
// Lock files as other programs leave them, for the tests of the lock.
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include "tests/support/temp_dir.h"

// A process id as 4 bytes in the machine's byte order, as old programs write it.
inline std::string binaryPid(int32_t pid) {
    std::string bytes(sizeof pid, '\0');
    std::memcpy(bytes.data(), &pid, sizeof pid);
    return bytes;
}

// A lock file as programs write it: readable by every user, whatever the umask.
inline void writeLock(const std::filesystem::path& file, const std::string& content) {
    writeFileBytes(file, content);
    std::filesystem::permissions(file, std::filesystem::perms(0644));
}

// A lock file as it was left an hour ago.
inline void writeOldLock(const std::filesystem::path& file, const std::string& content) {
    writeLock(file, content);
    std::filesystem::last_write_time(
        file, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
}
