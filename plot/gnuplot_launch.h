#pragma once
// Starting gnuplot on the plot script of the working directory, without waiting for it.
#include <optional>
#include <string>

// Starts the program at gnuplotPath on the script "GNUcommands" of workingDirectory and returns
// at once; gnuplot then runs on its own. Windows: through the shell (ShellExecuteA "open", owned
// by ownerWindow, the HWND of the main window), the parameter being the script's full path in
// double quotes. Linux: a detached process with the arguments "-persist" and the script's full
// path, its input /dev/null (ownerWindow is not used). Nothing when gnuplot was started, else
// the error number: the shell's result (32 or less) on Windows, the errno of the failed start
// on Linux (2 when the program does not exist).
std::optional<int> startGnuplot(void* ownerWindow, const std::string& gnuplotPath,
                                const std::string& workingDirectory);
