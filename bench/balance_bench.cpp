// quovera-bench balance: what the balance view adds to the program. In one run, side by side:
// CPU at the line's rate with the view closed and open, throughput with it open while recording,
// the time from a sentence's last byte to the bar painted with it, and memory over a long stream.
#include "bench/balance_bench.h"

#include <QCoreApplication>
#include <QEvent>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "app/window/balance_entry.h"
#include "balance/view/balance_window.h"
#include "bench/harness.h"
#include "tools/instrument_sim.h"

namespace bench {

namespace {

using namespace std::chrono_literals;

// Run before measuring starts, so that the work of opening a window or closing the view stays out
// of the figures.
constexpr auto Settle = 1000ms;
// Sentences between two memory prints: a run of 300,000 prints at 100,000, 200,000 and 300,000,
// besides the prints at start-up and after the stop.
constexpr uint64_t MemorySampleEvery = 100'000;
constexpr auto MemoryLimit = 600s;

// Odd, so that the median is a figure really measured: the middle one of three.
constexpr int CostRounds = 3;

// The first figure is compared between closed and open; the second also depends on the rate, since
// it divides by elapsed time.
struct Cost {
    double microsecondsPerSentence;
    double percentOfCore;
};

// CPU of the whole program over a span at the line's rate, a recording running.
Cost costSpan(const char* label, double seconds, const BalanceWindow* view) {
    // Must come before the counters are read: the view has just been opened or closed, or the rate
    // just set.
    runEventsFor(Settle);
    CpuTime before = cpuTime();
    uint64_t acceptedBefore = acceptedSentences();
    // The view is null for a closed span; the frame count is then neither read nor printed.
    uint64_t framesBefore = view ? view->frames() : 0;
    Clock::time_point start = Clock::now();
    runEventsFor(millisecondsOf(seconds));
    CpuTime after = cpuTime();
    // The time that really passed, since a long event can make the loop end later than asked.
    double span = secondsOf(Clock::now() - start);
    double sentences = static_cast<double>(acceptedSentences() - acceptedBefore);
    double process = (after.process - before.process).count();
    double ui = (after.uiThread - before.uiThread).count();
    // CPU time is in microseconds, the span in seconds: 50,000 us over 10 s with 720 sentences
    // give 69.4 us/sentence and 100 * 50,000 / 1e6 / 10 = 0.5 % of a core.
    Cost cost{process / sentences, 100 * process / 1e6 / span};
    std::printf(
        "cost at 72/s, balance view %s: %.1f us/sentence, %.2f %% of one core (%.0f sentences in "
        "%.1f s; UI thread %.1f us/sentence",
        label, cost.microsecondsPerSentence, cost.percentOfCore, sentences, span, ui / sentences);
    if (view) {
        std::printf("; %.1f frames/s", static_cast<double>(view->frames() - framesBefore) / span);
    }
    std::printf(")\n");
    return cost;
}

// Takes a copy, so the caller's order stays as it was. The list must not be empty; with an even
// count the upper of the two middle values is given.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Closed and open by turns, so that a change in the machine's load falls on both alike.
void cost(Session& session, SimProcess& sim, double seconds) {
    TForm1& form = session.form();
    startRecording(form);
    sim.setRate(LineRate);
    std::vector<double> closed;
    std::vector<double> open;
    for (int round = 0; round < CostRounds; ++round) {
        closed.push_back(costSpan("closed", seconds, nullptr).microsecondsPerSentence);
        const BalanceWindow& view = openView(form);
        open.push_back(costSpan("open", seconds, &view).microsecondsPerSentence);
        // The view has to be gone before the next round, whose first span is measured as closed.
        closeView();
    }
    sim.setRate(0);
    // Sentences already sent still arrive while the recording runs.
    runEventsFor(300ms);
    stopRecording(form);
    double closedMedian = median(closed);
    double openMedian = median(open);
    // The ratio less one, as a percentage: closed 100 and open 125 print +25 %.
    std::printf(
        "cost at 72/s, medians of %d rounds: closed %.1f us/sentence, open %.1f us/sentence: "
        "open costs %+.0f %%\n",
        CostRounds, closedMedian, openMedian, 100 * (openMedian / closedMedian - 1));
}

// Expects the simulator at rate 0, as cost leaves it, so that the counters read before the start
// belong to a quiet line.
void throughput(Session& session, SimProcess& sim, double seconds) {
    TForm1& form = session.form();
    const BalanceWindow& view = openView(form);
    runEventsFor(Settle);
    // Removes the record that cost left in the same directory; its lines would otherwise be able
    // to count as this run's.
    std::filesystem::remove(session.workDir() / "QVzaznam.txt");
    startRecording(form);
    uint64_t sentBefore = sim.sentencesSent();
    uint64_t acceptedBefore = acceptedSentences();
    uint64_t framesBefore = view.frames();
    sim.setRate(-1);
    Clock::time_point start = Clock::now();
    runEventsFor(millisecondsOf(seconds));
    sim.setRate(0);
    // Span and frames are taken before the drain below, which would otherwise lengthen the one and
    // add to the other.
    double span = secondsOf(Clock::now() - start);
    uint64_t frames = view.frames() - framesBefore;
    runEventsFor(300ms);
    uint64_t sent = sim.sentencesSent() - sentBefore;
    // Waits until everything sent has been accepted, so that sentences still on their way do not
    // count as missing. If the limit passes first, the run goes on and the shortfall shows in the
    // printed figures.
    runEventsUntil([&] { return acceptedSentences() - acceptedBefore >= sent; }, DrainLimit);
    stopRecording(form);
    uint64_t recorded = recordedLines(session.workDir() / "QVzaznam.txt");
    std::printf(
        "throughput, balance view open, recording: %.0f sentences/s for %.1f s: %llu sent, %llu "
        "recorded, %lld missing, %.1f frames/s\n",
        static_cast<double>(sent) / span, span, static_cast<unsigned long long>(sent),
        static_cast<unsigned long long>(recorded),
        static_cast<long long>(sent) - static_cast<long long>(recorded),
        static_cast<double>(frames) / span);
    closeView();
}

// Sentence k is written at written[k]; the view's reading k is its sentence k, since the view is
// open before the first one. shownAt[k] is when the bar was first painted with reading k.
void latency(double seconds) {
    // Whole sentences at the line's rate: 20 s give 1440. The percentiles below need at least one.
    const std::size_t count = static_cast<std::size_t>(seconds * LineRate);
    std::vector<Clock::time_point> shownAt;
    shownAt.reserve(count);
    PtyLine line;
    Session session;
    // The port must lead to our pty before startWindow starts the receive worker on it.
    session.config().linkPort("COM2", line.devicePath());
    TForm1& form = session.startWindow();
    BalanceWindow& view = openView(form);
    // A frame can bring several readings at once: with 5 moments noted and a frame at reading 8,
    // entries 5, 6 and 7 all get this frame's time. Later frames never overwrite an entry, and the
    // capacity bound keeps the vector from reallocating.
    QObject::connect(&view, &BalanceWindow::frameShown, [&shownAt](quint64 readings) {
        Clock::time_point now = Clock::now();
        while (shownAt.size() < std::min<std::size_t>(readings, shownAt.capacity())) {
            shownAt.push_back(now);
        }
    });
    runEventsFor(Settle);
    // The limit covers the writing itself plus the time to drain what is left.
    std::vector<double> milliseconds =
        timeSentencesAtLineRate(line, count, shownAt, millisecondsOf(seconds) + DrainLimit);
    std::printf(
        "latency to the bar at 72/s, %d frames/s: median %.1f ms, 99th percentile %.1f ms, max "
        "%.1f ms (%zu sentences; two frames are %.1f ms)\n",
        BalanceWindow::FramesPerSecond, percentile(milliseconds, 0.5),
        percentile(milliseconds, 0.99), milliseconds.back(), count,
        2000.0 / BalanceWindow::FramesPerSecond);
}

constexpr char MemoryWhat[] = "memory, balance view open";

// Uses a session of its own, so the accepted count starts at 0 and the sample points are totals
// since this window started.
void memory(uint64_t sentences) {
    Clock::time_point start = Clock::now();
    Session session;
    SimProcess& sim = session.startSimulator();
    TForm1& form = session.startWindow();
    openView(form);
    runEventsFor(Settle);
    printResident(MemoryWhat, "after start-up", start);
    recordAtFullSpeed(sim, form, sentences, MemorySampleEvery, MemoryLimit, [&](uint64_t n) {
        std::string when = "after " + std::to_string(n) + " sentences";
        printResident(MemoryWhat, when.c_str(), start);
    });
    printResident(MemoryWhat, "after the stop", start);
}

}  // namespace

BalanceWindow& openView(TForm1& form) {
    openBalanceView(form);
    BalanceWindow* view = openedBalanceWindow();
    // A window that exists but is hidden counts as not opened, since the benchmarks need it
    // painting.
    if (view == nullptr || !view->isVisible()) {
        throw std::runtime_error("the balance view did not open");
    }
    return *view;
}

// Requires an open view. A deferred deletion would otherwise wait for the event loop; sending it
// here makes the view go before this returns, so nothing of it runs into the next span.
void closeView() {
    openedBalanceWindow()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The inner block ends the first session, with its window and simulator, before latency creates
// another one.
void balanceView(double seconds, uint64_t sentences) {
    {
        Session session;
        SimProcess& sim = session.startSimulator();
        session.startWindow();
        runEventsFor(Settle);
        cost(session, sim, seconds);
        throughput(session, sim, seconds);
    }
    latency(seconds * 2);
    memory(sentences);
}

}  // namespace bench
