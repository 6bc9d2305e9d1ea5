/*
 * Turns SIGTERM and SIGHUP into an ordinary close of the window on the UI thread. The handler puts
 * a byte into a pipe, the event loop sees the read end become readable, and the connected slot
 * empties the pipe and closes the window. The pipe must exist before the handlers are installed,
 * as they write to it.
 */
#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>

#include "app/shutdown_signals.h"
#include "app/window/TForm1.h"

namespace {

// The handler only writes a byte here; the window closes when the UI thread reads it.
int SignalPipe[2] = {-1, -1};

void onTerminationSignal(int) {
    // write() may change errno, which the interrupted code may be about to read.
    int savedErrno = errno;
    char byte = 1;
    [[maybe_unused]] ssize_t ignored = write(SignalPipe[1], &byte, 1);
    errno = savedErrno;
}

void drainSignalPipe() {
    char bytes[64];
    // The pipe does not block, so read() gives -1 once it is empty and the loop ends instead of
    // hanging the UI thread.
    while (read(SignalPipe[0], bytes, sizeof bytes) > 0) {
    }
}

}  // namespace

void closeOnTerminationSignals(TForm1& window) {
    std::signal(SIGPIPE, SIG_IGN);
    if (SignalPipe[0] < 0 && pipe2(SignalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        return;
    }
    auto* notifier = new QSocketNotifier(SignalPipe[0], QSocketNotifier::Read, &window);
    QObject::connect(notifier, &QSocketNotifier::activated, &window, [&window] {
        drainSignalPipe();
        window.closeUnattended();
    });
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
}
