#pragma once
// The recorder: starts and stops a recording and appends one line per accepted sentence.
#include <QString>
#include <cstdint>
#include <memory>

#include "recording/record_file.h"

// The open record file of the running recording, null when none runs.
extern std::unique_ptr<RecordWriter> RecordFile;
// The tick count at the end of a successful start.
extern uint32_t RecordStartTick;
// The averaging-window text from before a start forced the window to 330, or empty.
extern QString SavedWindowText;

// UI thread, after DecodeSentence: appends the latest readings while a recording runs.
// Throws IoError when the line cannot be written.
void WriteRecordLine();
// Ends a start that waits for an answer as "NE" would, opening nothing (the window closes).
void cancelRecordingStart();
// Closes a recording still running, so that every line reaches the disk (at exit).
void closeRunningRecording();
