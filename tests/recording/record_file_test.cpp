#include <gtest/gtest.h>

#include "app/io_error.h"
#include "recording/record_file.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tiny_disk.h"

namespace {

const std::string Line = "123456\t101325\t99000\t2325\t6000\t25.3\t12.6\r\n";

TEST(RecordWriter, KeepsLinesInOrderAndWritesThemAtClose) {
    TempDir dir;
    auto file = RecordWriter::create((dir / "zaznam.txt").string());
    ASSERT_TRUE(file);
    file->write("#\r\n");
    file->write(Line);
    EXPECT_EQ(file->bytesAccepted(), 3 + Line.size());
    file->close();
    EXPECT_EQ(readFileBytes(dir / "zaznam.txt"), "#\r\n" + Line);
}

TEST(RecordWriter, CannotCreateInAMissingDirectoryOrOverADirectory) {
    TempDir dir;
    EXPECT_FALSE(RecordWriter::create((dir / "missing" / "x.txt").string()));
    EXPECT_FALSE(RecordWriter::create(dir.path().string()));
}

TEST(RecordWriter, AFullDiskReportsTheErrorAndLeavesOnlyWholeLines) {
    TinyDisk disk(16 * 1024);
    if (!disk.failure().empty()) {
        GTEST_SKIP() << "no tiny disk to fill (" << disk.failure() << "); CI runs this as root";
    }
    auto file = RecordWriter::create((disk.path() / "zaznam.txt").string());
    ASSERT_TRUE(file);
    int failures = 0;
    for (int i = 0; i < 2000; ++i) {
        try {
            file->write(Line);
            file->flush();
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

}  // namespace
