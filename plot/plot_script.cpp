#include "plot/plot_script.h"

#include <algorithm>

#include "common/translatable.h"
#include "recording/windows1250.h"

namespace {

// Inside a single-quoted gnuplot string only the quote itself is special; it is written twice.
std::string singleQuoted(std::string_view text) {
    std::string quoted = "'";
    for (char c : text) {
        quoted += c;
        if (c == '\'') {
            quoted += '\'';
        }
    }
    return quoted + "'";
}

// Inside a double-quoted gnuplot string a backslash begins an escape and a backquote a shell
// command; both, and the double quote, are escaped with a backslash.
std::string doubleQuoted(std::string_view text) {
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '\\' || c == '"' || c == '`') {
            quoted += '\\';
        }
        quoted += c;
    }
    return quoted + "\"";
}

bool holdsControlCharacter(std::string_view text) {
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

// Names gnuplot reads as something other than a file: "<" begins a shell command, "$" the name
// of a datablock, "-" is data inline in the script, "+" and "++" are its pseudo-files of sample
// points.
bool isSpecialToGnuplot(std::string_view fileName) {
    return fileName.starts_with('<') || fileName.starts_with('$') || fileName == "-" ||
           fileName == "+" || fileName == "++";
}

// The texts in the script's encoding.
PlotTexts encoded(PlotTexts texts, PathConvention convention) {
    if (convention == PathConvention::Windows) {
        for (std::string* text : eachText(texts)) {
            *text = utf8ToWindows1250(*text);
        }
    }
    return texts;
}

// The script of one layout, line by line. The two choices are made apart: the x column (time
// for layouts 0 and 2, else engine speed) and one window for all plots (layouts 0 and 1).
class ScriptWriter {
public:
    ScriptWriter(std::string_view fileName, int layoutIndex, PathConvention convention,
                 const PlotTexts& texts)
        : fileName_(fileName),
          convention_(convention),
          texts_(encoded(texts, convention)),
          timeAxis_(layoutIndex == 0 || layoutIndex == 2),
          oneWindow_(layoutIndex == 0 || layoutIndex == 1) {}

    std::string write(std::string_view directory) {
        line("cd " + singleQuoted(directory));
        if (oneWindow_) {
            line("set terminal " + terminal() + " size " + windowSize());
            line(timeAxis_ ? "set multiplot layout 3, 1" : "set multiplot layout 2, 1");
        }
        writePressurePlots();
        if (timeAxis_) {
            writeVoltagePlot();
        }
        if (timeAxis_ && !oneWindow_) {
            writeSpeedPlot();
        }
        if (oneWindow_) {
            line("unset multiplot");
        }
        line("pause -1");
        return script_;
    }

private:
    // The axis settings carry over from plot to plot, so the difference plot sets only its title
    // and y label. With time on the x axis every series is drawn with lines and the engine speed
    // joins both plots on the right-hand axis.
    void writePressurePlots() {
        const std::string style = timeAxis_ ? " with lines" : "";
        std::string speedOnRight;
        if (timeAxis_) {
            speedOnRight = ',';
            speedOnRight += series(
                "5", " with lines lc 3 title " + doubleQuoted(texts_.speedSeries) + " axes x1y2");
        }

        window(1, texts_.pressuresWindow);
        line("set title " + doubleQuoted(texts_.pressuresTitle));
        line("set xlabel " + doubleQuoted(timeAxis_ ? texts_.timeAxis : texts_.speedAxis));
        line("set ylabel " + doubleQuoted(texts_.pressureAxis));
        if (timeAxis_) {
            line("set y2label " + doubleQuoted(texts_.speedAxis));
            line("set y2tics nomirror");
            line("set ytics nomirror");
        }
        line("plot " + series("2", style + " lc 1 title " + doubleQuoted(texts_.leftSeries)) + "," +
             series("3", style + " lc 2 title " + doubleQuoted(texts_.rightSeries)) + speedOnRight);

        window(2, texts_.differenceWindow);
        line("set title " + doubleQuoted(texts_.differenceTitle));
        line("set ylabel " + doubleQuoted(texts_.pressureAxis));
        const std::string leftAxis = timeAxis_ ? " axes x1y1" : "";
        line("plot " +
             series("4", style + " title " + doubleQuoted(texts_.differenceSeries) + leftAxis) +
             speedOnRight);
    }

    void writeVoltagePlot() {
        window(3, texts_.voltageWindow);
        line("set title " + doubleQuoted(texts_.voltageTitle));
        line("set ylabel " + doubleQuoted(texts_.voltageAxis));
        line("unset y2label");
        line("unset y2tics");
        line("set ytics mirror");
        line("plot " + series("7", " with lines title " + doubleQuoted(texts_.voltageSeries)));
    }

    void writeSpeedPlot() {
        window(4, texts_.speedWindow);
        line("set title " + doubleQuoted(texts_.speedTitle));
        line("set ylabel " + doubleQuoted(texts_.speedAxis));
        line("plot " + series("5", " with lines lc 3 title " + doubleQuoted(texts_.speedSeries)));
    }

    // Opens the numbered window of the next plot, in the layouts with one window per plot.
    void window(int number, std::string_view caption) {
        if (!oneWindow_) {
            line("set terminal " + terminal() + " " + std::to_string(number) + " title " +
                 doubleQuoted(std::string(caption) + std::string(fileName_)));
        }
    }

    std::string series(std::string_view yColumn, std::string_view options) const {
        return singleQuoted(fileName_) + " using " + (timeAxis_ ? "1" : "5") + ":" +
               std::string(yColumn) + std::string(options);
    }

    std::string terminal() const {
        return convention_ == PathConvention::Windows ? "windows" : "qt";
    }

    // The qt terminal's window adds its tool and status bars (64 pixels) to the plot: 800 pixels
    // would make it taller than a laptop's 768-pixel screen. A window manager then shrinks it
    // while gnuplot draws, and gnuplot's window process can lose the panels drawn after that
    // (the end of the plot with them). At 620 the window fits beside the desktop's own bars.
    std::string windowSize() const {
        return convention_ == PathConvention::Windows ? "600, 800" : "600, 620";
    }

    void line(std::string_view text) {
        script_ += text;
        script_ += "\r\n";
    }

    std::string_view fileName_;
    PathConvention convention_;
    PlotTexts texts_;
    bool timeAxis_;
    bool oneWindow_;
    std::string script_;
};

}  // namespace

