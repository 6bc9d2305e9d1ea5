/*
 * Carries out the record file's operations with POSIX calls on a file descriptor.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "recording/record_file_os.h"

namespace record_os {

Handle openRegularFile(const std::string& path) {
    // O_NONBLOCK: a FIFO without a reader fails at once instead of holding the window.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) {
        return NoHandle;
    }
    struct stat status {};
    int flags = fcntl(fd, F_GETFL);
    // The type is checked on the open descriptor, so the path cannot come to mean another file in
    // between. Emptying comes last, not through O_TRUNC in the open, so nothing is cut before the
    // check. O_NONBLOCK served only the open and is cleared.
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || flags < 0 ||
        fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0 || ftruncate(fd, 0) != 0) {
        ::close(fd);
        return NoHandle;
    }
    return fd;
}

long long writeSomeAt(Handle handle, const char* data, std::size_t size, uint64_t offset) {
    // pwrite takes its position from offset, so after a cut no seek is needed.
    return pwrite(static_cast<int>(handle), data, size, static_cast<off_t>(offset));
}

int truncateTo(Handle handle, uint64_t size) {
    return ftruncate(static_cast<int>(handle), static_cast<off_t>(size)) == 0 ? 0 : errno;
}

int syncData(Handle handle) {
    return fdatasync(static_cast<int>(handle)) == 0 ? 0 : errno;
}

int closeFile(Handle handle) {
    return ::close(static_cast<int>(handle)) == 0 ? 0 : errno;
}

}  // namespace record_os
