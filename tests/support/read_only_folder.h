#pragma once
// A folder that no program can write, root's included (CI runs the tests as root, and chmod
// does not stop root): an empty read-only tmpfs, for as long as it lives. On Linux it is a tiny
// disk mounted read-only; under wine the simulator host on the Linux side mounts it over a
// folder of the test's own. Needs root.
#include <filesystem>
#include <memory>
#include <string>

#include "tests/support/temp_dir.h"

class ReadOnlyFolder {
public:
    ReadOnlyFolder();
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // Empty when it is there, else why not.
    const std::string& failure() const { return failure_; }
    // Whether it must be there: on CI, which runs the tests as root.
    static bool mustBeThere();

private:
    struct Mount;
    std::unique_ptr<Mount> mount_;
    std::filesystem::path path_;
    std::string failure_;
};

// Ends the test when the folder is not there: a failure where it must be, else a skip that says
// why (ctest lists it as not run).
#define QUOVERA_REQUIRE_READ_ONLY_FOLDER(folder)                                          \
    do {                                                                                  \
        if (!(folder).failure().empty()) {                                                \
            if (ReadOnlyFolder::mustBeThere()) {                                          \
                FAIL() << "no read-only folder on CI as root: " << (folder).failure();    \
            }                                                                             \
            GTEST_SKIP() << "no read-only folder (" << (folder).failure()                 \
                         << "): a folder no one can write is tested only as root, as CI " \
                            "runs the tests";                                             \
        }                                                                                 \
    } while (false)
