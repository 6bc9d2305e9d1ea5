// quovera-bench: throughput, CPU cost, latency, idle CPU and memory of the real program (the
// window, the serial link, the receive worker, the read-outs and the recorder) on the
// offscreen platform, fed by the instrument simulator through a pty.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <QApplication>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "bench/balance_bench.h"
#include "bench/count_gate.h"
#include "bench/harness.h"
#include "bench/record_line_cost.h"
#include "bench/sound_cost.h"
#include "tools/instrument_sim.h"

namespace bench {

namespace {

using namespace std::chrono_literals;

constexpr auto StartupSettle = 1000ms;
constexpr auto Warmup = 1000ms;
constexpr uint64_t MemorySampleEvery = 100'000;
// The memory run reports where it got to when the program is slower than this allows.
constexpr auto MemoryLimit = 600s;

// Set by --hide-readouts: the six read-outs are hidden, so that their texts change without being
// painted; the figures then show what the program costs without that painting.
bool HideReadouts = false;

std::array<TReadout*, 6> readoutsOf(TForm1& form) {
    return {form.St_tlak_l, form.St_tlak_r,  form.St_tlak_dif,
            form.St_otacky, form.St_teplota, form.St_napeti};
}

TForm1& startProgram(Session& session, std::function<void()> afterDecode = {}) {
    TForm1& form = session.startWindow(std::move(afterDecode));
    if (HideReadouts) {
        for (TReadout* readout : readoutsOf(form)) {
            readout->hide();
        }
    }
    return form;
}

// The CPU the program used while n sentences went through it.
void printCost(const char* label, const CpuTime& before, const CpuTime& after, uint64_t sentences,
               Clock::duration span) {
    Microseconds process = after.process - before.process;
    Microseconds ui = after.uiThread - before.uiThread;
    double perSentence = sentences > 0 ? process.count() / static_cast<double>(sentences) : 0;
    std::printf(
        "cost %s: %.1f us/sentence (%llu sentences in %.1f s, CPU %.3f s = %.2f %% of one core; "
        "UI thread %.1f us/sentence, other threads %.1f us/sentence; %.2f wake-ups/sentence)\n",
        label, perSentence, static_cast<unsigned long long>(sentences), secondsOf(span),
        process.count() / 1e6, 100 * process.count() / 1e6 / secondsOf(span),
        sentences > 0 ? ui.count() / static_cast<double>(sentences) : 0,
        sentences > 0 ? (process - ui).count() / static_cast<double>(sentences) : 0,
        sentences > 0
            ? static_cast<double>(after.sleeps - before.sleeps) / static_cast<double>(sentences)
            : 0);
}

// The simulator streaming into a reader that does nothing else: the ceiling of any throughput.
void simulatorAlone(double seconds) {
    Session session;
    SimProcess& sim = session.startSimulator();
    std::filesystem::path port = session.config().path() / "quovera" / "ports" / "COM2";
    int fd = open(port.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        throw std::runtime_error("cannot open the simulator's pty");
    }
    sim.setRate(-1);
    Clock::time_point start = Clock::now();
    uint64_t sentBefore = sim.sentencesSent();
    char chunk[65536];
    while (Clock::now() - start < millisecondsOf(seconds)) {
        if (read(fd, chunk, sizeof chunk) < 0) {
            break;
        }
    }
    uint64_t sent = sim.sentencesSent() - sentBefore;
    Clock::duration span = Clock::now() - start;
    sim.setRate(0);
    close(fd);
    std::printf("simulator alone: %.0f sentences/s into a reader that only reads (%.1f s)\n",
                static_cast<double>(sent) / secondsOf(span), secondsOf(span));
}

// Waits until the program has decoded every sentence the simulator wrote since a recording
// began, the stream having been stopped; gives the number written.
uint64_t drain(SimProcess& sim, uint64_t sentBefore, uint64_t acceptedBefore) {
    runEventsFor(300ms);  // the simulator finishes the sentence it was writing
    uint64_t sent = sim.sentencesSent() - sentBefore;
    runEventsUntil([&] { return acceptedSentences() - acceptedBefore >= sent; }, DrainLimit);
    return sent;
}

void throughput(double seconds) {
    simulatorAlone(seconds);
    Session session;
    SimProcess& sim = session.startSimulator();
    TForm1& form = startProgram(session);
    runEventsFor(StartupSettle);
    startRecording(form);
    uint64_t sentBefore = sim.sentencesSent();
    uint64_t acceptedBefore = acceptedSentences();
    sim.setRate(-1);
    Clock::time_point start = Clock::now();
    runEventsFor(millisecondsOf(seconds));
    sim.setRate(0);
    Clock::duration span = Clock::now() - start;
    uint64_t sent = drain(sim, sentBefore, acceptedBefore);
    stopRecording(form);
    uint64_t recorded = recordedLines(session.workDir() / "QVzaznam.txt");
    long long missing = static_cast<long long>(sent) - static_cast<long long>(recorded);
    std::printf("throughput: %.0f sentences/s for %.1f s: %llu sent, %llu recorded, %lld missing\n",
                static_cast<double>(sent) / secondsOf(span), secondsOf(span),
                static_cast<unsigned long long>(sent), static_cast<unsigned long long>(recorded),
                missing);
}

// Where the UI thread's time went, per sentence and per event.
void printUiBreakdown(const std::array<double, TimedApplication::KindCount>& microseconds,
                      const std::array<uint64_t, TimedApplication::KindCount>& counts,
                      uint64_t sentences) {
    static const char* const Names[] = {"hand-overs", "painting", "timers", "other events"};
    std::printf("  UI thread per sentence:");
    for (int kind = 0; kind < TimedApplication::KindCount; ++kind) {
        std::printf(" %s %.1f us (%.2f events of %.1f us)%s", Names[kind],
                    microseconds[kind] / static_cast<double>(sentences),
                    static_cast<double>(counts[kind]) / static_cast<double>(sentences),
                    counts[kind] > 0 ? microseconds[kind] / static_cast<double>(counts[kind]) : 0,
                    kind + 1 < TimedApplication::KindCount ? "," : "\n");
    }
}

// CPU over a span of steady streaming at the rate, a recording running.
void costAt(SimProcess& sim, double rate, double seconds, const char* label) {
    sim.setRate(rate);
    runEventsFor(Warmup);
    CpuTime before = cpuTime();
    auto eventsBefore = TimedApplication::microseconds();
    auto countsBefore = TimedApplication::counts();
    uint64_t acceptedBefore = acceptedSentences();
    Clock::time_point start = Clock::now();
    runEventsFor(millisecondsOf(seconds));
    CpuTime after = cpuTime();
    uint64_t sentences = acceptedSentences() - acceptedBefore;
    printCost(label, before, after, sentences, Clock::now() - start);
    auto events = TimedApplication::microseconds();
    auto counts = TimedApplication::counts();
    for (int kind = 0; kind < TimedApplication::KindCount; ++kind) {
        events[kind] -= eventsBefore[kind];
        counts[kind] -= countsBefore[kind];
    }
    printUiBreakdown(events, counts, sentences);
}

// What a thread wake-up costs on this machine, with no work at all: a thread waits in poll() on a
// pipe, the main thread writes a byte at the line's rate and waits until the thread has said so
// on a condition variable. Each round trip wakes a thread three times: the main thread at its
// deadline, the poller, and the main thread again.
void wakeupBaseline(double seconds) {
    const int rounds = static_cast<int>(seconds * LineRate);
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        throw std::runtime_error("pipe");
    }
    std::mutex mutex;
    std::condition_variable acknowledged;
    int done = 0;
    std::thread poller([&] {
        for (int i = 0; i < rounds; ++i) {
            pollfd readable{pipeFds[0], POLLIN, 0};
            char byte = 0;
            if (poll(&readable, 1, -1) != 1 || read(pipeFds[0], &byte, 1) != 1) {
                break;
            }
            std::lock_guard lock(mutex);
            ++done;
            acknowledged.notify_all();
        }
    });
    const auto period = std::chrono::duration_cast<Clock::duration>(1s / LineRate);
    Clock::time_point next = Clock::now();
    CpuTime before = cpuTime();
    for (int i = 0; i < rounds; ++i) {
        std::this_thread::sleep_until(next += period);
        if (write(pipeFds[1], "x", 1) != 1) {
            break;
        }
        std::unique_lock lock(mutex);
        acknowledged.wait(lock, [&] { return done > i; });
    }
    CpuTime after = cpuTime();
    poller.join();
    close(pipeFds[0]);
    close(pipeFds[1]);
    std::printf("wake-up baseline at 72/s: %.1f us of CPU per thread wake-up (bare threads)\n",
                (after.process - before.process).count() / (3.0 * rounds));
}

// The baseline's executable: PEER_QT, else the one this benchmark's build made.
std::filesystem::path peerExecutable() {
    if (const char* path = std::getenv("PEER_QT")) {
        return path;
    }
#ifdef QUOVERA_PEER_QT
    return QUOVERA_PEER_QT;
#else
    throw std::runtime_error(
        "peer: set PEER_QT to the peer_qt program, or configure with "
        "-DQUOVERA_PEER_QT_SOURCE=<its source directory>");
#endif
}

struct SpanCost {
    double perSentence;  // us
    double percentOfCore;
};

// CPU that cpu() counts over a span of the simulator streaming at the line's rate.
SpanCost costAtLineRate(SimProcess& sim, const std::function<Microseconds()>& cpu, double seconds) {
    sim.setRate(LineRate);
    runEventsFor(Warmup);
    Microseconds before = cpu();
    uint64_t sentBefore = sim.sentencesSent();
    Clock::time_point start = Clock::now();
    runEventsFor(millisecondsOf(seconds));
    Microseconds used = cpu() - before;
    uint64_t sent = sim.sentencesSent() - sentBefore;
    double span = secondsOf(Clock::now() - start);
    sim.setRate(0);
    return {sent > 0 ? used.count() / static_cast<double>(sent) : 0,
            100 * used.count() / 1e6 / span};
}

void printSpanCost(const char* who, bool recording, const SpanCost& cost) {
    std::printf("peer: %s, %s: %.1f us/sentence, %.2f %% of one core\n", who,
                recording ? "recording" : "no recording", cost.perSentence, cost.percentOfCore);
}

// The usual Qt design of such a tool and then the program, one after the other, on the same
// display and the same simulator stream at the line's rate, without and with a recording.
void peer(double seconds) {
    const std::filesystem::path executable = peerExecutable();
    Session session;
    SimProcess& sim = session.startSimulator();
    const std::filesystem::path port = session.config().path() / "quovera" / "ports" / "COM2";
    std::array<SpanCost, 2> baseline{};
    std::array<SpanCost, 2> program{};
    for (bool recording : {false, true}) {
        PeerProcess peerProcess(executable, port,
                                recording ? session.workDir() / "peer-record.txt" : "");
        runEventsFor(StartupSettle);
        baseline[recording] = costAtLineRate(
            sim, [&peerProcess] { return peerProcess.cpuTime(); }, seconds);
        printSpanCost("baseline (QSerialPort on the UI thread, six QLabels)", recording,
                      baseline[recording]);
    }
    TForm1& form = startProgram(session);
    runEventsFor(StartupSettle);
    program[0] = costAtLineRate(sim, processCpuTime, seconds);
    printSpanCost("program", false, program[0]);
    startRecording(form);
    program[1] = costAtLineRate(sim, processCpuTime, seconds);
    printSpanCost("program", true, program[1]);
    runEventsFor(300ms);
    stopRecording(form);
    std::printf("peer: ratio program / baseline per sentence: %.2f without recording, %.2f with\n",
                program[0].perSentence / baseline[0].perSentence,
                program[1].perSentence / baseline[1].perSentence);
}

// What one painting of the read-outs costs with warm caches (paintings back to back) and at the
// pace of the paintings at the line's rate (one every 1/24 s, the caches cooling in between):
// the four read-outs that change with nearly every sentence get new texts, then the window
// paints them. No port is open; the worker only tries to open one once a second.
void painting() {
    constexpr int Paintings = 240;
    Session session;
    session.config().linkPort("COM2", session.config().path() / "no-such-device");
    TForm1& form = startProgram(session);
    runEventsFor(StartupSettle);
    const std::array<TReadout*, 6> shown = readoutsOf(form);
    for (auto [pace, pause] :
         {std::pair{"back to back", 0ms}, std::pair{"one every 1/24 s", 42ms}}) {
        Microseconds spent{};
        for (int i = 0; i < Paintings; ++i) {
            for (int k = 0; k < 4; ++k) {
                const int pascals = 94000 + (i * 37 + k * 11) % 900;
                shown[k]->setText(QString::number(pascals) + " Pa", TReadout::Paint::Later);
                shown[k]->paintPending();
            }
            std::this_thread::sleep_for(pause);
            const Microseconds before = processCpuTime();
            QCoreApplication::sendPostedEvents();  // the window's painting
            spent += processCpuTime() - before;
        }
        std::printf("painting: four read-outs, %s: %.1f us of CPU per painting\n", pace,
                    spent.count() / Paintings);
    }
}

void cost(double seconds) {
    wakeupBaseline(seconds);
    Session session;
    SimProcess& sim = session.startSimulator();
    TForm1& form = startProgram(session);
    runEventsFor(StartupSettle);
    startRecording(form);
    costAt(sim, LineRate, seconds, "at 72/s");
    costAt(sim, -1, seconds, "at full speed");
    sim.setRate(0);
    runEventsFor(300ms);
    stopRecording(form);
}

// Each sentence's last byte goes into the pty at a known moment; it is on the screen once a
// painting of the window has ended with every read-out showing the texts of that sentence or a
// later one (a sentence whose texts were overtaken before they were painted counts as shown
// then: the screen never lags it by more).
void latency(double seconds) {
    const std::size_t count = static_cast<std::size_t>(seconds * LineRate);
    std::vector<Clock::time_point> shown;
    shown.reserve(count);
    std::size_t decoded = 0;
    PtyLine line;  // outlives the window, which has it open
    Session session;
    session.config().linkPort("COM2", line.devicePath());
    TForm1& form = startProgram(session, [&decoded] { ++decoded; });
    TimedApplication::setAfterPainting([&] {
        for (TReadout* readout : readoutsOf(form)) {
            if (readout->paintedText() != readout->text()) {
                return;
            }
        }
        while (shown.size() < decoded && shown.size() < count) {
            shown.push_back(Clock::now());
        }
    });
    runEventsFor(StartupSettle);
    std::vector<double> milliseconds =
        timeSentencesAtLineRate(line, count, shown, millisecondsOf(seconds) + DrainLimit);
    TimedApplication::setAfterPainting({});
    std::printf(
        "latency at 72/s, last byte to painted: median %.3f ms, 99th percentile %.3f ms, max %.3f "
        "ms (%zu "
        "sentences)\n",
        percentile(milliseconds, 0.5), percentile(milliseconds, 0.99), milliseconds.back(), count);
}

void printIdle(const char* label, const CpuTime& before, const CpuTime& after,
               Clock::duration span) {
    Microseconds process = after.process - before.process;
    std::printf("idle, %s: %.3f %% of one core (CPU %.4f s in %.1f s)\n", label,
                100 * process.count() / 1e6 / secondsOf(span), process.count() / 1e6,
                secondsOf(span));
}

void idleWindow(Session& session, double seconds, const char* label) {
    startProgram(session);
    runEventsFor(StartupSettle);
    CpuTime before = cpuTime();
    Clock::time_point start = Clock::now();
    runEventsFor(millisecondsOf(seconds));
    printIdle(label, before, cpuTime(), Clock::now() - start);
}

// The overwrite panel waits in its own event loop, inside the start button's handler; it is
// answered from a timer once the span is over. Nothing else runs on our side meanwhile.
void idlePanel(double seconds) {
    Session session;
    session.startSimulator();
    writeFileBytes(session.workDir() / "QVzaznam.txt", "#\r\n");
    TForm1& form = startProgram(session);
    runEventsFor(StartupSettle);
    CpuTime before{};
    CpuTime after{};
    Clock::time_point start;
    Clock::time_point end;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!form.Panel1->isVisible()) {
            return;
        }
        watch.stop();
        before = cpuTime();
        start = Clock::now();
        QTimer::singleShot(millisecondsOf(seconds), Qt::PreciseTimer, &form, [&] {
            after = cpuTime();
            end = Clock::now();
            form.Tl_ano->click();
        });
    });
    watch.start(20);
    startRecording(form);
    if (end == Clock::time_point{}) {
        throw std::runtime_error("the overwrite panel was not shown");
    }
    printIdle("overwrite panel waiting", before, after, end - start);
    stopRecording(form);
}

