#include "tests/support/tiny_disk.h"

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

TinyDisk::TinyDisk(std::size_t bytes) {
    if (geteuid() != 0) {
        failure_ = "mounting a tmpfs needs root";
        return;
    }
    std::string options = "size=" + std::to_string(bytes);
    if (mount("tmpfs", dir_.path().c_str(), "tmpfs", 0, options.c_str()) != 0) {
        failure_ = std::string("mount tmpfs: ") + std::strerror(errno);
        return;
    }
    mounted_ = true;
}

TinyDisk::~TinyDisk() {
    if (mounted_) {
        umount2(dir_.path().c_str(), MNT_DETACH);
    }
}
