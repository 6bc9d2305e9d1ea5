/*
 * Gives a test an unwritable folder by mounting a small disk, turning it read-only and copying out
 * its path and failure text.
 */
#include "tests/support/read_only_folder.h"

#include "tests/support/tiny_disk.h"

struct ReadOnlyFolder::Mount {
    TinyDisk disk{64 * 1024};
};

ReadOnlyFolder::ReadOnlyFolder() : mount_(std::make_unique<Mount>()) {
    mount_->disk.makeReadOnly();
    path_ = mount_->disk.path();
    failure_ = mount_->disk.failure();
}

ReadOnlyFolder::~ReadOnlyFolder() = default;

bool ReadOnlyFolder::mustBeThere() {
    return tinyDiskMustBeThere();
}