void idle(double seconds) {
    {
        Session session;
        session.config().linkPort("COM2", session.config().path() / "no-such-device");
        idleWindow(session, seconds, "no instrument (port not open)");
    }
    {
        Session session;
        session.startSimulator(true);
        idleWindow(session, seconds, "silent port");
    }
    idlePanel(seconds);
}

constexpr char MemoryWhat[] = "memory";

void memory(uint64_t sentences) {
    Clock::time_point start = Clock::now();
    Session session;
    SimProcess& sim = session.startSimulator();
    TForm1& form = startProgram(session);
    runEventsFor(StartupSettle);
    printResident(MemoryWhat, "after start-up", start);
    recordAtFullSpeed(sim, form, sentences, MemorySampleEvery, MemoryLimit, [&](uint64_t n) {
        std::string when = "after " + std::to_string(n) + " sentences recorded";
        printResident(MemoryWhat, when.c_str(), start);
    });
    std::string when = "after the stop, " +
                       std::to_string(recordedLines(session.workDir() / "QVzaznam.txt")) +
                       " sentences in the record file";
    printResident(MemoryWhat, when.c_str(), start);
}

struct Arguments {
    std::string measurement;
    std::optional<double> seconds;
    uint64_t sentences = 1'000'000;
    bool hideReadouts = false;
};

