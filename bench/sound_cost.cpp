/*
 * Runs a fixed set of sound cases one after another against a single sound server and prints the
 * CPU each one costs. Each case builds a fresh sound object, starts it if the case asks for that,
 * then feeds it frames at the line's rate. CPU clocks read before and after the feeding are split
 * between the feeding thread, the process's other threads and the server.
 */
#include "bench/sound_cost.h"

#include <time.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <thread>

#include "balance/sound/balance_sound.h"
#include "bench/harness.h"
#include "tests/balance/sound/sound_reports.h"
#include "tests/support/pulse_server.h"

namespace bench {

namespace {

constexpr double Tolerance = 500;

Microseconds cpuTimeOf(pid_t pid) {
    clockid_t clock{};
    timespec time{};
    if (clock_getcpuclockid(pid, &clock) != 0 || clock_gettime(clock, &time) != 0) {
        throw std::runtime_error("the sound server is not running");
    }
    return Microseconds(time.tv_sec * 1e6 + time.tv_nsec / 1e3);
}

SoundInput shown(double difference) {
    return {true, true, difference, Tolerance, std::abs(difference) <= Tolerance, false};
}

// A screw turned to and fro: from 6 kPa out into the band and back, every 10 s.
SoundInput turningScrew(double seconds) {
    // The phase runs from 0 to 1 every 10 s. At 0 the difference is 5800, at 0.5 it is -200, so
    // each cycle spends about 1.2 s within the tolerance of 500.
    double phase = std::fmod(seconds / 10, 1.0);
    return shown(6000 * std::abs(1 - 2 * phase) - 200);
}

struct Case {
    const char* name;
    // When false, frames are still fed to the sound, which gives the cost of the updates alone.
    bool started;
    std::function<SoundInput(double)> frame;  // at a time in seconds
};

// Hands the sound a frame at the line's rate for the span and prints what the process and the
// server used meanwhile.
void measure(const Case& c, double seconds, const PulseServer& server) {
    // Declared before the sound, so it is destroyed after the sound that was given its callback.
    SoundReports reports;
    BalanceSound sound(reports.callback());
    if (c.started) {
        sound.start();
        // Start-up can end in a failure text instead of running, so the wait watches for both.
        reports.waitFor([&] { return sound.running() || !sound.failure().empty(); });
        if (!sound.running()) {
            throw std::runtime_error(sound.failure());
        }
    }
    auto period =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1 / LineRate));
    Clock::time_point start = Clock::now();
    Clock::time_point next = start;
    // Read only after start-up, which keeps its cost out of the figures.
    CpuTime before = cpuTime();
    Microseconds serverBefore = cpuTimeOf(server.pid());
    uint64_t frames = 0;
    while (Clock::now() - start < millisecondsOf(seconds)) {
        sound.update(c.frame(secondsOf(Clock::now() - start)));
        ++frames;
        // Steps from the previous deadline, not from now, so a late wake-up does not lower the
        // average rate.
        next += period;
        std::this_thread::sleep_until(next);
    }
    CpuTime after = cpuTime();
    double span = secondsOf(Clock::now() - start);
    double process = (after.process - before.process).count() / 1e6;
    double frameThread = (after.uiThread - before.uiThread).count() / 1e6;
    double serverCpu = (cpuTimeOf(server.pid()) - serverBefore).count() / 1e6;
    std::printf(
        "sound %s: CPU %.3f s = %.3f %% of one core (%llu frames in %.1f s, %.1f wake-ups/s); "
        "the frames' thread %.3f %%, the writer %.3f %%; sound server %.3f %%\n",
        c.name, process, 100 * process / span, static_cast<unsigned long long>(frames), span,
        static_cast<double>(after.sleeps - before.sleeps) / span, 100 * frameThread / span,
        100 * (process - frameThread) / span, 100 * serverCpu / span);
}

}  // namespace

void soundCost(double seconds) {
    PulseServer server(false);
    const Case cases[] = {
        {"off (frames only)", false, turningScrew},
        {"beeps at 1 kPa out", true, [](double) { return shown(1000); }},
        {"steady tone in the band", true, [](double) { return shown(100); }},
        {"a screw turned to and fro", true, turningScrew},
        {"no reading", true,
         [](double) {
             return SoundInput{true, false, 0, Tolerance};
         }},
    };
    for (const Case& c : cases) {
        measure(c, seconds, server);
    }
}

}  // namespace bench
