#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "balance/model/job_file_os.h"

namespace job_os {

std::FILE* openFile(const std::filesystem::path& path, bool forWriting) {
    return std::fopen(path.c_str(), forWriting ? "wbe" : "rbe");
}

int syncFile(std::FILE* file) {
    return fsync(fileno(file)) == 0 ? 0 : errno;
}

int replaceFile(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (std::rename(from.c_str(), to.c_str()) != 0) {
        return errno;
    }
    // The rename is the directory's change: it is on the disk once the directory is.
    const std::filesystem::path directory = to.parent_path().empty() ? "." : to.parent_path();
    int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return errno;
    }
    int error = fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return error;
}

}  // namespace job_os
