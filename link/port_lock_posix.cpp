#include "link/port_lock_posix.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <set>
#include <thread>

#include "link/port_lock_text.h"

namespace fs = std::filesystem;

namespace {

// A lock in the way is looked at this often at most before the try gives up and counts it held;
// a look that finds another program removing it waits BusyPause first.
constexpr int MaxLooks = 20;
constexpr auto BusyPause = std::chrono::milliseconds(10);

// Takes and releases of this process one at a time, and the lock files it holds: a lock that names
// this process and is not among them was left by an earlier process that had the same id.
std::mutex lockingMutex;
std::set<fs::path> heldHere;

bool hasEnded(long pid, const fs::path& file) {
    if (pid == static_cast<long>(getpid())) {
        return heldHere.count(file) == 0;
    }
    return kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

// The content of an open lock file (a lock is a few dozen bytes); nothing when it cannot be read.
std::optional<std::string> contentOf(int fd) {
    char bytes[128];
    ssize_t n = pread(fd, bytes, sizeof bytes, 0);
    if (n < 0) {
        return std::nullopt;
    }
    return std::string(bytes, static_cast<std::size_t>(n));
}

// Whether the lock open as fd is stale now; holder becomes the process it names.
bool staleNow(int fd, const fs::path& file, std::optional<long>& holder) {
    struct stat status {};
    std::optional<std::string> content =
        fstat(fd, &status) == 0 ? contentOf(fd) : std::optional<std::string>();
    holder = content ? lockFilePid(*content) : std::nullopt;
    const double age = std::difftime(std::time(nullptr), status.st_mtime);
    return lockIsStale(content, age, [&file](long pid) { return hasEnded(pid, file); });
}

bool sameFile(int fd, const fs::path& file) {
    struct stat opened {};
    struct stat named {};
    return fstat(fd, &opened) == 0 && lstat(file.c_str(), &named) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

// What a look at the lock's name found.
enum class Found { Nothing, Held, Removed, StaleKept, Changed, Busy };

// Removes the stale lock open as fd. Whoever removes a stale lock holds its flock meanwhile and
// looks again once it has it: a lock that another program removed, and perhaps replaced by its
// own, in the meantime is not removed again.
Found removeStale(int fd, const fs::path& file, std::optional<long>& holder) {
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        return Found::Busy;
    }
    if (!sameFile(fd, file)) {
        return Found::Changed;
    }
    if (!staleNow(fd, file, holder)) {
        return Found::Held;
    }
    if (unlink(file.c_str()) == 0 || errno == ENOENT) {
        return Found::Removed;
    }
    return Found::StaleKept;
}

Found lookAt(const fs::path& file, std::optional<long>& holder) {
    // Non-blocking: a FIFO in the lock's place must not hold the open up.
    int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        holder.reset();
        return errno == ENOENT ? Found::Nothing : Found::Held;
    }
    Found found = staleNow(fd, file, holder) ? removeStale(fd, file, holder) : Found::Held;
    close(fd);  // and with it the flock
    return found;
}

// A file with our lock's content under a name of its own, to be linked to the lock's name: the
// lock file then never exists without its whole content. Close-on-exec, for a program started
// meanwhile by another thread. Empty where the directory is not ours to write.
fs::path writeCandidate(const fs::path& directory) {
    std::string name = (directory / "LTMP.XXXXXX").string();
    int fd = mkostemp(name.data(), O_CLOEXEC);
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

// Puts the candidate (when there is one) at the lock's name, removing a stale lock in the way.
LockAttempt::Outcome placeLock(const fs::path& candidate, const fs::path& file,
                               std::optional<long>& holder) {
    for (int look = 0; look < MaxLooks; ++look) {
        if (!candidate.empty()) {
            if (link(candidate.c_str(), file.c_str()) == 0) {
                return LockAttempt::Taken;
            }
            if (errno != EEXIST) {
                return LockAttempt::NoLockHere;  // no hard links here, or another failure
            }
        }
        switch (lookAt(file, holder)) {
            case Found::Nothing:
                if (candidate.empty()) {
                    return LockAttempt::NoLockHere;
                }
                break;
            case Found::Held:
                return LockAttempt::Held;
            case Found::StaleKept:
                return LockAttempt::StaleKept;
            case Found::Busy:
                std::this_thread::sleep_for(BusyPause);
                break;
            case Found::Removed:
            case Found::Changed:
                break;
        }
    }
    return LockAttempt::Held;  // another program kept changing it
}

}  // namespace

fs::path lockDirectory() {
    const char* directory = std::getenv("QUOVERA_LOCK_DIR");
    return directory != nullptr && directory[0] != '\0' ? fs::path(directory) : "/run/lock";
}

LockAttempt PortLock::take(const std::string& device) {
    std::lock_guard lock(lockingMutex);
    const fs::path directory = lockDirectory();
    LockAttempt attempt;
    attempt.file = directory / lockFileName(device);
    const fs::path candidate = writeCandidate(directory);
    attempt.outcome = placeLock(candidate, attempt.file, attempt.holder);
    if (!candidate.empty()) {
        unlink(candidate.c_str());
    }
    if (attempt.outcome == LockAttempt::Taken) {
        file_ = attempt.file;
        heldHere.insert(file_);
    }
    return attempt;
}

void PortLock::release() {
    if (file_.empty()) {
        return;
    }
    std::lock_guard lock(lockingMutex);
    int fd = open(file_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd >= 0) {
        std::optional<std::string> content = contentOf(fd);
        if (content && lockFilePid(*content) == static_cast<long>(getpid())) {
            unlink(file_.c_str());
        }
        close(fd);
    }
    heldHere.erase(file_);
    file_.clear();
}
