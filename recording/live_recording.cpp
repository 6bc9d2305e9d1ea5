/*
 * Passes readings to a record file that can be attached and detached meanwhile; one mutex covers
 * the pointer, start tick and format, so no line mixes two recordings.
 */
#include "recording/live_recording.h"

#include <string>
#include <utility>

#include "recording/record_line.h"
#include "recording/tick.h"

void LiveRecording::attach(RecordWriter& file, uint32_t startTick, NumberFormatSettings format) {
    std::lock_guard lock(mutex_);
    file_ = &file;
    startTick_ = startTick;
    format_ = std::move(format);
}

void LiveRecording::detach() {
    std::lock_guard lock(mutex_);
    file_ = nullptr;
}

void LiveRecording::write(const Reading& reading) {
    // Held until the line is written, which is what makes detach() wait.
    std::lock_guard lock(mutex_);
    if (file_ == nullptr) {
        return;
    }
    file_->write(recordLine(elapsedSince(startTick_, recordTick()), reading.pressureLeft,
                            reading.pressureRight, reading.rpm, reading.temperature,
                            reading.voltage, format_));
}
