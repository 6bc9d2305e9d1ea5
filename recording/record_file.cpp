#include "recording/record_file.h"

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
    int error = 0;
    std::size_t put = record_os::writeAt(handle_, lines.data(), lines.size(), written_, error);
    if (put == lines.size()) {
        written_ += put;
        return;
    }
    record_os::truncateTo(handle_, written_);  // drops the partial line
    throw IoError(error);
}

void RecordWriter::close() {
    int synced = record_os::syncData(handle_);
    int closed = record_os::closeFile(handle_);
    handle_ = record_os::NoHandle;
    if (synced != 0) {
        throw IoError(synced);
    }
    if (closed != 0) {
        throw IoError(closed);
    }
}
