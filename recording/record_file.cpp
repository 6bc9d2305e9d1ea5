/*
 * Appends lines at an offset it keeps itself: written_ is both the place of the next write and the
 * length to cut back to after a failure. A cut that fails stays marked in partialLineLeft_, and
 * write() and close() try it again first.
 */
#include "recording/record_file.h"

#include <cerrno>

#include "app/io_error.h"

std::unique_ptr<RecordWriter> RecordWriter::create(const std::string& path) {
    record_os::Handle handle = record_os::openRegularFile(path);
    if (handle == record_os::NoHandle) {
        return nullptr;
    }
    return std::unique_ptr<RecordWriter>(new RecordWriter(handle));
}

RecordWriter::~RecordWriter() {
    if (handle_ != record_os::NoHandle) {
        try {
            close();
        } catch (const IoError&) {
            // at exit there is no one left to tell; the file holds whole lines
        }
    }
}

void RecordWriter::write(std::string_view lines) {
    if (partialLineLeft_) {
        const int cut = cutToWholeLines();
        if (cut != 0) {
            throw IoError(cut);
        }
    }
    std::size_t done = 0;
    while (done < lines.size()) {
        long long put = record_os::writeSomeAt(handle_, lines.data() + done, lines.size() - done,
                                               written_ + done);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            // A write of 0 bytes sets no errno, so it is told as EIO.
            int error = put < 0 ? errno : EIO;
            partialLineLeft_ = true;
            cutToWholeLines();  // the write's error is the one told; the cut is tried again later
            throw IoError(error);
        }
        done += static_cast<std::size_t>(put);
    }
    // Advanced only when all of lines is out: with 100 bytes held and 30 of 50 written before an
    // error, the cut goes back to 100.
    written_ += done;
}

int RecordWriter::cutToWholeLines() {
    const int cut = record_os::truncateTo(handle_, written_);
    partialLineLeft_ = cut != 0;
    return cut;
}

void RecordWriter::close() {
    int cut = partialLineLeft_ ? cutToWholeLines() : 0;
    int synced = record_os::syncData(handle_);
    int closed = record_os::closeFile(handle_);
    // Cleared before any throw, so the destructor does not close the handle a second time.
    handle_ = record_os::NoHandle;
    for (int error : {cut, synced, closed}) {
        if (error != 0) {
            throw IoError(error);
        }
    }
}
