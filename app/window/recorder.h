#pragma once
// The recorder: starts and stops a recording; the receive worker appends one line per accepted
// sentence to the file the start lends it.
#include <QString>
#include <cstdint>
#include <memory>

#include "link/sentence.h"
#include "recording/record_file.h"

// The open record file of the running recording, null when none runs. The UI thread owns it;
// the receive worker writes to it from the heading's writing to the stop (through LiveRecording).
extern std::unique_ptr<RecordWriter> RecordFile;
// The tick count at the end of a successful start.
extern uint32_t RecordStartTick;
// The averaging-window text from before a start forced the window to 330, or empty.
extern QString SavedWindowText;

// Receive worker, as a sentence is accepted: appends its line while a recording runs, stamped
// with the tick now. Throws std::runtime_error with the log's text when the line cannot be
// written.
void WriteRecordLine(const Reading& reading);
// Ends a start that waits for an answer as "NE" would, opening nothing (the window closes).
void cancelRecordingStart();
// Closes a recording still running, so that every line reaches the disk (at exit).
void closeRunningRecording();
