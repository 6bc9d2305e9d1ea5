/*
 * Runs the real window under a simulated or hand-written stream of sentences and reads what that
 * costs the process. Session sets up the surroundings and wraps the receive worker's calls, so
 * that a shared atomic count rises with each accepted sentence; the waiting functions run the
 * event loop on the UI thread until that count or a time is reached. SimProcess and serveSimulator
 * are the two ends of one pipe protocol with a single reply line for each request, which keeps
 * them in step. The timing helpers at the end combine these parts into whole measurements.
 */
#include "bench/harness.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "app/core/settings.h"
#include "app/core/settings_text.h"
#include "app/window/readouts.h"
#include "app/window/recorder.h"
#include "link/receive_worker.h"
#include "tools/instrument_sim.h"

// Passed to both posix_spawn calls, so that the children inherit this process's environment.
extern char** environ;

namespace bench {

namespace {

std::atomic<uint64_t> AcceptedSentences{0};  // counted on the receive worker
// Touched on the UI thread only.
std::array<double, TimedApplication::KindCount> EventMicroseconds{};
std::array<uint64_t, TimedApplication::KindCount> EventCounts{};
// Above 0 while an outermost event is being delivered; notify uses it to recognise nested ones.
int EventDepth = 0;
std::function<void()> AfterPainting;

TimedApplication::Kind kindOf(const QEvent& event) {
    if (event.type() >= QEvent::User) {
        return TimedApplication::HandOvers;  // the program's one event type of its own
    }
    if (event.type() == QEvent::UpdateRequest) {
        return TimedApplication::Painting;
    }
    return event.type() == QEvent::Timer ? TimedApplication::Timers : TimedApplication::Others;
}

// Reads errno when called, so nothing that may change errno should come between the failed call
// and this one.
std::system_error systemError(const std::string& what) {
    return std::system_error(errno, std::generic_category(), what);
}

// The link names the running binary whatever the working directory is, which matters because a
// Session changes it.
std::filesystem::path ownExecutable() {
    return std::filesystem::read_symlink("/proc/self/exe");
}

Microseconds microsecondsOf(const timeval& value) {
    return Microseconds(static_cast<double>(value.tv_sec) * 1e6 +
                        static_cast<double>(value.tv_usec));
}

// User and system time together, for the whole process or the calling thread, depending on who.
Microseconds usageOf(int who) {
    rusage usage{};
    getrusage(who, &usage);
    return microsecondsOf(usage.ru_utime) + microsecondsOf(usage.ru_stime);
}

Microseconds cpuClockTime(clockid_t clock) {
    timespec value{};
    if (clock_gettime(clock, &value) != 0) {
        throw systemError("clock_gettime");
    }
    return Microseconds(static_cast<double>(value.tv_sec) * 1e6 +
                        static_cast<double>(value.tv_nsec) / 1e3);
}

}  // namespace

// Times an event only when it is the outermost on the application's own thread. An event sent from
// inside another one already lies within the outer one's time and would be counted twice; its time
// goes to the outer event's kind.
bool TimedApplication::notify(QObject* receiver, QEvent* event) {
    if (EventDepth > 0 || QThread::currentThread() != thread()) {
        return QApplication::notify(receiver, event);
    }
    Kind kind = kindOf(*event);
    Clock::time_point start = Clock::now();
    ++EventDepth;
    bool handled = QApplication::notify(receiver, event);
    --EventDepth;
    EventMicroseconds[kind] += Microseconds(Clock::now() - start).count();
    ++EventCounts[kind];
    // Called after the time has been added and the depth lowered, so the callback's own time is
    // not booked as painting.
    if (kind == Painting && AfterPainting) {
        AfterPainting();
    }
    return handled;
}

void TimedApplication::setAfterPainting(std::function<void()> afterPainting) {
    AfterPainting = std::move(afterPainting);
}

std::array<double, TimedApplication::KindCount> TimedApplication::microseconds() {
    return EventMicroseconds;
}

std::array<uint64_t, TimedApplication::KindCount> TimedApplication::counts() {
    return EventCounts;
}

SimProcess::SimProcess(const std::filesystem::path& configDir, bool silent) {
    int toChild[2];
    int fromChild[2];
    // Close-on-exec keeps the pipe ends out of the child, except for the two copies made below. If
    // the child held the write end of its own input, it would never see that input end.
    if (pipe2(toChild, O_CLOEXEC) != 0 || pipe2(fromChild, O_CLOEXEC) != 0) {
        throw systemError("pipe");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The duplicates on standard input and output do not carry the close-on-exec flag, so these
    // two survive the exec.
    posix_spawn_file_actions_adddup2(&actions, toChild[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], STDOUT_FILENO);
    std::string exe = ownExecutable().string();
    std::string config = configDir.string();
    std::array<char*, 5> argv = {exe.data(), const_cast<char*>("serve-sim"), config.data(),
                                 const_cast<char*>(silent ? "silent" : "streaming"), nullptr};
    // The result is checked only further down, after the file actions and the child's pipe ends
    // have been released.
    int spawned = posix_spawn(&pid_, exe.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(toChild[0]);
    // Our copy of the child's output end must go, or a read would wait forever instead of
    // reporting the end when the child dies.
    close(fromChild[1]);
    toChild_ = fdopen(toChild[1], "w");
    fromChild_ = fdopen(fromChild[0], "r");
    // Waits for the child's first line, which it prints after linking COM2; once the constructor
    // returns, the port can be opened.
    if (spawned != 0 || ask("") != "ready") {
        throw std::runtime_error("the simulator process did not start");
    }
}

SimProcess::~SimProcess() {
    std::fclose(toChild_);  // the child ends at the end of its input
    std::fclose(fromChild_);
    int status = 0;
    // Reaps the child, which would otherwise stay behind as a zombie.
    waitpid(pid_, &status, 0);
}

// Returns after the child's reply, so the new rate is already set. 72 travels as "rate 72.000000".
void SimProcess::setRate(double sentencesPerSecond) {
    ask("rate " + std::to_string(sentencesPerSecond));
}

uint64_t SimProcess::sentencesSent() {
    return std::stoull(ask("sent"));
}

// An empty request only reads the next reply.
std::string SimProcess::ask(const std::string& request) {
    if (!request.empty()) {
        std::fputs((request + "\n").c_str(), toChild_);
        // Without the flush the request could stay in our buffer while we wait for its answer.
        std::fflush(toChild_);
    }
    std::array<char, 64> reply{};
    if (std::fgets(reply.data(), reply.size(), fromChild_) == nullptr) {
        throw std::runtime_error("the simulator process went away");
    }
    std::string text = reply.data();
    // Cuts the line end: "720\n" becomes "720", which sentencesSent can convert.
    return text.substr(0, text.find('\n'));
}

PeerProcess::PeerProcess(const std::filesystem::path& executable, const std::filesystem::path& port,
                         const std::filesystem::path& record) {
    std::string exe = executable.string();
    std::string portName = port.string();
    std::string recordName = record.string();
    // Without a record name the third entry is null and ends the argument list early, so the
    // program gets the port alone.
    std::array<char*, 4> argv = {exe.data(), portName.data(),
                                 record.empty() ? nullptr : recordName.data(), nullptr};
    if (posix_spawn(&pid_, exe.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
        throw std::runtime_error("cannot start " + exe);
    }
}

PeerProcess::~PeerProcess() {
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
}

Microseconds PeerProcess::cpuTime() const {
    clockid_t clock{};
    int status = 0;
    // An exited child keeps its process id until it is reaped, so finding its clock does not prove
    // it is running; waitpid with WNOHANG returns 0 only while it still runs.
    if (clock_getcpuclockid(pid_, &clock) != 0 || waitpid(pid_, &status, WNOHANG) != 0) {
        throw std::runtime_error("the baseline program is not running");
    }
    return cpuClockTime(clock);
}

// Every reply ends with std::endl because standard output is a pipe here: a buffered reply would
// leave the parent waiting. The rate starts at 0, so nothing streams before the first request.
int serveSimulator(const std::filesystem::path& configDir, bool silent) {
    sim::Options options;
    options.rate = 0;
    options.silent = silent;
    sim::InstrumentSim instrument(options);
    instrument.linkAs(configDir, "COM2");
    std::cout << "ready" << std::endl;
    std::string request;
    while (std::getline(std::cin, request)) {
        if (request.starts_with("rate ")) {
            // Skips the five characters of "rate " and converts the rest; a negative number is
            // passed on as it is.
            instrument.setRate(std::stod(request.substr(5)));
            std::cout << "ok" << std::endl;
        } else if (request == "sent") {
            std::cout << instrument.sentencesSent() << std::endl;
        } else {
            // Even an unknown request gets its one line, or the parent would wait for a reply that
            // never comes.
            std::cout << "unknown request" << std::endl;
        }
    }
    return 0;
}

PtyLine::PtyLine() {
    // O_NOCTTY keeps the pty from becoming this process's controlling terminal.
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    std::array<char, 128> name{};
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0 ||
        ptsname_r(master_, name.data(), name.size()) != 0) {
        throw systemError("pty");
    }
    devicePath_ = name.data();
    slave_ = open(devicePath_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios settings{};
    if (slave_ < 0 || tcgetattr(slave_, &settings) != 0) {
        throw systemError("open " + devicePath_);
    }
    // Raw mode passes the bytes through unchanged: the default settings would turn a carriage
    // return into a newline and echo input back to the master, which is not read here.
    cfmakeraw(&settings);
    tcsetattr(slave_, TCSANOW, &settings);
}

PtyLine::~PtyLine() {
    close(slave_);
    close(master_);
}

// The pty may take only part of the bytes: of 54 it might take 40, and the next round writes the
// remaining 14. An interrupted call removes nothing and is repeated.
void PtyLine::write(std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t written = ::write(master_, bytes.data(), bytes.size());
        if (written < 0 && errno != EINTR) {
            throw systemError("write to the pty");
        }
        bytes.remove_prefix(written > 0 ? static_cast<std::size_t>(written) : 0);
    }
}

// The settings file is written here, before startWindow can create the window that works from this
// directory.
Session::Session() : inWorkDir_(work_.path()) {
    writeFileBytes(work_ / "QVconfig.txt", formatSettings({"COM2", "/usr/bin/gnuplot"}));
}

Session::~Session() = default;

// A second call replaces the simulator, and references to the earlier one then dangle.
SimProcess& Session::startSimulator(bool silent) {
    sim_ = std::make_unique<SimProcess>(config_.path(), silent);
    return *sim_;
}

TForm1& Session::startWindow(std::function<void()> afterDecode) {
    form_ = std::make_unique<TForm1>();
    form_->show();
    // Reset before the new worker starts, so that its first sentence counts as 1.
    AcceptedSentences = 0;
    // Copies afterDecode into the call, since the worker uses it long after startWindow has
    // returned. A sentence that fails to decode returns false at once, without the callback.
    WorkerSentenceCalls.decodeSentence = [=](const std::string& sentence,
                                             AcceptanceTime acceptedAt) {
        if (!DecodeSentence(sentence, acceptedAt)) {
            return false;
        }
        if (afterDecode) {
            afterDecode();
        }
        return true;
    };
    WorkerSentenceCalls.writeRecordLine = [](const Reading& reading) {
        WriteRecordLine(reading);
        // Counted after WriteRecordLine returns, so a waiter that sees n knows the call has been
        // made for n sentences.
        ++AcceptedSentences;
    };
    StopReceiveWorker();  // a worker takes its calls when it starts
    StartReceiveWorker(PortName);
    return *form_;
}

uint64_t acceptedSentences() {
    return AcceptedSentences;
}

void runEventsFor(std::chrono::milliseconds span) {
    QEventLoop loop;
    // Qt's default coarse timer may be off by 5 %, which would be half a second in a span of ten;
    // the precise one keeps to milliseconds.
    QTimer::singleShot(span, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

// The condition is tested once before the loop, at each poll and once more at the end, so it
// should have no side effects. If it holds already, no events are run; a limit of zero or less
// still allows one poll.
bool runEventsUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const Clock::time_point giveUp = Clock::now() + limit;
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (done() || Clock::now() >= giveUp) {
            loop.quit();
        }
    });
    poll.start(20);
    if (!done()) {
        loop.exec();
    }
    return done();
}

void startRecording(TForm1& form) {
    form.Tl_spustit_zaznam->click();
    // The stop button becoming enabled is taken as the sign that recording has begun.
    if (!form.Tl_zastavit_zaznam->isEnabled()) {
        throw std::runtime_error("the recording did not start");
    }
}

void stopRecording(TForm1& form) {
    form.Tl_zastavit_zaznam->click();
}

uint64_t recordedLines(const std::filesystem::path& recordFile) {
    std::ifstream in(recordFile, std::ios::binary);
    uint64_t lines = 0;
    for (std::string line; std::getline(in, line);) {
        ++lines;
    }
    // Takes off the two leading lines: 722 lines give 720. A missing or shorter file gives 0
    // rather than wrapping below zero.
    return lines >= 2 ? lines - 2 : 0;
}

// Call it on the UI thread, because RUSAGE_THREAD means whichever thread is calling. The values
// are totals; callers subtract two readings.
CpuTime cpuTime() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return {usageOf(RUSAGE_SELF), usageOf(RUSAGE_THREAD), static_cast<uint64_t>(usage.ru_nvcsw)};
}

Microseconds processCpuTime() {
    return cpuClockTime(CLOCK_PROCESS_CPUTIME_ID);
}

uint64_t residentBytes() {
    std::ifstream statm("/proc/self/statm");
    uint64_t sizePages = 0;
    uint64_t residentPages = 0;
    // The second field is the resident size in pages: 25,600 pages of 4096 bytes are 104,857,600
    // bytes, or 102,400 KiB.
    statm >> sizePages >> residentPages;
    return residentPages * static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
}

double secondsOf(Clock::duration span) {
    return std::chrono::duration<double>(span).count();
}

std::chrono::milliseconds millisecondsOf(double seconds) {
    // Rounds to the nearest millisecond instead of cutting off: 0.0126 s becomes 13 ms.
    return std::chrono::milliseconds(std::llround(seconds * 1000));
}

void printResident(const char* what, const char* when, Clock::time_point start) {
    std::printf("%s: resident %llu KiB %s (at %.0f s)\n", what,
                static_cast<unsigned long long>(residentBytes() / 1024), when,
                secondsOf(Clock::now() - start));
    // Shows each line at once during a long run, even when the output goes to a file.
    std::fflush(stdout);
}

}  // namespace bench

