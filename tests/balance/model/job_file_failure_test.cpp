// A job file whose writing fails on the disk: the old job stays whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "common/io_error.h"
#include "tests/support/failing_calls.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tiny_disk.h"

#include "balance/model/job_file.h"

namespace {

Job jobWithNote(std::size_t noteBytes) {
    Job job;
    job.vehicle = std::string(noteBytes, 'x');
    Capture capture;
    capture.time = "2027-01-04 10:15:30";
    capture.difference = 120;
    job.captures.push_back(capture);
    return job;
}

// Writes a small job, then, while what breaks the disk lives, a larger one that cannot be written.
template <typename BreakDisk>
void expectOldJobKept(const std::filesystem::path& dir, BreakDisk breakDisk) {
    const std::filesystem::path file = dir / "zakazka.json";
    const Job old = jobWithNote(10);
    writeJobFile(file, old);
    {
        [[maybe_unused]] const auto broken = breakDisk();
        EXPECT_THROW(writeJobFile(file, jobWithNote(64 * 1024)), IoError);
    }
    EXPECT_EQ(readJobFile(file), old);
    EXPECT_FALSE(std::filesystem::exists(dir / "zakazka.json.tmp"));
}

TEST(JobFileFailure, TheOldJobStaysWholeWhenTheDiskFailsTheSync) {
    TempDir dir;
    expectOldJobKept(dir.path(), [&dir] {
        return std::make_unique<FailingCalls>(dir.path(), FailingCalls::DataSync);
    });
}

TEST(JobFileFailure, TheOldJobStaysWholeWhenTheDiskIsFull) {
    TinyDisk disk(48 * 1024);
    QUOVERA_REQUIRE_TINY_DISK(disk);
    expectOldJobKept(disk.path(), [] { return 0; });
}

}  // namespace
