#pragma once
// A tiny tmpfs mounted on a fresh directory, to fill a disk on purpose. Needs root (as in CI).
#include <filesystem>
#include <string>

#include "tests/support/temp_dir.h"

class TinyDisk {
public:
    explicit TinyDisk(std::size_t bytes);
    ~TinyDisk();
    TinyDisk(const TinyDisk&) = delete;
    TinyDisk& operator=(const TinyDisk&) = delete;

    // Empty when mounted, else why not.
    const std::string& failure() const { return failure_; }
    const std::filesystem::path& path() const { return dir_.path(); }

private:
    TempDir dir_;
    std::string failure_;
    bool mounted_ = false;
};
