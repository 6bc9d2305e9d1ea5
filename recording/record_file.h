#pragma once
// The record file's output: whole lines, buffered, written so that the file never ends in a
// partial line, also when the disk fills up.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

class RecordWriter {
public:
    // Creates the file anew, emptying an existing one; nothing when it cannot be created.
    static std::unique_ptr<RecordWriter> create(const std::string& path);
    // Closes the file, writing what is buffered; a failure then is not reported.
    ~RecordWriter();
    RecordWriter(const RecordWriter&) = delete;
    RecordWriter& operator=(const RecordWriter&) = delete;

    // Appends whole lines; they reach the file when the buffer fills, at flush and at close.
    // Throws IoError when writing fails: the buffered lines are dropped and the file is cut back
    // to the last whole line it holds.
    void write(std::string_view lines);
    void flush();
    // Writes what is buffered and closes the file; throws IoError when either fails.
    void close();
    // Every byte given to write so far, buffered or in the file.
    uint64_t bytesAccepted() const { return written_ + buffer_.size(); }

private:
    RecordWriter(std::FILE* file, std::string path) : file_(file), path_(std::move(path)) {}

    std::FILE* file_;
    std::string path_;
    std::string buffer_;
    uint64_t written_ = 0;  // bytes known to be in the file
};