namespace bench {

std::vector<double> timeSentencesAtLineRate(PtyLine& line, std::size_t count,
                                            const std::vector<Clock::time_point>& shown,
                                            std::chrono::milliseconds limit) {
    using namespace std::chrono_literals;
    // Sized in advance, so the writer thread only fills existing entries; they are read here after
    // the join.
    std::vector<Clock::time_point> written(count);
    std::thread writer([&] {
        // About 13.9 ms.
        const auto period = std::chrono::duration_cast<Clock::duration>(1s / 72.0);
        Clock::time_point next = Clock::now();
        for (std::size_t i = 0; i < count; ++i) {
            std::this_thread::sleep_until(next);
            line.write(sim::formatSentence(sim::plausibleReading(i)) + "\r\n");
            // Taken when write returns, that is, with the last byte in the pty.
            written[i] = Clock::now();
            // Steps from the planned moment, not from now, so one late write does not push back
            // all later ones and the average rate holds.
            next += period;
        }
    });
    runEventsUntil([&] { return shown.size() >= count; }, limit);
    // Joined before the check that may throw, because destroying a thread that is still joinable
    // ends the program.
    writer.join();
    if (shown.size() < count) {
        throw std::runtime_error(std::to_string(shown.size()) + " of " + std::to_string(count) +
                                 " sentences were shown");
    }
    std::vector<double> milliseconds(count);
    for (std::size_t i = 0; i < count; ++i) {
        // Pairs by index: entry i of both lists must be the same sentence, so none may be shown
        // before the first write.
        milliseconds[i] = std::chrono::duration<double, std::milli>(shown[i] - written[i]).count();
    }
    std::sort(milliseconds.begin(), milliseconds.end());
    return milliseconds;
}

// Counts are totals since the latest startWindow, so the steps fit a window that has accepted
// nothing yet; every must be above 0.
void recordAtFullSpeed(SimProcess& sim, TForm1& form, uint64_t sentences, uint64_t every,
                       std::chrono::seconds limit, const std::function<void(uint64_t)>& reached) {
    using namespace std::chrono_literals;
    startRecording(form);
    sim.setRate(-1);
    Clock::time_point giveUp = Clock::now() + limit;
    for (uint64_t next = every; next <= sentences; next += every) {
        // One deadline for the whole run: each step gets only the time the earlier ones left.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(giveUp - Clock::now());
        if (!runEventsUntil([next] { return acceptedSentences() >= next; }, left)) {
            // Running out of time only ends the waiting; the stream and the recording are still
            // stopped below.
            break;
        }
        reached(next);
    }
    sim.setRate(0);
    runEventsFor(300ms);
    stopRecording(form);
}

// Nearest rank, without interpolation: for 720 values and 0.99 the rank is 712.8 rounded up, 713,
// so index 712 is given. The clamp makes fraction 0 give the smallest value; the list must be
// sorted and not empty.
double percentile(const std::vector<double>& sorted, double fraction) {
    std::size_t rank = static_cast<std::size_t>(std::ceil(fraction * sorted.size()));
    return sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1];
}

}  // namespace bench
