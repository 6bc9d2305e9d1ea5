/*
 * Pins down the bytes of the two-line settings text: a port name, then the path to gnuplot. One
 * table drives parseSettings over usual, damaged and hostile input, where an unusable first line
 * gives no settings at all, while a missing second line only gives an empty path. The formatting
 * tests fix the exact bytes written and then send them back through parseSettings, so writer and
 * reader must change together. The last tests hold the defaults and the messages that announce
 * them to the same values.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/core/settings_text.h"

namespace {

struct ParseCase {
    const char* name;
    std::string bytes;
    std::optional<std::string> portName;  // nothing: line 1 is unusable
    // Compared only when portName holds a value, so the refused cases leave it empty.
    std::string gnuplotPath;
};

TEST(ParseSettings, ReadsPortNameAndGnuplotPath) {
    // 5 + 5000 + 8 = 5013 characters, so a reader that cut lines at a fixed buffer size would fail
    // the case that uses it.
    const std::string longPath = "/opt/" + std::string(5000, 'g') + "/gnuplot";
    // The accepted numbers run from 1 to 256 without a leading zero, and reading stops at the
    // first character that is no digit: "COM1x" gives COM1. A 0x1A or a lone CR ends a line's
    // text, but the next line still starts after the LF, so "COM5\x1Ajunk\r\npath\r\n" gives COM5
    // and "path".
    const ParseCase cases[] = {
        {"usual file", "COM3\r\n/usr/bin/gnuplot\r\n", "COM3", "/usr/bin/gnuplot"},
        {"windows path kept as bytes", "COM2\r\nC:\\Program Files\\gnuplot\\bin\\gnuplot.exe\r\n",
         "COM2", "C:\\Program Files\\gnuplot\\bin\\gnuplot.exe"},
        {"empty file", "", std::nullopt, ""},
        {"lower case com", "com3\r\n/usr/bin/gnuplot\r\n", std::nullopt, ""},
        {"space before COM", " COM3\r\n/usr/bin/gnuplot\r\n", std::nullopt, ""},
        {"digit zero refused", "COM0\r\n/usr/bin/gnuplot\r\n", std::nullopt, ""},
        {"COM alone", "COM\r\n/usr/bin/gnuplot\r\n", std::nullopt, ""},
        {"letter after COM", "COMx\r\n", std::nullopt, ""},
        {"empty first line", "\r\nCOM3\r\n", std::nullopt, ""},
        {"no second line", "COM3\r\n", "COM3", ""},
        {"no line end at all", "COM3", "COM3", ""},
        {"empty second line", "COM3\r\n\r\n", "COM3", ""},
        {"third line ignored", "COM3\r\npath\r\nthird\r\n", "COM3", "path"},
        {"LF line ends", "COM4\n/usr/bin/gnuplot\n", "COM4", "/usr/bin/gnuplot"},
        {"second line without line end", "COM4\r\n/usr/bin/gnuplot", "COM4", "/usr/bin/gnuplot"},
        {"0x1A ends line 1, rest of it skipped", "COM5\x1Ajunk\r\npath\r\n", "COM5", "path"},
        {"0x1A ends line 2", "COM5\r\npa\x1Ath\r\n", "COM5", "pa"},
        {"lone CR ends the text up to the LF", "COM6\rhidden\r\npath\r\n", "COM6", "path"},
        {"text after the number dropped", "COM7 fast\r\npath\r\n", "COM7", "path"},
        {"COM10 kept whole", "COM10\r\npath\r\n", "COM10", "path"},
        {"COM12 kept whole", "COM12\r\npath\r\n", "COM12", "path"},
        {"COM100 kept whole", "COM100\r\npath\r\n", "COM100", "path"},
        {"COM256, the highest, kept whole", "COM256\r\npath\r\n", "COM256", "path"},
        {"COM257 refused", "COM257\r\npath\r\n", std::nullopt, ""},
        {"a number beyond any integer refused", "COM99999999999999999999\r\n", std::nullopt, ""},
        {"leading zero refused", "COM012\r\npath\r\n", std::nullopt, ""},
        {"minus sign refused", "COM-5\r\npath\r\n", std::nullopt, ""},
        {"plus sign refused", "COM+5\r\npath\r\n", std::nullopt, ""},
        {"COM10 with a trailing space gives COM10", "COM10 \r\npath\r\n", "COM10", "path"},
        {"letters after the number dropped", "COM1x\r\npath\r\n", "COM1", "path"},
        {"very long second line", "COM8\r\n" + longPath + "\r\n", "COM8", longPath},
        {"second line bytes unchanged", "COM9\r\nC:\\Programy\\gnupl\x9Aot.exe\r\n", "COM9",
         "C:\\Programy\\gnupl\x9Aot.exe"},
    };
    for (const auto& c : cases) {
        std::optional<Settings> settings = parseSettings(c.bytes);
        // Has to be an ASSERT: if settings came back for a case that expects none, the lines below
        // would dereference an empty portName.
        ASSERT_EQ(settings.has_value(), c.portName.has_value()) << c.name;
        if (settings) {
            EXPECT_EQ(settings->portName, *c.portName) << c.name;
            EXPECT_EQ(settings->gnuplotPath, c.gnuplotPath) << c.name;
        }
    }
}

TEST(FormatSettings, WritesTwoLinesEndedByCrLf) {
    EXPECT_EQ(formatSettings({"COM10", "/usr/bin/gnuplot"}), "COM10\r\n/usr/bin/gnuplot\r\n");
    // An empty path still gets its own CR LF, so the text has two lines whatever the path.
    EXPECT_EQ(formatSettings({"COM3", ""}), "COM3\r\n\r\n");
}

TEST(FormatSettings, WhatIsWrittenReadsBackTheSame) {
    // The values cover a two-digit port, a path with spaces and backslashes, and an empty path,
    // which must come back empty and not as a refusal.
    for (const Settings& written :
         {Settings{"COM10", "/usr/bin/gnuplot"},
          Settings{"COM1", "C:\\Program Files\\gnuplot\\bin\\x.exe"}, Settings{"COM9", ""}}) {
        std::optional<Settings> read = parseSettings(formatSettings(written));
        ASSERT_TRUE(read) << written.portName;
        EXPECT_EQ(read->portName, written.portName);
        EXPECT_EQ(read->gnuplotPath, written.gnuplotPath);
    }
}

TEST(DefaultGnuplotPath, IsWhereTheSystemsGnuplotIsInstalled) {
    // The convention is an argument, so both paths are checked on whichever system runs the test.
    EXPECT_EQ(defaultGnuplotPath(PathConvention::Windows),
              "C:\\Program Files\\gnuplot\\bin\\gnuplot.exe");
    EXPECT_EQ(defaultGnuplotPath(PathConvention::Posix), "/usr/bin/gnuplot");
}

TEST(DefaultSettings, AreCom2AndTheHostsGnuplot) {
    Settings defaults = defaultSettings();
    EXPECT_EQ(defaults.portName, "COM2");
    EXPECT_EQ(defaults.gnuplotPath, defaultGnuplotPath(HostPathConvention));
    EXPECT_EQ(SettingsFileName, "QVconfig.txt");
}

TEST(DefaultSettings, MessagesNameTheDefaults) {
    std::array<std::string, 3> messages = defaultSettingsMessages();
    // The seven spaces that open the next two messages set their text under the word after "chyba:
    // ", which is seven characters long.
    EXPECT_EQ(messages[0], "chyba: konfig. soubor nenalezen, nebo nepouzitelny");
    EXPECT_EQ(messages[1], "       port nastaven na COM2");
    EXPECT_EQ(messages[2], "       cesta k GNUplot nastavena na " +
                               std::string(defaultGnuplotPath(HostPathConvention)));
}

}  // namespace
