/*
 * Backs record_os with the Windows C runtime's file descriptors, carried as Handle values;
 * failures are returned, not thrown, as NoHandle, -1 or an error code.
 */
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>

#include "recording/record_file_os.h"

namespace record_os {

Handle openRegularFile(const std::string& path) {
    // _O_TRUNC is left out on purpose: an existing file is emptied only after the check below has
    // shown it to be a regular one.
    int fd =
        _open(path.c_str(), _O_WRONLY | _O_CREAT | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
    if (fd < 0) {
        return NoHandle;
    }
    struct _stat64 status {};
    // A device name such as NUL or COM1 opens a device, which is no record file.
    if (_fstat64(fd, &status) != 0 || (status.st_mode & _S_IFMT) != _S_IFREG ||
        _chsize_s(fd, 0) != 0) {
        _close(fd);
        return NoHandle;
    }
    return fd;
}

long long writeSomeAt(Handle handle, const char* data, std::size_t size, uint64_t offset) {
    int fd = static_cast<int>(handle);
    if (_lseeki64(fd, static_cast<__int64>(offset), SEEK_SET) < 0) {
        return -1;
    }
    // May write fewer bytes than asked, so the caller must compare the count with size.
    return _write(fd, data, static_cast<unsigned>(size));
}

int truncateTo(Handle handle, uint64_t size) {
    return _chsize_s(static_cast<int>(handle), static_cast<__int64>(size));
}

int syncData(Handle handle) {
    return _commit(static_cast<int>(handle)) == 0 ? 0 : errno;
}

int closeFile(Handle handle) {
    return _close(static_cast<int>(handle)) == 0 ? 0 : errno;
}

}  // namespace record_os
