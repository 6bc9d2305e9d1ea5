#pragma once
// A tiny tmpfs, to fill a disk on purpose, or read-only as a folder no user can write (also
// root, who may write whatever the rights say). Needs root (as in CI). It is mounted under /run,
// which the drive list leaves out, so that tests of the drive list running meanwhile do not
// see it come and go.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

class TinyDisk {
public:
    explicit TinyDisk(std::size_t bytes);
    ~TinyDisk();
    TinyDisk(const TinyDisk&) = delete;
    TinyDisk& operator=(const TinyDisk&) = delete;

    // Mounts it again read-only, as a folder a user may not write; failure() then says why not.
    void makeReadOnly();
    // Empty when mounted, else why not.
    const std::string& failure() const { return failure_; }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    std::string failure_;
    bool mounted_ = false;
};

// Whether a tiny disk must be there: on CI (the environment's CI is set, and not to "false"),
// which runs the tests as root, when they do run as root.
bool tinyDiskMustBeThere();

// Ends the test when the disk is not there: as a failure where it must be, else as a skip that
// says why (ctest lists it as not run).
#define QUOVERA_REQUIRE_TINY_DISK(disk)                                                    \
    do {                                                                                   \
        if (!(disk).failure().empty()) {                                                   \
            if (tinyDiskMustBeThere()) {                                                   \
                FAIL() << "no tiny disk to fill on CI as root: " << (disk).failure();      \
            }                                                                              \
            GTEST_SKIP() << "no tiny disk to fill (" << (disk).failure()                   \
                         << "): a full disk is tested only as root, as CI runs the tests"; \
        }                                                                                  \
    } while (false)
