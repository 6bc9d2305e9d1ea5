#pragma once
// The record file's output: every line goes to the operating system as it is written, one write
// per line, so that a crash, a kill or a pause of the instrument loses nothing; the file never
// ends in a partial line, also when the disk fills up.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "recording/record_file_os.h"

class RecordWriter {
public:
    // Creates the file anew, emptying an existing one. Nothing when it cannot be created or is
    // not a regular file (a directory, a FIFO, a device); the open never waits.
    static std::unique_ptr<RecordWriter> create(const std::string& path);
    // Closes the file as close() does; a failure then is not reported.
    ~RecordWriter();
    RecordWriter(const RecordWriter&) = delete;
    RecordWriter& operator=(const RecordWriter&) = delete;

    // Writes whole lines with one write to the operating system. Throws IoError when that fails:
    // the file is then cut back to the lines it held before. Where even that cut fails, each
    // later write and the close try it again first, and throw its error while it fails, so that
    // no line follows a partial one.
    void write(std::string_view lines);
    // Brings the file's data to the disk and closes it; throws IoError when either fails, or when
    // a partial line is left that cannot be cut away.
    void close();
    // Every byte in the file; any thread may ask while another writes.
    uint64_t bytesAccepted() const { return written_; }

private:
    explicit RecordWriter(record_os::Handle handle) : handle_(handle) {}

    // Cuts away what a failed write left after the whole lines; 0 or an errno code.
    int cutToWholeLines();

    record_os::Handle handle_;
    std::atomic<uint64_t> written_{0};
    bool partialLineLeft_ = false;  // a failed write left bytes that could not be cut away
};
