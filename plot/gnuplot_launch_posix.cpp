#include "plot/gnuplot_launch.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "plot/plot_script.h"

namespace {

// Between fork and exec only async-signal-safe calls are allowed: the program has other
// threads. A failure is reported to the waiting parent through the pipe.
[[noreturn]] void reportErrnoAndExit(int errorPipe) {
    const int error = errno;
    [[maybe_unused]] const ssize_t written = write(errorPipe, &error, sizeof error);
    _exit(127);
}

// An ignored signal stays ignored across exec and the mask is inherited: gnuplot would get the
// program's ignored SIGPIPE and whatever the starting thread blocks. It starts with every signal
// at its default and none blocked.
void restoreDefaultSignals() {
    struct sigaction defaultAction {};
    defaultAction.sa_handler = SIG_DFL;
    sigemptyset(&defaultAction.sa_mask);
    for (int signalNumber = 1; signalNumber < NSIG; ++signalNumber) {
        sigaction(signalNumber, &defaultAction, nullptr);
    }
    sigset_t nothing;
    sigemptyset(&nothing);
    sigprocmask(SIG_SETMASK, &nothing, nullptr);
}

// gnuplot gets a session of its own, so it outlives the program and its terminal, and reads
// /dev/null: "pause -1" then returns at once, and -persist keeps its windows open.
[[noreturn]] void execGnuplot(char* const argv[], int errorPipe) {
    restoreDefaultSignals();
    setsid();
    const int devNull = open("/dev/null", O_RDONLY);
    if (devNull < 0 || dup2(devNull, STDIN_FILENO) < 0) {
        reportErrnoAndExit(errorPipe);
    }
    if (devNull != STDIN_FILENO) {
        close(devNull);
    }
    execv(argv[0], argv);
    reportErrnoAndExit(errorPipe);
}

}  // namespace

// The direct child forks gnuplot and ends at once, so the program reaps it here and gnuplot,
// an orphan, is reaped by the system: no zombie stays behind. The pipe closes on a successful
// exec; otherwise it carries the errno of the failed step.
std::optional<int> startGnuplot(void* /*ownerWindow*/, const std::string& gnuplotPath,
                                const std::string& workingDirectory) {
    // argv is built before the fork: the child may not allocate.
    std::string program = gnuplotPath;
    std::string persist = "-persist";
    std::string script = plotScriptPath(workingDirectory, PathConvention::Posix);
    char* const argv[] = {program.data(), persist.data(), script.data(), nullptr};

    int errorPipe[2];
    if (pipe2(errorPipe, O_CLOEXEC) < 0) {
        return errno;
    }
    const pid_t child = fork();
    if (child < 0) {
        const int error = errno;
        close(errorPipe[0]);
        close(errorPipe[1]);
        return error;
    }
    if (child == 0) {
        close(errorPipe[0]);
        const pid_t grandchild = fork();
        if (grandchild < 0) {
            reportErrnoAndExit(errorPipe[1]);
        }
        if (grandchild == 0) {
            execGnuplot(argv, errorPipe[1]);
        }
        _exit(0);
    }

    close(errorPipe[1]);
    int error = 0;
    ssize_t received;
    do {
        received = read(errorPipe[0], &error, sizeof error);
    } while (received < 0 && errno == EINTR);
    close(errorPipe[0]);
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
    if (received == static_cast<ssize_t>(sizeof error)) {
        return error;
    }
    return std::nullopt;
}
