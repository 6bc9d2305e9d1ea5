#pragma once
// The UUCP lock file of a serial device (link/port_lock_text.h), taken at the open and removed at
// the close, so that serial terminal programs leave the port alone while it is ours and we leave
// it alone while it is theirs.
#include <filesystem>
#include <optional>
#include <string>

// The directory of the lock files: /run/lock, or $QUOVERA_LOCK_DIR when that is set (the tests
// give each run a directory of its own).
std::filesystem::path lockDirectory();

// What a try to take the lock of a device came to.
struct LockAttempt {
    enum Outcome {
        Taken,
        NoLockHere,  // the lock directory is not ours to write and no lock is in the way
        Held,        // another program's lock, or one that cannot be read
        StaleKept,   // the lock of a program that has ended, which this user may not remove
    };
    Outcome outcome = NoLockHere;
    std::filesystem::path file;  // the lock file
    std::optional<long> holder;  // the process a held lock names, when it names one
    // Whether the port may be opened: no lock of another program stands in the way.
    bool portFree() const { return outcome == Taken || outcome == NoLockHere; }
};

class PortLock {
public:
    PortLock() = default;
    ~PortLock() { release(); }
    PortLock(const PortLock&) = delete;
    PortLock& operator=(const PortLock&) = delete;

    // Takes the lock of the device for this process, once. A stale lock (lockIsStale) is removed
    // first; of programs that remove the same stale lock at once, one gets the lock and the others
    // find its lock. Where the lock directory cannot be written no lock is taken, and that is no
    // reason to refuse the port unless a lock is in the way.
    LockAttempt take(const std::string& device);
    // Removes the lock file, if it is still ours.
    void release();

private:
    std::filesystem::path file_;
};
