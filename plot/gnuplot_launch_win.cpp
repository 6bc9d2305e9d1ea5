#include "plot/gnuplot_launch.h"

#include <windows.h>

// shellapi.h needs the types of windows.h.
#include <shellapi.h>

#include "plot/plot_script.h"

std::optional<int> startGnuplot(void* ownerWindow, const std::string& gnuplotPath,
                                const std::string& workingDirectory) {
    const std::string parameter = shellExecuteParameter(workingDirectory);
    const HINSTANCE result =
        ShellExecuteA(static_cast<HWND>(ownerWindow), "open", gnuplotPath.c_str(),
                      parameter.c_str(), nullptr, SW_SHOWNORMAL);
    // The HINSTANCE is a number kept for compatibility: above 32 on success, else the error code.
    const auto code = reinterpret_cast<INT_PTR>(result);
    if (code > 32) {
        return std::nullopt;
    }
    return static_cast<int>(code);
}
