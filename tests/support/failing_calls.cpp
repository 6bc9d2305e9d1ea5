/*
 * Replaces fdatasync, fsync, ftruncate and tcsetattr with versions that ask fails() about the
 * descriptor's file, then either return -1 with EIO or call the library's function. The path and
 * the set of calls are globals under one mutex, so one FailingCalls at a time can be in force: a
 * second would replace the first's choice.
 */
#include "tests/support/failing_calls.h"

#include <dlfcn.h>
#include <sys/types.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <string>

namespace {

std::mutex FailingMutex;
std::string FailingPath;  // empty while no FailingCalls lives
unsigned FailingSet = 0;

bool fails(FailingCalls::Call call, int fd) {
    std::string path(4096, '\0');
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t length = readlink(link.c_str(), path.data(), path.size());
    // A descriptor without a link in /proc, such as a closed one, is passed on, so that the real
    // call reports its own error.
    if (length <= 0) {
        return false;
    }
    path.resize(static_cast<std::size_t>(length));
    std::lock_guard lock(FailingMutex);
    // The added slash keeps the match to whole path components: under /tmp/a, /tmp/a/b fails but
    // /tmp/ab does not.
    return (FailingSet & call) != 0 && !FailingPath.empty() &&
           (path == FailingPath || path.starts_with(FailingPath + "/"));
}

template <typename Function>
Function* libraryFunction(const char* name) {
    // RTLD_NEXT looks past this executable's own definition, which would otherwise be found and
    // call itself.
    return reinterpret_cast<Function*>(dlsym(RTLD_NEXT, name));
}

int failWithIoError() {
    errno = EIO;
    return -1;
}

}  // namespace

FailingCalls::FailingCalls(const std::filesystem::path& under, unsigned calls) {
    std::lock_guard lock(FailingMutex);
    // The /proc link compared in fails() has its symbolic links resolved, so this path needs the
    // same form; the weak variant also accepts a path that does not exist yet.
    FailingPath = std::filesystem::weakly_canonical(under).string();
    FailingSet = calls;
}

FailingCalls::~FailingCalls() {
    std::lock_guard lock(FailingMutex);
    FailingPath.clear();
    FailingSet = 0;
}

extern "C" {

int fdatasync(int fd) {
    static auto* const real = libraryFunction<int(int)>("fdatasync");
    return fails(FailingCalls::DataSync, fd) ? failWithIoError() : real(fd);
}

int fsync(int fd) {
    static auto* const real = libraryFunction<int(int)>("fsync");
    return fails(FailingCalls::DataSync, fd) ? failWithIoError() : real(fd);
}

int ftruncate(int fd, off_t length) noexcept {
    static auto* const real = libraryFunction<int(int, off_t)>("ftruncate");
    return fails(FailingCalls::Truncate, fd) ? failWithIoError() : real(fd, length);
}

int tcsetattr(int fd, int when, const termios* settings) noexcept {
    static auto* const real = libraryFunction<int(int, int, const termios*)>("tcsetattr");
    return fails(FailingCalls::LineSettings, fd) ? failWithIoError() : real(fd, when, settings);
}

}  // extern "C"
