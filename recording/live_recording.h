#pragma once
// The running recording as the receive worker sees it: the record file the user-interface thread
// owns, lent to the worker from the heading's writing to the stop, under one lock. The worker
// writes each accepted sentence's line at once, stamped with the tick of its acceptance, so that no
// delay of the UI thread shifts or reorders the record.
#include <cstdint>
#include <mutex>

#include "link/conversions.h"
#include "link/sentence.h"
#include "recording/record_file.h"

class LiveRecording {
public:
    // UI thread, once the heading is written: from now on each accepted reading becomes a line of
    // file, its time counted from startTick. file stays the caller's and must outlive the detach().
    void attach(RecordWriter& file, uint32_t startTick, NumberFormatSettings format);
    // UI thread, at the stop: no line is written after this returns; a line being written is
    // finished first.
    void detach();
    // Receive worker: writes the reading's line, stamped with the tick now, while a file is
    // attached. Throws IoError when the line cannot be written.
    void write(const Reading& reading);

private:
    std::mutex mutex_;
    RecordWriter* file_ = nullptr;
    uint32_t startTick_ = 0;
    NumberFormatSettings format_;
};
