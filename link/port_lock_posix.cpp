#include "link/port_lock_posix.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>

#include "link/port_lock_text.h"

namespace fs = std::filesystem;

namespace {

bool processRuns(long pid) {
    return kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

// The first bytes of a lock file (a lock is 11 bytes); nothing, with errno set, when it cannot be
// read.
std::optional<std::string> contentOf(const fs::path& file) {
    int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        return std::nullopt;
    }
    char bytes[64];
    ssize_t n = read(fd, bytes, sizeof bytes);
    int readError = errno;
    close(fd);
    if (n < 0) {
        errno = readError;
        return std::nullopt;
    }
    return std::string(bytes, static_cast<std::size_t>(n));
}

// A file with our lock's content under a name of its own, to be linked to the lock's name: the
// lock file then never exists without its whole content. Empty where the directory is not ours
// to write.
fs::path writeCandidate(const fs::path& directory) {
    std::string name = (directory / "LTMP.XXXXXX").string();
    int fd = mkstemp(name.data());
    if (fd < 0) {
        return {};
    }
    std::string content = lockFileContent(static_cast<long>(getpid()));
    bool written = fchmod(fd, 0644) == 0 && write(fd, content.data(), content.size()) ==
                                                static_cast<ssize_t>(content.size());
    close(fd);
    if (!written) {
        unlink(name.c_str());
        return {};
    }
    return name;
}

}  // namespace

fs::path lockDirectory() {
    const char* directory = std::getenv("QUOVERA_LOCK_DIR");
    return directory != nullptr && directory[0] != '\0' ? fs::path(directory) : "/run/lock";
}

bool PortLock::take(const std::string& device) {
    const fs::path directory = lockDirectory();
    const fs::path candidate = writeCandidate(directory);
    if (candidate.empty()) {
        return true;
    }
    const fs::path file = directory / lockFileName(device);
    bool taken = false;
    bool heldByOther = false;
    // Twice at most: a stale lock is removed after the first try.
    for (int attempt = 0; attempt < 2 && !taken && !heldByOther; ++attempt) {
        if (link(candidate.c_str(), file.c_str()) == 0) {
            taken = true;
            break;
        }
        if (errno != EEXIST) {
            break;  // no hard links here, or another failure: no lock to be had
        }
        std::optional<std::string> content = contentOf(file);
        std::optional<long> owner = content ? lockFilePid(*content) : std::nullopt;
        heldByOther = !content ? errno != ENOENT : owner && processRuns(*owner);
        if (!heldByOther) {
            unlink(file.c_str());
        }
    }
    unlink(candidate.c_str());
    if (taken) {
        file_ = file;
    }
    return !heldByOther;
}

void PortLock::release() {
    if (file_.empty()) {
        return;
    }
    std::optional<std::string> content = contentOf(file_);
    if (content && lockFilePid(*content) == static_cast<long>(getpid())) {
        unlink(file_.c_str());
    }
    file_.clear();
}
