#pragma once
// The folder the program works in: the one it is started in, unless that cannot be written (its
// own program folder, started from Explorer or a pinned taskbar button); then the folder its
// menu entry starts it in, Documents\Quovera on Windows and ~/Quovera on Linux, made if missing.
#include <QString>

// Moves the process to the menu entry's folder when the current folder cannot be written and
// that one can. Gives the log line that says so, or an empty text when it stays.
QString leaveUnwritableStartFolder();
