#pragma once
// What every benchmark needs: the real window in a scratch working directory with a private
// config home, the simulator in a process of its own (so that its CPU time is not the
// program's), a pty of our own for timed writes, the event loop, and the process's CPU time and
// resident size.
#include <sys/types.h>

#include <QApplication>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/window/TForm1.h"
#include "tests/support/sim_fixture.h"
#include "tests/support/temp_dir.h"

namespace bench {

// The application, timing the UI thread's outermost events by kind: the worker's hand-overs,
// painting (update requests), timers, and all others. Wall time, which is the UI thread's CPU
// time as long as nothing inside an event blocks.
class TimedApplication : public QApplication {
public:
    enum Kind { HandOvers, Painting, Timers, Others, KindCount };
    TimedApplication(int& argc, char** argv) : QApplication(argc, argv) {}
    bool notify(QObject* receiver, QEvent* event) override;
    static std::array<double, KindCount> microseconds();  // time spent so far
    static std::array<uint64_t, KindCount> counts();
    // Called on the UI thread after each painting of the window (empty: nothing).
    static void setAfterPainting(std::function<void()> afterPainting);
};

using Clock = std::chrono::steady_clock;
using Microseconds = std::chrono::duration<double, std::micro>;

// The most the instrument's 38400 baud line carries: 53 bytes of 10 bits each.
inline constexpr double LineRate = 72;
// How long the program may take to handle what the simulator has sent before a figure is taken.
inline constexpr std::chrono::milliseconds DrainLimit{10000};

// The instrument simulator in a child process: this executable run as "serve-sim", linked as
// COM2 in the given config directory, streaming nothing until a rate is set.
class SimProcess {
public:
    SimProcess(const std::filesystem::path& configDir, bool silent);
    ~SimProcess();
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;

    // Sentences a second; below 0 as fast as the pty takes them, 0 none.
    void setRate(double sentencesPerSecond);
    // Sentences written to the pty so far, each counted once its last byte is written.
    uint64_t sentencesSent();

private:
    std::string ask(const std::string& request);

    pid_t pid_ = -1;
    std::FILE* toChild_ = nullptr;
    std::FILE* fromChild_ = nullptr;
};

// The usual Qt design of such a tool, for comparison (peer_qt PORT [RECORD]: QSerialPort on the UI
// thread, six QLabels, each line appended to RECORD); ended when destroyed.
class PeerProcess {
public:
    PeerProcess(const std::filesystem::path& executable, const std::filesystem::path& port,
                const std::filesystem::path& record);
    ~PeerProcess();
    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;

    // CPU time of every thread of the process so far.
    Microseconds cpuTime() const;

private:
    pid_t pid_ = -1;
};

// The child's side of SimProcess: answers "rate N" and "sent" on stdin until it closes.
int serveSimulator(const std::filesystem::path& configDir, bool silent);

// A pty whose master we write ourselves, for writes whose moment we know.
class PtyLine {
public:
    PtyLine();
    ~PtyLine();
    PtyLine(const PtyLine&) = delete;
    PtyLine& operator=(const PtyLine&) = delete;

    const std::string& devicePath() const { return devicePath_; }
    // Returns once every byte is in the pty.
    void write(std::string_view bytes);

private:
    int master_ = -1;
    int slave_ = -1;  // held open so that the program's reopen of the port never sees a hang-up
    std::string devicePath_;
};

// One run of the program: a scratch working directory whose settings file names COM2, a
// private config home, optionally the simulator, and the window.
class Session {
public:
    Session();
    ~Session();

    const ScopedConfigHome& config() const { return config_; }
    const std::filesystem::path& workDir() const { return work_.path(); }
    SimProcess& startSimulator(bool silent = false);
    SimProcess& sim() { return *sim_; }
    // Creates and shows the window, then restarts the worker so that it counts the accepted
    // sentences and calls afterDecode (if set) right after each one has updated the read-outs.
    TForm1& startWindow(std::function<void()> afterDecode = {});
    TForm1& form() { return *form_; }

private:
    TempDir work_;
    ScopedConfigHome config_;
    ScopedWorkingDirectory inWorkDir_;
    std::unique_ptr<SimProcess> sim_;
    std::unique_ptr<TForm1> form_;  // last, so that it is gone before the simulator
};

// Sentences accepted (recorded while a recording runs) since the latest startWindow.
uint64_t acceptedSentences();

// Runs the event loop, as the program's main loop does, for the span.
void runEventsFor(std::chrono::milliseconds span);
// Runs the event loop until done() holds, testing it every 20 ms; false after limit.
bool runEventsUntil(const std::function<bool()>& done, std::chrono::milliseconds limit);

// Starts a recording with the start button; throws when it did not start (a question came).
void startRecording(TForm1& form);
void stopRecording(TForm1& form);
// Data lines in a record file: all lines but the note and the header.
uint64_t recordedLines(const std::filesystem::path& recordFile);

// Writes count plausible sentences into the line, one every 1/72 s, from a thread of its own, and
// runs the event loop until shown holds count moments (sentence i shown at shown[i]) or the
// limit has passed. Gives the milliseconds from each sentence's last byte to its moment, sorted;
// throws when not every sentence was shown.
std::vector<double> timeSentencesAtLineRate(PtyLine& line, std::size_t count,
                                            const std::vector<Clock::time_point>& shown,
                                            std::chrono::milliseconds limit);
// Starts a recording and streams as fast as the pty takes until `sentences` are decoded or the
// limit has passed, telling `reached` each time another `every` sentences are decoded; then
// stops the stream and the recording.
void recordAtFullSpeed(SimProcess& sim, TForm1& form, uint64_t sentences, uint64_t every,
                       std::chrono::seconds limit, const std::function<void(uint64_t)>& reached);
// The value below which the fraction of the sorted values lies.
double percentile(const std::vector<double>& sorted, double fraction);

struct CpuTime {
    Microseconds process;   // every thread
    Microseconds uiThread;  // the calling thread, which runs the event loop
    uint64_t sleeps;        // voluntary context switches of every thread: each ends in a wake-up
};
CpuTime cpuTime();
// CPU time of every thread of this process, to the nanosecond.
Microseconds processCpuTime();
uint64_t residentBytes();
double secondsOf(Clock::duration span);
std::chrono::milliseconds millisecondsOf(double seconds);
// Prints "<what>: resident N KiB <when> (at S s)", S counted from start.
void printResident(const char* what, const char* when, Clock::time_point start);

}  // namespace bench
