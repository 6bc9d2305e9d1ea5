/*
 * Times the writing of record lines in several ways and prints the cost of each per line. The bulk
 * runs pass a loop to perLine, which reads the clocks around the whole loop, so their figures
 * include formatting; the formatting-only run gives the share to subtract. The paced run times
 * each write by itself, with the line already formatted. The runs go one after another and reuse
 * one path in a temporary directory, each closing the file before the next opens it.
 */
#include "bench/record_line_cost.h"

#include <time.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>

#include "bench/harness.h"
#include "recording/record_file.h"
#include "recording/record_line.h"
#include "tests/support/temp_dir.h"

namespace bench {

namespace {

using WallClock = std::chrono::steady_clock;
// Lines per way of writing: 46 minutes at the line's rate.
constexpr int Lines = 200'000;
// A recording of ten minutes at the line's rate, for the close.
constexpr int LinesOfTenMinutes = 43'200;

// The remainders make the fields change from line to line while staying bounded: i = 1234 gives
// 101091, 99534, 2034, 28.7 and 14.0. The first argument grows by 14 a line, close to 1000/72.
std::string lineNumber(int i) {
    return recordLine(static_cast<uint32_t>(i) * 14, 101325 - i % 1000, 99000 + i % 700,
                      800 + i % 5200, 25.3 + (i % 600) / 10.0, 12.6 + (i % 20) / 10.0, {""});
}

struct Cost {
    double cpuMicroseconds;
    double wallMicroseconds;
};

// CPU (this thread) and wall time of writeLines, per line.
Cost perLine(int lines, const std::function<void(int)>& writeLines) {
    // The CPU clock is read outside the wall clock, so the CPU figure also covers the two wall
    // clock reads; spread over many lines this vanishes. The line count must not be zero, as both
    // results are divided by it.
    CpuTime cpuBefore = cpuTime();
    auto wallBefore = WallClock::now();
    writeLines(lines);
    auto wall = std::chrono::duration<double, std::micro>(WallClock::now() - wallBefore).count();
    CpuTime cpuAfter = cpuTime();
    double cpu = static_cast<double>((cpuAfter.uiThread - cpuBefore.uiThread).count());
    return {cpu / lines, wall / lines};
}

void printCost(const char* label, const Cost& cost) {
    // Microseconds per line times lines per second, over 1e6 and times 100, is the percentage: 5
    // us at 72/s gives 0.036 %.
    std::printf("%-44s %7.2f us CPU, %7.2f us wall per line (%.3f %% of one core at 72/s)\n", label,
                cost.cpuMicroseconds, cost.wallMicroseconds, cost.cpuMicroseconds * LineRate / 1e4);
}

Cost eachLineWritten(const std::string& path, int lines) {
    auto file = RecordWriter::create(path);
    Cost cost = perLine(lines, [&](int n) {
        for (int i = 0; i < n; ++i) {
            file->write(lineNumber(i));
        }
    });
    // Closing comes after the measurement, so its sync is not charged to the lines.
    file->close();
    return cost;
}

// As the writer did before: lines gathered in 64 KiB and written a block at a time.
Cost linesBuffered(const std::string& path, int lines) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    // The buffer has to be set before the first write to the stream.
    std::setvbuf(file, nullptr, _IOFBF, 64 * 1024);
    Cost cost = perLine(lines, [&](int n) {
        for (int i = 0; i < n; ++i) {
            std::string line = lineNumber(i);
            std::fwrite(line.data(), 1, line.size(), file);
        }
    });
    // The last partly filled block is flushed here, outside the timed span.
    std::fclose(file);
    return cost;
}

// Formatting alone, which both ways share.
Cost formattingOnly(int lines) {
    std::size_t bytes = 0;
    Cost cost = perLine(lines, [&](int n) {
        for (int i = 0; i < n; ++i) {
            bytes += lineNumber(i).size();
        }
    });
    // Printing the sum gives the formatted lines a use, so the loop can't be dropped as having no
    // effect.
    std::printf("(%zu bytes formatted)\n", bytes);
    return cost;
}

double threadCpuMicroseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

// One line every 1/72 s, as the line brings them: each write runs with cold caches. Only the
// writes are timed (with the two clock reads around each).
Cost eachLineAtTheLineRate(const std::string& path, int lines) {
    auto file = RecordWriter::create(path);
    double cpu = 0;
    double wall = 0;
    auto next = WallClock::now();
    for (int i = 0; i < lines; ++i) {
        // The deadline advances from the previous deadline, not from now, so a late wake-up
        // doesn't shift later lines. The step is cut to whole microseconds: 13888 at 72/s.
        next += std::chrono::microseconds(static_cast<int>(1e6 / LineRate));
        std::this_thread::sleep_until(next);
        std::string line = lineNumber(i);
        double cpuBefore = threadCpuMicroseconds();
        auto wallBefore = WallClock::now();
        file->write(line);
        wall += std::chrono::duration<double, std::micro>(WallClock::now() - wallBefore).count();
        cpu += threadCpuMicroseconds() - cpuBefore;
    }
    file->close();
    return {cpu / lines, wall / lines};
}

double closeMilliseconds(const std::string& path, int lines) {
    auto file = RecordWriter::create(path);
    for (int i = 0; i < lines; ++i) {
        file->write(lineNumber(i));
    }
    // Only the close is timed; the lines before it are written without pacing.
    auto before = WallClock::now();
    file->close();
    return std::chrono::duration<double, std::milli>(WallClock::now() - before).count();
}

}  // namespace

void recordLineCost() {
    TempDir dir;
    std::string path = (dir / "QVzaznam.txt").string();
    std::printf("record-line: %d lines into %s\n", Lines, path.c_str());
    printCost("formatting only", formattingOnly(Lines));
    printCost("each line written (one write per line)", eachLineWritten(path, Lines));
    printCost("gathered in 64 KiB (the former way)", linesBuffered(path, Lines));
    printCost("one write alone, 720 lines at 72/s (10 s)",
              eachLineAtTheLineRate(path, static_cast<int>(LineRate) * 10));
    std::printf("close with fdatasync after 10 minutes at 72/s (%d lines): %.2f ms\n",
                LinesOfTenMinutes, closeMilliseconds(path, LinesOfTenMinutes));
}

}  // namespace bench