constexpr std::array<std::string_view, 12> Measurements = {
    "throughput", "cost",     "latency", "idle",    "memory", "record-line",
    "peer",       "painting", "all",     "balance", "sound",  "gate"};

constexpr std::string_view Usage =
    "usage: quovera-bench MEASUREMENT [--seconds S] [--sentences N] [--hide-readouts]\n"
    "  MEASUREMENT       throughput, cost, latency, idle, memory, record-line, peer, painting,\n"
    "                    all (each of these), balance, sound or gate (counts against budgets)\n"
    "  --seconds S       the span of each measurement (default 10; latency and sound 20; gate\n"
    "                    each of its two spans, 20)\n"
    "  --sentences N     how many sentences memory records (default 1000000)\n"
    "  --hide-readouts   hide the six read-outs: their texts change, nothing is painted\n"
    "peer runs the baseline program PEER_QT (default: the one built with the benchmark).\n";

// Nothing when the arguments are not understood; a value that is not a number throws.
std::optional<Arguments> parseArguments(int argc, char** argv) {
    if (argc < 2 ||
        std::find(Measurements.begin(), Measurements.end(), argv[1]) == Measurements.end()) {
        return std::nullopt;
    }
    Arguments parsed;
    parsed.measurement = argv[1];
    for (int i = 2; i < argc; ++i) {
        std::string_view option = argv[i];
        bool hasValue = i + 1 < argc;
        if (option == "--hide-readouts") {
            parsed.hideReadouts = true;
        } else if (option == "--seconds" && hasValue) {
            parsed.seconds = std::stod(argv[++i]);
        } else if (option == "--sentences" && hasValue) {
            parsed.sentences = std::stoull(argv[++i]);
        } else {
            return std::nullopt;
        }
    }
    return parsed;
}

