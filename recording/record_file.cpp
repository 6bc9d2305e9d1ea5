#include "recording/record_file.h"

#include <cerrno>
#include <exception>
#include <filesystem>
#include <system_error>

#include "app/io_error.h"

namespace {

constexpr std::size_t BufferBytes = 64 * 1024;

}  // namespace

std::unique_ptr<RecordWriter> RecordWriter::create(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return nullptr;
    }
    std::setvbuf(file, nullptr, _IONBF, 0);  // the writer buffers whole lines itself
    return std::unique_ptr<RecordWriter>(new RecordWriter(file, path));
}

RecordWriter::~RecordWriter() {
    if (file_ != nullptr) {
        try {
            close();
        } catch (const IoError&) {
            // at exit there is no one left to tell; the file holds whole lines
        }
    }
}

void RecordWriter::write(std::string_view lines) {
    buffer_.append(lines);
    if (buffer_.size() >= BufferBytes) {
        flush();
    }
}

void RecordWriter::flush() {
    if (buffer_.empty()) {
        return;
    }
    std::size_t put = std::fwrite(buffer_.data(), 1, buffer_.size(), file_);
    if (put == buffer_.size()) {
        written_ += put;
        buffer_.clear();
        return;
    }
    int error = errno != 0 ? errno : EIO;
    buffer_.clear();
    std::error_code ignored;
    std::filesystem::resize_file(path_, written_, ignored);  // drops the partial line
    std::fseek(file_, static_cast<long>(written_), SEEK_SET);
    throw IoError(error);
}

void RecordWriter::close() {
    std::exception_ptr failure;
    try {
        flush();
    } catch (const IoError&) {
        failure = std::current_exception();
    }
    int closed = std::fclose(file_);
    int error = errno;
    file_ = nullptr;
    if (failure) {
        std::rethrow_exception(failure);
    }
    if (closed != 0) {
        throw IoError(error);
    }
}
