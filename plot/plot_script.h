#pragma once
// The gnuplot script "GNUcommands" that draws a record file in one of four layouts:
//   0 time on the x axis, three plots in one window     1 engine speed, two plots in one window
//   2 time on the x axis, four windows                  3 engine speed, two windows (any other
//   index)
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "recording/path_rule.h"

inline constexpr char PlotScriptName[] = "GNUcommands";

// The texts a plot shows, in UTF-8: the windows' titles (each followed by the record file's
// name), the plots' titles, the axes' labels and the names of the series in the key.
struct PlotTexts {
    std::string pressuresWindow;
    std::string differenceWindow;
    std::string voltageWindow;
    std::string speedWindow;
    std::string pressuresTitle;
    std::string differenceTitle;
    std::string voltageTitle;
    std::string speedTitle;
    std::string timeAxis;
    std::string speedAxis;
    std::string pressureAxis;
    std::string voltageAxis;
    std::string leftSeries;
    std::string rightSeries;
    std::string differenceSeries;
    std::string speedSeries;
    std::string voltageSeries;
};

// The texts as the program writes them, in Czech; a translation has the same ones in its
// context "Plot".
PlotTexts czechPlotTexts();
// Each of the texts, to be changed in place (translated, encoded).
std::vector<std::string*> eachText(PlotTexts& texts);

// The script's bytes, CR LF after every line, with the texts given. The record path is split at its
// last separator into the directory for "cd" and the file name that the plot lines read. The
// Windows script uses the `windows` terminal and holds the texts in Windows-1250, the POSIX one the
// `qt` terminal and UTF-8; the names are written as the path holds them. Nothing when the path
// cannot be handed to gnuplot as a literal name: it holds a control character (a byte below 0x20),
// or its file name begins with "<", which gnuplot would run as a shell command, or with "$", which
// it would take for a datablock, or is "-", "+" or "++", which gnuplot reads as inline data or as
// its pseudo-files.
std::optional<std::string> plotScript(std::string_view recordPath, int layoutIndex,
                                      PathConvention convention,
                                      const PlotTexts& texts = czechPlotTexts());

// The full path of the script in the working directory, joined with nothing removed, so a root
// directory gives two separators in a row.
std::string plotScriptPath(std::string_view workingDirectory, PathConvention convention);

// The parameter that hands the script to gnuplot through the Windows shell: its full Windows
// path in double quotes.
std::string shellExecuteParameter(std::string_view workingDirectory);
