#pragma once
// The operating system's side of the job file, one implementation per platform: paths by their
// own characters (wide on Windows), failures as errno codes.
#include <cstdio>
#include <filesystem>

namespace job_os {

// The file opened for binary reading, or for writing anew; nullptr with errno set.
std::FILE* openFile(const std::filesystem::path& path, bool forWriting);
// Brings the file's written data to the disk: 0 or an errno code.
int syncFile(std::FILE* file);
// Renames from over to in one step, and brings the rename to the disk: 0 or an errno code.
int replaceFile(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace job_os