// The process's exit code: the gate's verdict, or 0.
int run(const Arguments& arguments) {
    HideReadouts = arguments.hideReadouts;
    auto wanted = [&](std::string_view name) {
        return arguments.measurement == name || arguments.measurement == "all";
    };
    if (wanted("throughput")) {
        throughput(arguments.seconds.value_or(10));
    }
    if (wanted("cost")) {
        cost(arguments.seconds.value_or(10));
    }
    if (wanted("latency")) {
        latency(arguments.seconds.value_or(20));
    }
    if (wanted("idle")) {
        idle(arguments.seconds.value_or(10));
    }
    if (wanted("memory")) {
        memory(arguments.sentences);
    }
    if (wanted("record-line")) {
        recordLineCost();
    }
    if (wanted("peer")) {
        peer(arguments.seconds.value_or(10));
    }
    if (wanted("painting")) {
        painting();
    }
    if (arguments.measurement == "balance") {
        balanceView(arguments.seconds.value_or(10), arguments.sentences);
    }
    if (arguments.measurement == "sound") {
        soundCost(arguments.seconds.value_or(20));
    }
    if (arguments.measurement == "gate") {
        return countGate(arguments.seconds.value_or(20));
    }
    return 0;
}

}  // namespace

}  // namespace bench

int main(int argc, char** argv) {
    if (argc == 4 && std::string_view(argv[1]) == "serve-sim") {
        return bench::serveSimulator(argv[2], std::string_view(argv[3]) == "silent");
    }
    std::optional<bench::Arguments> arguments;
    try {
        arguments = bench::parseArguments(argc, argv);
    } catch (const std::exception&) {
        // a value that is not a number: the usage below tells what is wanted
    }
    if (!arguments) {
        std::cerr << bench::Usage;
        return 2;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    bench::TimedApplication application(argc, argv);
    try {
        return bench::run(*arguments);
    } catch (const std::exception& error) {
        std::cerr << "quovera-bench: " << error.what() << "\n";
        return 1;
    }
}
