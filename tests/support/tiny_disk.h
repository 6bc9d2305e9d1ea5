#pragma once
// A tiny tmpfs, to fill a disk on purpose. Needs root (as in CI). It is mounted under /run,
// which the drive list leaves out, so that tests of the drive list running meanwhile do not
// see it come and go.
#include <filesystem>
#include <string>

class TinyDisk {
public:
    explicit TinyDisk(std::size_t bytes);
    ~TinyDisk();
    TinyDisk(const TinyDisk&) = delete;
    TinyDisk& operator=(const TinyDisk&) = delete;

    // Empty when mounted, else why not.
    const std::string& failure() const { return failure_; }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    std::string failure_;
    bool mounted_ = false;
};
