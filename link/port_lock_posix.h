#pragma once
// The UUCP lock file of a serial device (link/port_lock_text.h), taken at the open and removed at
// the close, so that serial terminal programs leave the port alone while it is ours and we leave
// it alone while it is theirs.
#include <filesystem>
#include <string>

// The directory of the lock files: /run/lock, or $QUOVERA_LOCK_DIR when that is set (the tests
// give each run a directory of its own).
std::filesystem::path lockDirectory();

class PortLock {
public:
    PortLock() = default;
    ~PortLock() { release(); }
    PortLock(const PortLock&) = delete;
    PortLock& operator=(const PortLock&) = delete;

    // Takes the lock of the device for this process, once; a lock whose process no longer runs is
    // removed first. False when a running process holds it. Where the lock directory cannot be
    // written no lock is taken, and that is no reason to refuse the port: true.
    bool take(const std::string& device);
    // Removes the lock file, if it is still ours.
    void release();

private:
    std::filesystem::path file_;
};
