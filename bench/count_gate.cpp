#include "bench/count_gate.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "balance/view/balance_window.h"
#include "bench/balance_bench.h"
#include "bench/harness.h"

namespace {

std::atomic<uint64_t> Allocations{0};

}  // namespace

// Every heap allocation by new is counted: the array and nothrow forms end here too (the
// over-aligned ones do not; Qt's containers call malloc itself).
void* operator new(std::size_t size) {
    ++Allocations;
    if (void* memory = std::malloc(size == 0 ? 1 : size)) {
        return memory;
    }
    throw std::bad_alloc();
}

void operator delete(void* memory) noexcept {
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}

namespace bench {

namespace {

using namespace std::chrono_literals;

// Today's figures with a margin: over one of these the program has changed its ways.
constexpr double WakeUpsBudget = 2.2;         // per sentence, view closed (2.03-2.09 measured)
constexpr double WakeUpsOpenBudget = 2.2;     // per sentence, view open (2.02-2.04)
constexpr double AllocationsBudget = 38;      // per sentence, view closed (36.1)
constexpr double AllocationsOpenBudget = 55;  // per sentence, view open (51.7-52.0)
constexpr double FramesBudget = 26;           // a second, view open (23.7-24.0)
constexpr double RecordLinesBudget = 1.0;     // per sentence, exactly

struct Counts {
    uint64_t sentences;
    uint64_t wakeUps;
    uint64_t allocations;
};

Counts countsNow() {
    return {acceptedSentences(), cpuTime().sleeps, Allocations.load()};
}

struct Figure {
    std::string name;
    double value;
    double budget;
    // Exact figures must be met, not only kept under.
    bool exact = false;
    bool met() const { return exact ? value == budget : value <= budget; }
};

double perSentence(uint64_t count, uint64_t sentences) {
    return sentences > 0 ? static_cast<double>(count) / static_cast<double>(sentences) : 1e9;
}

void addSpan(std::vector<Figure>& figures, const char* view, const Counts& before,
             const Counts& after, double wakeUpsBudget, double allocationsBudget) {
    const uint64_t sentences = after.sentences - before.sentences;
    figures.push_back({std::string("wake-ups per sentence, view ") + view,
                       perSentence(after.wakeUps - before.wakeUps, sentences), wakeUpsBudget});
    figures.push_back({std::string("heap allocations per sentence, view ") + view,
                       perSentence(after.allocations - before.allocations, sentences),
                       allocationsBudget});
}

}  // namespace

int countGate(double seconds) {
    Session session;
    SimProcess& sim = session.startSimulator();
    TForm1& form = session.startWindow();
    runEventsFor(1s);
    startRecording(form);
    const uint64_t acceptedAtStart = acceptedSentences();
    sim.setRate(LineRate);
    runEventsFor(1s);  // the steady state: buffers and caches have their sizes

    std::vector<Figure> figures;
    Counts before = countsNow();
    runEventsFor(millisecondsOf(seconds));
    addSpan(figures, "closed", before, countsNow(), WakeUpsBudget, AllocationsBudget);

    BalanceWindow& view = openView(form);
    runEventsFor(1s);
    const uint64_t framesBefore = view.frames();
    const Clock::time_point openedAt = Clock::now();
    before = countsNow();
    runEventsFor(millisecondsOf(seconds));
    const Counts after = countsNow();
    const double frames =
        static_cast<double>(view.frames() - framesBefore) / secondsOf(Clock::now() - openedAt);
    addSpan(figures, "open", before, after, WakeUpsOpenBudget, AllocationsOpenBudget);
    figures.push_back({"frames drawn a second, view open", frames, FramesBudget});
    closeView();

    sim.setRate(0);
    runEventsFor(300ms);  // the last sentence arrives
    stopRecording(form);
    const uint64_t recorded = recordedLines(session.workDir() / "QVzaznam.txt");
    figures.push_back({"record lines per sentence",
                       perSentence(recorded, acceptedSentences() - acceptedAtStart),
                       RecordLinesBudget, true});

    bool allMet = true;
    for (const Figure& figure : figures) {
        std::printf("gate: %-44s %8.2f  budget %s%7.2f  %s\n", figure.name.c_str(), figure.value,
                    figure.exact ? "= " : "<=", figure.budget, figure.met() ? "ok" : "OVER");
        allMet = allMet && figure.met();
    }
    return allMet ? 0 : 1;
}

}  // namespace bench
