/*
 * Holds the scripts that plotScript() builds against complete expected texts, byte for byte. The
 * layout tables go through expectedScript(), which fills in the paths and applies the convention,
 * and the result must equal the script for the same layout index. Further tests cut a script up
 * with scriptLines() to look at single lines for quoting and encoding, or expect std::nullopt for
 * a path that is refused. Another swaps the plot's texts for markers to show that nothing else
 * depends on the language, and the last ones check the script's own path and its quoted form for
 * the command line.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plot/plot_script.h"
#include "recording/windows1250.h"

namespace {

using Lines = std::vector<std::string>;

// The four layouts as the Windows script holds them, with the fixed texts in UTF-8 and DIR and
// FILE standing for the directory and the file name of the record file.
const Lines TimeMultiplot = {
    "cd 'DIR'",
    "set terminal windows size 600, 800",
    "set multiplot layout 3, 1",
    "set title \"MAP abs.\"",
    "set xlabel \"cas [ms]\"",
    "set ylabel \"tlak [Pa]\"",
    "set y2label \"otáčky [1/min]\"",
    "set y2tics nomirror",
    "set ytics nomirror",
    "plot 'FILE' using 1:2 with lines lc 1 title \"tlak L\",'FILE' using 1:3 with lines lc 2 "
    "title \"tlak P\",'FILE' using 1:5 with lines lc 3 title \"otacky\" axes x1y2",
    "set title \"MAP dif.\"",
    "set ylabel \"tlak [Pa]\"",
    "plot 'FILE' using 1:4 with lines title \"dif. tlak\" axes x1y1,'FILE' using 1:5 with lines "
    "lc 3 title \"otacky\" axes x1y2",
    "set title \"Napětí\"",
    "set ylabel \"napětí [V]\"",
    "unset y2label",
    "unset y2tics",
    "set ytics mirror",
    "plot 'FILE' using 1:7 with lines title \"napeti\"",
    "unset multiplot",
    "pause -1",
};

const Lines SpeedMultiplot = {
    "cd 'DIR'",
    "set terminal windows size 600, 800",
    "set multiplot layout 2, 1",
    "set title \"MAP abs.\"",
    "set xlabel \"otáčky [1/min]\"",
    "set ylabel \"tlak [Pa]\"",
    "plot 'FILE' using 5:2 lc 1 title \"tlak L\",'FILE' using 5:3 lc 2 title \"tlak P\"",
    "set title \"MAP dif.\"",
    "set ylabel \"tlak [Pa]\"",
    "plot 'FILE' using 5:4 title \"dif. tlak\"",
    "unset multiplot",
    "pause -1",
};

const Lines TimeWindows = {
    "cd 'DIR'",
    "set terminal windows 1 title \"tlaky FILE\"",
    "set title \"MAP abs.\"",
    "set xlabel \"cas [ms]\"",
    "set ylabel \"tlak [Pa]\"",
    "set y2label \"otáčky [1/min]\"",
    "set y2tics nomirror",
    "set ytics nomirror",
    "plot 'FILE' using 1:2 with lines lc 1 title \"tlak L\",'FILE' using 1:3 with lines lc 2 "
    "title \"tlak P\",'FILE' using 1:5 with lines lc 3 title \"otacky\" axes x1y2",
    "set terminal windows 2 title \"dif. tlak FILE\"",
    "set title \"MAP dif.\"",
    "set ylabel \"tlak [Pa]\"",
    "plot 'FILE' using 1:4 with lines title \"dif. tlak\" axes x1y1,'FILE' using 1:5 with lines "
    "lc 3 title \"otacky\" axes x1y2",
    "set terminal windows 3 title \"napeti FILE\"",
    "set title \"Napětí\"",
    "set ylabel \"napětí [V]\"",
    "unset y2label",
    "unset y2tics",
    "set ytics mirror",
    "plot 'FILE' using 1:7 with lines title \"napeti\"",
    "set terminal windows 4 title \"otacky FILE\"",
    "set title \"Otáčky\"",
    "set ylabel \"otáčky [1/min]\"",
    "plot 'FILE' using 1:5 with lines lc 3 title \"otacky\"",
    "pause -1",
};

// Besides index 3, this is the layout expected for an index outside 0 to 3, such as -1 or 4.
const Lines SpeedWindows = {
    "cd 'DIR'",
    "set terminal windows 1 title \"tlaky FILE\"",
    "set title \"MAP abs.\"",
    "set xlabel \"otáčky [1/min]\"",
    "set ylabel \"tlak [Pa]\"",
    "plot 'FILE' using 5:2 lc 1 title \"tlak L\",'FILE' using 5:3 lc 2 title \"tlak P\"",
    "set terminal windows 2 title \"dif. tlak FILE\"",
    "set title \"MAP dif.\"",
    "set ylabel \"tlak [Pa]\"",
    "plot 'FILE' using 5:4 title \"dif. tlak\"",
    "pause -1",
};

// The search goes on behind the inserted text, so a replacement that contains the pattern is not
// replaced again: "a" to "aa" in "a" replaces at 0, looks on from 2 and ends. The pattern must not
// be empty, since an empty one is found at every position and the loop would not end.
void replaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

// The expected bytes: DIR and FILE filled in, the terminal and the encoding of the convention,
// CR LF after every line.
std::string expectedScript(const Lines& layout, const std::string& dir, const std::string& file,
                           PathConvention convention) {
    std::string script;
    for (std::string line : layout) {
        // The values go in as they are, with no quoting, so this helper suits directories and
        // names without quotes, backquotes or the like. DIR comes first, so a directory containing
        // the text FILE would be changed by the next step.
        replaceAll(line, "DIR", dir);
        replaceAll(line, "FILE", file);
        if (convention == PathConvention::Posix) {
            // The line with the size has to be replaced before the shorter pattern. The other way
            // round it would already read "set terminal qt size 600, 800", the long pattern would
            // no longer match, and the height would stay 800 instead of 620.
            replaceAll(line, "set terminal windows size 600, 800", "set terminal qt size 600, 620");
            replaceAll(line, "set terminal windows", "set terminal qt");
        } else {
            // In Windows-1250 each of these accented letters is one byte: á is E1, č is E8, ě is
            // EC and í is ED. The search is case-sensitive, so the capitalised words need
            // replacements of their own. A hex escape runs on while hex digits follow; the k and t
            // after the escapes end them.
            replaceAll(line, "otáčky", "ot\xE1\xE8ky");
            replaceAll(line, "Otáčky", "Ot\xE1\xE8ky");
            replaceAll(line, "Napětí", "Nap\xECt\xED");
            replaceAll(line, "napětí", "nap\xECt\xED");
        }
        script += line + "\r\n";
    }
    return script;
}

struct LayoutCase {
    const char* name;
    int layoutIndex;
    PathConvention convention;
    // A reference to one of the tables above, which live as long as the program, so no table is
    // copied for a case.
    const Lines& layout;
};

// WritesTheLinesOfEachLayout spells out the directory and file name of both paths again for the
// expected text, so a change here has to be made there too.
const std::string WindowsPath = "C:\\data\\QVzaznam.txt";
const std::string PosixPath = "/home/user/data/QVzaznam.txt";

// Compares whole scripts, so an extra, missing or reordered line fails as well as a changed one.
// The indexes -1 and 4 match no layout and must give the script of index 3.
TEST(PlotScript, WritesTheLinesOfEachLayout) {
    const LayoutCase cases[] = {
        {"Windows, time multiplot", 0, PathConvention::Windows, TimeMultiplot},
        {"Windows, speed multiplot", 1, PathConvention::Windows, SpeedMultiplot},
        {"Windows, time in four windows", 2, PathConvention::Windows, TimeWindows},
        {"Windows, speed in two windows", 3, PathConvention::Windows, SpeedWindows},
        {"Windows, no item selected", -1, PathConvention::Windows, SpeedWindows},
        {"Windows, index past the items", 4, PathConvention::Windows, SpeedWindows},
        {"POSIX, time multiplot", 0, PathConvention::Posix, TimeMultiplot},
        {"POSIX, speed multiplot", 1, PathConvention::Posix, SpeedMultiplot},
        {"POSIX, time in four windows", 2, PathConvention::Posix, TimeWindows},
        {"POSIX, speed in two windows", 3, PathConvention::Posix, SpeedWindows},
        {"POSIX, no item selected", -1, PathConvention::Posix, SpeedWindows},
    };
    for (const auto& c : cases) {
        const bool windows = c.convention == PathConvention::Windows;
        const std::string expected =
            windows ? expectedScript(c.layout, "C:\\data", "QVzaznam.txt", c.convention)
                    : expectedScript(c.layout, "/home/user/data", "QVzaznam.txt", c.convention);
        // The result is an optional compared with a string: if the path were refused, the empty
        // optional would count as unequal and the case would fail, with nothing dereferenced.
        EXPECT_EQ(plotScript(windows ? WindowsPath : PosixPath, c.layoutIndex, c.convention),
                  expected)
            << c.name;
    }
}

// Splits at CR LF and leaves the ends out. "a\r\nb\r\n" gives "a" from 0 to 1 and "b" from 3 to 4;
// then start is 6, the size, and no empty line is added. Text after the last CR LF becomes a line
// of its own, because substr() cuts the oversized length to what is left. A lone LF does not
// split, so it would show up inside a line.
Lines scriptLines(const std::string& script) {
    Lines lines;
    for (std::size_t start = 0; start < script.size();) {
        const std::size_t end = script.find("\r\n", start);
        lines.push_back(script.substr(start, end - start));
        start = end == std::string::npos ? script.size() : end + 2;
    }
    return lines;
}

struct LineCase {
    const char* name;
    std::string recordPath;
    PathConvention convention;
    int layoutIndex;
    std::size_t lineNumber;  // 1-based
    std::string expectedLine;
};

// The path is cut at the last separator of the convention. With "C:\QVzaznam.txt" the directory is
// "C:", and with a doubled backslash it is "C:\"; in the POSIX root it stays "/" instead of
// becoming empty. In single quotes an apostrophe is doubled and the rest stays literal; in the
// double-quoted titles backslashes, double quotes and backquotes get a backslash while an
// apostrophe stays single.
TEST(PlotScript, SplitsAndQuotesTheRecordPath) {
    const auto windows = PathConvention::Windows;
    const auto posix = PathConvention::Posix;
    const LineCase cases[] = {
        {"directory of a Windows path", "C:\\data\\QVzaznam.txt", windows, 2, 1, "cd 'C:\\data'"},
        {"file name in a window title", "C:\\data\\QVzaznam.txt", windows, 2, 2,
         "set terminal windows 1 title \"tlaky QVzaznam.txt\""},
        {"drive without backslash: no directory", "C:QVzaznam.txt", windows, 0, 1, "cd ''"},
        {"drive without backslash: the whole text is the file", "C:QVzaznam.txt", windows, 1, 10,
         "plot 'C:QVzaznam.txt' using 5:4 title \"dif. tlak\""},
        {"file picked in a drive's root", "C:\\QVzaznam.txt", windows, 0, 1, "cd 'C:'"},
        {"name resolved against a drive's root", "C:\\\\QVzaznam.txt", windows, 0, 1, "cd 'C:\\'"},
        {"forward slashes are no separator on Windows", "C:\\a/b\\QV.txt", windows, 3, 1,
         "cd 'C:\\a/b'"},
        {"backslashes are no separator on POSIX", "/home/a\\b/QV\\z.txt", posix, 3, 1,
         "cd '/home/a\\b'"},
        {"name resolved against the POSIX root", "//QVzaznam.txt", posix, 3, 1, "cd '/'"},
        {"file picked in the POSIX root", "/QVzaznam.txt", posix, 3, 1, "cd '/'"},
        {"spaces stay as they are", "/home/my data/QV zaznam.txt", posix, 3, 6,
         "plot 'QV zaznam.txt' using 5:2 lc 1 title \"tlak L\",'QV zaznam.txt' using 5:3 lc 2 "
         "title \"tlak P\""},
        {"quote in the directory is doubled", "C:\\Bob's\\QV.txt", windows, 3, 1,
         "cd 'C:\\Bob''s'"},
        {"quote in the file name is doubled in a plot line", "C:\\data\\Bob's.txt", windows, 3, 10,
         "plot 'Bob''s.txt' using 5:4 title \"dif. tlak\""},
        {"quote in the file name stays single in a title", "C:\\data\\Bob's.txt", windows, 3, 2,
         "set terminal windows 1 title \"tlaky Bob's.txt\""},
        {"backquotes, double quotes and backslashes escaped in a title",
         "/tmp/a\\b\"c`touch x`.txt", posix, 2, 21,
         "set terminal qt 4 title \"otacky a\\\\b\\\"c\\`touch x\\`.txt\""},
        {"backquotes and double quotes literal in a plot line", "/tmp/a\"c`touch x`.txt", posix, 2,
         24, "plot 'a\"c`touch x`.txt' using 1:5 with lines lc 3 title \"otacky\""},
        {"dollar and at sign stay as they are", "/tmp/a$HOME@x.txt", posix, 3, 7,
         "set terminal qt 2 title \"dif. tlak a$HOME@x.txt\""},
        {"a name beginning with < further in is no command", "/tmp/a<b.txt", posix, 3, 10,
         "plot 'a<b.txt' using 5:4 title \"dif. tlak\""},
        {"bytes of a national name are kept", "C:\\\xE8\xED\\\xFA.txt", windows, 3, 1,
         "cd 'C:\\\xE8\xED'"},
    };
    for (const auto& c : cases) {
        const auto script = plotScript(c.recordPath, c.layoutIndex, c.convention);
        // Fatal, because the script is dereferenced next; the size check below likewise guards the
        // index. Either one ends the test, so later cases are not run after such a failure.
        ASSERT_TRUE(script) << c.name;
        const Lines lines = scriptLines(*script);
        ASSERT_GE(lines.size(), c.lineNumber) << c.name;
        EXPECT_EQ(lines[c.lineNumber - 1], c.expectedLine) << c.name;
    }
}

struct RefusedCase {
    const char* name;
    std::string recordPath;
    PathConvention convention;
};

// Two rules are covered: control characters are refused anywhere in the path, directory included,
// while the names special to gnuplot are refused for the file name alone. A Windows path without a
// backslash has no directory, so its whole text counts as the file name, as with "-" or "$".
TEST(PlotScript, RefusesAPathGnuplotCannotTakeLiterally) {
    // The case with the zero byte passes its length, 13: seven characters of "/tmp/QV", the zero
    // and five of "z.txt". Without the length the string would end before the zero and be the
    // harmless "/tmp/QV".
    const RefusedCase cases[] = {
        {"line feed in the file name", "/tmp/QV\nzaznam.txt", PathConvention::Posix},
        {"carriage return in the directory", "C:\\da\rta\\QV.txt", PathConvention::Windows},
        {"tab", "/tmp/QV\tzaznam.txt", PathConvention::Posix},
        {"zero byte", std::string("/tmp/QV\0z.txt", 13), PathConvention::Posix},
        {"byte 0x1F", "C:\\QV\x1Fz.txt", PathConvention::Windows},
        {"file name beginning with <, a command to gnuplot", "/tmp/<touch x",
         PathConvention::Posix},
        {"whole text beginning with <", "<touch x", PathConvention::Windows},
        {"file name beginning with $, a datablock", "/tmp/$rec.txt", PathConvention::Posix},
        {"Windows file name beginning with $", "C:\\data\\$rec.txt", PathConvention::Windows},
        {"whole text $", "$", PathConvention::Windows},
        {"file name -, data inline in the script", "/tmp/-", PathConvention::Posix},
        {"whole text -", "-", PathConvention::Windows},
        {"file name +, a pseudo-file", "C:\\data\\+", PathConvention::Windows},
        {"file name ++, a pseudo-file", "/tmp/++", PathConvention::Posix},
    };
    for (const auto& c : cases) {
        // A refusal must not depend on the layout, so -1, the index that falls back to the last
        // layout, is tried as well.
        for (int layoutIndex = -1; layoutIndex <= 3; ++layoutIndex) {
            EXPECT_EQ(plotScript(c.recordPath, layoutIndex, c.convention), std::nullopt)
                << c.name << ", layout " << layoutIndex;
        }
    }
}

// Only the whole names "-", "+" and "++" are special, and "$" only at the start: names close to
// them are files, and their scripts are those of any other name.
TEST(PlotScript, TakesNamesCloseToTheSpecialOnesAsFiles) {
    // None of these names holds a character that is escaped in a title or a plot line. That is why
    // the loop below may put them into a finished script unchanged.
    const std::string names[] = {"--",  "+++", "-x.txt", "x-",     "+.txt",
                                 "a++", "- ",  " +",     "a$.txt", " $x"};
    for (const std::string& name : names) {
        for (int layoutIndex = -1; layoutIndex <= 3; ++layoutIndex) {
            const auto script = plotScript("/tmp/" + name, layoutIndex, PathConvention::Posix);
            ASSERT_TRUE(script) << name;
            std::string expected = *plotScript("/tmp/QV.txt", layoutIndex, PathConvention::Posix);
            // Swaps the plain name for the one under test, in titles and plot arguments alike; 6
            // is the length of "QV.txt". The search continues behind the inserted name.
            for (std::size_t at = expected.find("QV.txt"); at != std::string::npos;
                 at = expected.find("QV.txt", at + name.size())) {
                expected.replace(at, 6, name);
            }
            EXPECT_EQ(*script, expected) << name << ", layout " << layoutIndex;
        }
    }
}

// Here the expected bytes are written as escapes, so the check does not rest on how the accented
// literals of the tables are encoded. In UTF-8 each of the letters takes two bytes, as C3 A1 for
// á. The indexes count from 0: 5 is the sixth line.
TEST(PlotScript, WritesTheFixedTextsInTheEncodingOfTheConvention) {
    const Lines windows = scriptLines(*plotScript(WindowsPath, 2, PathConvention::Windows));
    const Lines posix = scriptLines(*plotScript(PosixPath, 2, PathConvention::Posix));
    EXPECT_EQ(windows[5], "set y2label \"ot\xE1\xE8ky [1/min]\"");
    EXPECT_EQ(windows[14], "set title \"Nap\xECt\xED\"");
    EXPECT_EQ(posix[5], "set y2label \"ot\xC3\xA1\xC4\x8Dky [1/min]\"");
    EXPECT_EQ(posix[14], "set title \"Nap\xC4\x9Bt\xC3\xAD\"");
}

struct ScriptPathCase {
    const char* name;
    std::string workingDirectory;
    PathConvention convention;
    std::string expected;
};

// Each text a plot shows is a marker here: put back, the Czech ones give the Czech script and
// the English ones the English script, so the texts are all that changes with the language.
TEST(PlotScript, ItsTextsAreAllThatChangesWithTheLanguage) {
    // eachText() gives pointers to the strings inside the object passed to it. Writing through
    // them fills markers, which has to outlive fields. The position in the list is what pairs a
    // marker with its Czech or English text later.
    PlotTexts markers;
    std::vector<std::string*> fields = eachText(markers);
    // The closing bracket keeps the markers apart: "<1>" is not found inside "<10>".
    for (std::size_t i = 0; i < fields.size(); ++i) {
        *fields[i] = "<" + std::to_string(i) + ">";
    }
    // Starts from the Czech texts and overwrites whatever eachText() reaches. The number makes
    // each text distinct, so two swapped texts would be noticed, and the quotes make the escaping
    // count.
    PlotTexts english = czechPlotTexts();
    std::vector<std::string*> englishFields = eachText(english);
    for (std::size_t i = 0; i < englishFields.size(); ++i) {
        *englishFields[i] = "English " + std::to_string(i) + " \"quoted\"";
    }
    // Does by hand what plotScript() does with a text: converts it to the convention's encoding,
    // escapes its double quotes and puts it where the marker stands.
    const auto putBack = [&fields](std::string script, const PlotTexts& texts,
                                   PathConvention convention) {
        // eachText() gives out writable pointers, so the constant texts are copied first.
        PlotTexts copy = texts;
        std::vector<std::string*> values = eachText(copy);
        for (std::size_t i = 0; i < fields.size(); ++i) {
            std::string value = *values[i];
            if (convention == PathConvention::Windows) {
                value = utf8ToWindows1250(value);
            }
            std::string quoted;
            for (char c : value) {
                quoted += c == '"' ? std::string("\\\"") : std::string(1, c);
            }
            // Starts from the beginning each time, which ends because no inserted text contains
            // its own marker. A text used several times in a layout is replaced everywhere; one
            // that the layout lacks is passed over.
            for (std::size_t at; (at = script.find(*fields[i])) != std::string::npos;) {
                script.replace(at, fields[i]->size(), quoted);
            }
        }
        return script;
    };
    for (PathConvention convention : {PathConvention::Posix, PathConvention::Windows}) {
        // The path must not contain a marker. The 1 in the name has no brackets, so it is left
        // alone.
        const std::string path =
            convention == PathConvention::Posix ? "/data/run 1.txt" : "c:\\data\\run 1.txt";
        for (int layout = 0; layout < 4; ++layout) {
            SCOPED_TRACE(layout);
            const std::string marked = plotScript(path, layout, convention, markers).value();
            // The call on the right passes no texts, so this also checks that the Czech ones are
            // the default.
            EXPECT_EQ(putBack(marked, czechPlotTexts(), convention),
                      plotScript(path, layout, convention).value());
            EXPECT_EQ(putBack(marked, english, convention),
                      plotScript(path, layout, convention, english).value());
        }
    }
}

// A separator is added even when the directory already ends in one, hence the doubled backslash
// for "C:\" and "//" for the POSIX root.
TEST(PlotScriptPath, JoinsTheWorkingDirectoryAndTheScriptName) {
    const ScriptPathCase cases[] = {
        {"Windows directory", "C:\\data", PathConvention::Windows, "C:\\data\\GNUcommands"},
        {"Windows drive root", "C:\\", PathConvention::Windows, "C:\\\\GNUcommands"},
        {"POSIX directory", "/home/user", PathConvention::Posix, "/home/user/GNUcommands"},
        {"POSIX root", "/", PathConvention::Posix, "//GNUcommands"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(plotScriptPath(c.workingDirectory, c.convention), c.expected) << c.name;
    }
}

// The quotes keep a directory with a space, such as "D:\My data", in one argument. A drive root
// gets the same doubled backslash as in plotScriptPath().
TEST(ShellExecuteParameter, QuotesTheScriptsFullPath) {
    EXPECT_EQ(shellExecuteParameter("C:\\data"), "\"C:\\data\\GNUcommands\"");
    EXPECT_EQ(shellExecuteParameter("D:\\My data"), "\"D:\\My data\\GNUcommands\"");
    EXPECT_EQ(shellExecuteParameter("C:\\"), "\"C:\\\\GNUcommands\"");
}

}  // namespace