std::vector<std::string*> eachText(PlotTexts& texts) {
    return {&texts.pressuresWindow, &texts.differenceWindow, &texts.voltageWindow,
            &texts.speedWindow,     &texts.pressuresTitle,   &texts.differenceTitle,
            &texts.voltageTitle,    &texts.speedTitle,       &texts.timeAxis,
            &texts.speedAxis,       &texts.pressureAxis,     &texts.voltageAxis,
            &texts.leftSeries,      &texts.rightSeries,      &texts.differenceSeries,
            &texts.speedSeries,     &texts.voltageSeries};
}

PlotTexts czechPlotTexts() {
    return {
        QUOVERA_TRANSLATABLE("Plot", "tlaky "),    QUOVERA_TRANSLATABLE("Plot", "dif. tlak "),
        QUOVERA_TRANSLATABLE("Plot", "napeti "),   QUOVERA_TRANSLATABLE("Plot", "otacky "),
        QUOVERA_TRANSLATABLE("Plot", "MAP abs."),  QUOVERA_TRANSLATABLE("Plot", "MAP dif."),
        QUOVERA_TRANSLATABLE("Plot", "Napětí"),    QUOVERA_TRANSLATABLE("Plot", "Otáčky"),
        QUOVERA_TRANSLATABLE("Plot", "cas [ms]"),  QUOVERA_TRANSLATABLE("Plot", "otáčky [1/min]"),
        QUOVERA_TRANSLATABLE("Plot", "tlak [Pa]"), QUOVERA_TRANSLATABLE("Plot", "napětí [V]"),
        QUOVERA_TRANSLATABLE("Plot", "tlak L"),    QUOVERA_TRANSLATABLE("Plot", "tlak P"),
        QUOVERA_TRANSLATABLE("Plot", "dif. tlak"), QUOVERA_TRANSLATABLE("Plot", "otacky"),
        QUOVERA_TRANSLATABLE("Plot", "napeti"),
    };
}

std::optional<std::string> plotScript(std::string_view recordPath, int layoutIndex,
                                      PathConvention convention, const PlotTexts& texts) {
    const std::size_t lastSeparator = recordPath.rfind(separatorOf(convention));
    const bool hasSeparator = lastSeparator != std::string_view::npos;
    std::string_view directory = hasSeparator ? recordPath.substr(0, lastSeparator) : "";
    // A POSIX file in the root would give "cd ''", which gnuplot refuses; the root is "/".
    if (convention == PathConvention::Posix && hasSeparator && lastSeparator == 0) {
        directory = "/";
    }
    const std::string_view fileName =
        hasSeparator ? recordPath.substr(lastSeparator + 1) : recordPath;
    if (holdsControlCharacter(recordPath) || isSpecialToGnuplot(fileName)) {
        return std::nullopt;
    }
    return ScriptWriter(fileName, layoutIndex, convention, texts).write(directory);
}

std::string plotScriptPath(std::string_view workingDirectory, PathConvention convention) {
    return std::string(workingDirectory) + separatorOf(convention) + PlotScriptName;
}

std::string shellExecuteParameter(std::string_view workingDirectory) {
    std::string parameter = "\"";
    parameter += plotScriptPath(workingDirectory, PathConvention::Windows);
    parameter += '"';
    return parameter;
}
