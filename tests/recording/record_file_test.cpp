/*
 * Tests RecordWriter on real files: a write reaches the file at once, only regular files are
 * accepted, and a full disk leaves whole lines where the cut of a partial one works. Each test
 * opens the writer through create in its own directory or small disk, then reads the file back as
 * bytes. The last test adds FailingCalls, so that truncating fails on top of the full disk.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

#include "app/io_error.h"
#include "recording/record_file.h"
#include "tests/support/failing_calls.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tiny_disk.h"

namespace {

// 41 bytes with its line end, which does not divide 16 KiB: 16384 = 399 * 41 + 25, so that much
// space filled with lines ends 25 bytes into one.
const std::string Line = "123456\t101325\t99000\t2325\t6000\t25.3\t12.6\r\n";

TEST(RecordWriter, EachLineIsInTheFileAsSoonAsItIsWritten) {
    TempDir dir;
    writeFileBytes(dir / "zaznam.txt", "an older, longer recording\r\n");
    auto file = RecordWriter::create((dir / "zaznam.txt").string());
    ASSERT_TRUE(file);
    EXPECT_EQ(readFileBytes(dir / "zaznam.txt"), "") << "an existing file is emptied";
    file->write("#\r\n");
    EXPECT_EQ(readFileBytes(dir / "zaznam.txt"), "#\r\n");
    file->write(Line);
    EXPECT_EQ(readFileBytes(dir / "zaznam.txt"), "#\r\n" + Line);
    EXPECT_EQ(file->bytesAccepted(), 3 + Line.size());
    file->close();
    EXPECT_EQ(readFileBytes(dir / "zaznam.txt"), "#\r\n" + Line);
}

// Opens the FIFO for reading after a while, so that a writer whose open waits for a reader
// is released (and the test fails) instead of hanging.
class ReaderLater {
public:
    explicit ReaderLater(const std::filesystem::path& fifo)
        : thread_([this, fifo] {
              auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
              while (!done_ && std::chrono::steady_clock::now() < until) {
                  std::this_thread::sleep_for(std::chrono::milliseconds(20));
              }
              if (!done_) {
                  // Opening the read end lets a blocked open for writing return; O_NONBLOCK keeps
                  // this open from waiting for a writer in turn.
                  fd_ = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
              }
          }) {}
    ~ReaderLater() {
        done_ = true;
        // The join comes before fd_ is read: fd_ is not atomic, and the thread may still be
        // setting it.
        thread_.join();
        if (fd_ >= 0) {
            close(fd_);
        }
    }

private:
    std::atomic<bool> done_{false};
    int fd_ = -1;
    // Declared last, since members are initialised in this order and the thread uses done_ and fd_
    // as soon as it runs.
    std::thread thread_;
};

TEST(RecordWriter, OnlyARegularFileIsTakenAndTheOpenNeverWaits) {
    TempDir dir;
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    struct Case {
        const char* what;
        std::filesystem::path path;
        bool withReader;
    };
    const Case cases[] = {
        {"a missing directory", dir / "missing" / "x.txt", false},
        {"a directory", dir.path(), false},
        {"a FIFO with no reader", dir / "fifo", false},
        {"a FIFO with a reader", dir / "fifo", true},
        {"a device", "/dev/null", false},
    };
    for (const Case& c : cases) {
        // With a read end held open, an open for writing does not fail for want of a reader, so
        // the refusal has to come from the kind of file.
        int reader = c.withReader ? open((dir / "fifo").c_str(), O_RDONLY | O_NONBLOCK) : -1;
        {
            ReaderLater unblock(dir / "fifo");
            EXPECT_FALSE(RecordWriter::create(c.path.string())) << c.what;
        }
        if (reader >= 0) {
            close(reader);
        }
    }
}

TEST(RecordWriter, AFullDiskReportsTheErrorAndLeavesOnlyWholeLines) {
    TinyDisk disk(16 * 1024);
    QUOVERA_REQUIRE_TINY_DISK(disk);
    auto file = RecordWriter::create((disk.path() / "zaznam.txt").string());
    ASSERT_TRUE(file);
    int failures = 0;
    // 2000 lines are 82000 bytes, about five times the disk. The loop goes on after the first
    // failure, so a later write that landed behind a partial line would show up below.
    for (int i = 0; i < 2000; ++i) {
        try {
            file->write(Line);
        } catch (const IoError& error) {
            EXPECT_EQ(error.code(), ENOSPC);
            ++failures;
        }
    }
    EXPECT_GT(failures, 0);
    EXPECT_NO_THROW(file->close());
    std::string bytes = readFileBytes(disk.path() / "zaznam.txt");
    ASSERT_GT(bytes.size(), 0u);
    EXPECT_EQ(bytes.size() % Line.size(), 0u) << "the file ends with a whole line";
    for (std::size_t at = 0; at < bytes.size(); at += Line.size()) {
        ASSERT_EQ(bytes.compare(at, Line.size(), Line), 0) << "line at byte " << at;
    }
}

// Writes lines until the disk is full; the error of the write that failed.
int fillWithLines(RecordWriter& file) {
    for (int i = 0; i < 2000; ++i) {
        try {
            file.write(Line);
        } catch (const IoError& error) {
            return error.code();
        }
    }
    return 0;
}

TEST(RecordWriter, APartialLineThatCannotBeCutAwayFailsTheLaterWritesAndTheClose) {
    struct Case {
        const char* what;
        bool cutFailsAtTheClose;
    };
    for (const Case& c : {Case{"the cut fails to the end", true},
                          Case{"the cut works again by the close", false}}) {
        SCOPED_TRACE(c.what);
        TinyDisk disk(16 * 1024);
        QUOVERA_REQUIRE_TINY_DISK(disk);
        const std::filesystem::path path = disk.path() / "zaznam.txt";
        auto file = RecordWriter::create(path.string());
        ASSERT_TRUE(file);
        // Held in an optional so that reset() can end the failing truncation midway through the
        // test, before the close.
        std::optional<FailingCalls> badDisk(std::in_place, disk.path(), FailingCalls::Truncate);
        ASSERT_EQ(fillWithLines(*file), ENOSPC) << "the write's own error is told";
        ASSERT_NE(readFileBytes(path).size() % Line.size(), 0u) << "the disk is full mid-line";
        try {
            file->write(Line);
            ADD_FAILURE() << "a line was taken after a partial one";
        } catch (const IoError& error) {
            EXPECT_EQ(error.code(), EIO) << "the cut's error";
        }
        if (c.cutFailsAtTheClose) {
            EXPECT_THROW(file->close(), IoError);
        } else {
            badDisk.reset();
            EXPECT_NO_THROW(file->close());
        }
        // True on both sides or false on both: whole lines when the cut worked, a partial line
        // still there when it failed.
        EXPECT_EQ(readFileBytes(path).size() % Line.size() == 0, !c.cutFailsAtTheClose)
            << "a close without an error leaves whole lines";
    }
}

}  // namespace
