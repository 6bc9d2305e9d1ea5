#pragma once
// The operating system's side of the record file, one implementation per platform. Failures
// come back as errno codes.
#include <cstddef>
#include <cstdint>
#include <string>

namespace record_os {

// A file descriptor, or a Windows file handle.
using Handle = std::intptr_t;
inline constexpr Handle NoHandle = -1;

// Opens path for writing, creating it, without waiting for a reader or a device. Keeps it only
// when it is a regular file, which is then emptied; NoHandle otherwise.
Handle openRegularFile(const std::string& path);
// One write of up to size bytes at offset: the count written, or -1 with errno set.
long long writeSomeAt(Handle handle, const char* data, std::size_t size, uint64_t offset);
// Cuts the file to size bytes; 0 or an errno code.
int truncateTo(Handle handle, uint64_t size);
// Brings the file's data to the disk; 0 or an errno code.
int syncData(Handle handle);
// 0 or an errno code.
int closeFile(Handle handle);

}  // namespace record_os
