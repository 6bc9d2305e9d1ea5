/*
 * Mounts a size-limited tmpfs on a fresh directory and takes both away again at the end. The
 * constructor does not throw: each step that fails leaves its reason in failure_ and stops there.
 */
#include "tests/support/tiny_disk.h"

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

TinyDisk::TinyDisk(std::size_t bytes) {
    if (geteuid() != 0) {
        failure_ = "mounting a tmpfs needs root";
        return;
    }
    char pattern[] = "/run/quovera-disk-XXXXXX";
    // mkdtemp writes the chosen name over the X's, so the pattern must be a writable array.
    if (mkdtemp(pattern) == nullptr) {
        failure_ = std::string("mkdtemp under /run: ") + std::strerror(errno);
        return;
    }
    // Set before the mount, so that the destructor removes the directory even when mounting fails.
    path_ = pattern;
    std::string options = "size=" + std::to_string(bytes);
    if (mount("tmpfs", path_.c_str(), "tmpfs", 0, options.c_str()) != 0) {
        failure_ = std::string("mount tmpfs: ") + std::strerror(errno);
        return;
    }
    mounted_ = true;
}

void TinyDisk::makeReadOnly() {
    if (mounted_ && mount(nullptr, path_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
        failure_ = std::string("mount read-only: ") + std::strerror(errno);
    }
}

TinyDisk::~TinyDisk() {
    if (mounted_) {
        // Unmounting comes first, since a mount point cannot be removed. MNT_DETACH lets it
        // succeed even while a file on the disk is still open.
        umount2(path_.c_str(), MNT_DETACH);
    }
    if (!path_.empty()) {
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }
}

bool tinyDiskMustBeThere() {
    const char* ci = std::getenv("CI");
    const bool onCi = ci != nullptr && *ci != '\0' && std::string_view(ci) != "false";
    return onCi && geteuid() == 0;
}
