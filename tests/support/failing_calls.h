#pragma once
// A disk or a device that fails, for the program's real code: while a FailingCalls lives, the
// chosen calls on a file at or under its path fail with EIO, as on a disk that has gone bad or an
// adapter that refuses its line settings. The test executable that
// uses it defines these functions itself, so they take the C library's place for every call the
// program's code makes in it; calls on other files are passed on to the C library unchanged.
#include <filesystem>

class FailingCalls {
public:
    enum Call : unsigned {
        DataSync = 1,      // fdatasync and fsync
        Truncate = 2,      // ftruncate
        LineSettings = 4,  // tcsetattr
    };
    // `calls`: the Calls that fail, or-ed together.
    FailingCalls(const std::filesystem::path& under, unsigned calls);
    ~FailingCalls();
    FailingCalls(const FailingCalls&) = delete;
    FailingCalls& operator=(const FailingCalls&) = delete;
};
