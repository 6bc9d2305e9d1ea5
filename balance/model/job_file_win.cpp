/*
 * Opens, syncs and replaces the job file through the wide-character Windows calls.
 */
#include <io.h>
#include <windows.h>

#include <cerrno>

#include "balance/model/job_file_os.h"

namespace job_os {

std::FILE* openFile(const std::filesystem::path& path, bool forWriting) {
    return _wfopen(path.c_str(), forWriting ? L"wb" : L"rb");
}

int syncFile(std::FILE* file) {
    // _commit is FlushFileBuffers on the file's handle.
    return _commit(_fileno(file)) == 0 ? 0 : errno;
}

int replaceFile(const std::filesystem::path& from, const std::filesystem::path& to) {
    // Write-through holds the call until the move is on the disk.
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return 0;
    }
    // Windows error codes are not errno codes: access denied is translated, the rest become EIO.
    return GetLastError() == ERROR_ACCESS_DENIED ? EACCES : EIO;
}

}  // namespace job_os
