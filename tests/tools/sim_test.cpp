/*
 * Checks the instrument simulator in two layers. The first part calls the text functions directly:
 * tables of rows go through sentence formatting, command scanning and answering, and long runs of
 * indices go through the generated readings. The second part starts an InstrumentSim, whose own
 * thread serves a pty, and opens its devicePath() through a ProgramEnd that plays the program.
 * Those tests set the options before the simulator is built, since it takes a copy, and then
 * compare what the two ends saw. Their time limits are loose because both ends run on real clocks.
 */
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tests/tools/program_end.h"
#include "tools/instrument_sim.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The program's acceptance test, kept apart from the simulator's own code.
bool accepted(const std::string& line) {
    // The length test comes first and guards the index and substr behind it. A sentence has 51
    // characters without its CR LF, so one lost character is enough to fail.
    return line.size() > 50 && line[0] == '$' && line.substr(1, 5) == "ZWQVY";
}

// ---- sentence text ----

struct SentenceRow {
    const char* name;
    // Filled in member order: left pressure, right pressure, temperature, voltage, rpm.
    sim::Reading reading;
    const char* sentence;
};

// Temperature has five columns and voltage four. 12345 would print as "12345.0", seven characters,
// so it falls back to "12345", while 100.0 fills its five columns exactly and keeps the decimal.
TEST(FormatSentence, PutsEachValueIntoItsColumns) {
    const std::vector<SentenceRow> rows = {
        {"typical reading",
         {1000, 1250, 25.3, 12.6, 850},
         "$ZWQVY,  1000,      ,  1250,      , 25.3,12.6,  850"},
        {"negative values",
         {-99999, -1250, -40.0, -9.9, -1},
         "$ZWQVY,-99999,      , -1250,      ,-40.0,-9.9,   -1"},
        {"values filling their fields",
         {999999, 100000, 999.9, 99.9, 99999},
         "$ZWQVY,999999,      ,100000,      ,999.9,99.9,99999"},
        {"whole values too wide for a decimal go without it",
         {0, 0, 12345, 1230, 0},
         "$ZWQVY,     0,      ,     0,      ,12345,1230,    0"},
        {"negative whole values without a decimal",
         {0, 0, -1234, -100, 0},
         "$ZWQVY,     0,      ,     0,      ,-1234,-100,    0"},
        {"a decimal is kept where it fits",
         {0, 0, 100.0, 10.0, 0},
         "$ZWQVY,     0,      ,     0,      ,100.0,10.0,    0"},
        {"decimals rounded to one place",
         {0, 7, 25.37, 12.649, 6000},
         "$ZWQVY,     0,      ,     7,      , 25.4,12.6, 6000"},
    };
    for (const SentenceRow& row : rows) {
        SCOPED_TRACE(row.name);
        std::string sentence = sim::formatSentence(row.reading);
        EXPECT_EQ(sentence, row.sentence);
        // Fields are padded but never cut, so a value too wide would shift the columns behind it.
        // The sum is 7 + 6 + 8 + 6 + 8 + 5 + 1 + 4 + 1 + 5 = 51.
        EXPECT_EQ(sentence.size(), 51u);
    }
}

// The limits are wider than the formulas reach. For rpm, 3400 plus or minus 2500 and 50 of jitter
// gives 850 to 5950, and the two pressures differ by about 350 at most.
TEST(PlausibleReading, StaysInsideItsRangesAndFields) {
    std::vector<uint64_t> indices;
    for (uint64_t i = 0; i < 200000; ++i) {
        indices.push_back(i);
    }
    // The index is reduced modulo 1'000'000'007 before the sines, so the first two values sit on
    // either side of the wrap to 0. The last is the largest index there is.
    for (uint64_t i : {1'000'000'006ull, 1'000'000'007ull, 123'456'789'012ull, ~0ull}) {
        indices.push_back(i);
    }
    for (uint64_t i : indices) {
        sim::Reading r = sim::plausibleReading(i);
        ASSERT_EQ(sim::formatSentence(r).size(), 51u) << i;
        ASSERT_GE(r.pressureLeft, 30000) << i;
        ASSERT_LE(r.pressureLeft, 100000) << i;
        ASSERT_GE(r.pressureRight, 30000) << i;
        ASSERT_LE(r.pressureRight, 100000) << i;
        ASSERT_LE(std::abs(r.pressureLeft - r.pressureRight), 1000) << i;
        ASSERT_GE(r.rpm, 800) << i;
        ASSERT_LE(r.rpm, 6000) << i;
        ASSERT_GE(r.temperature, 20.0) << i;
        ASSERT_LE(r.temperature, 90.0) << i;
        ASSERT_GE(r.voltage, 12.0) << i;
        ASSERT_LE(r.voltage, 14.5) << i;
    }
}

TEST(PlausibleReading, VariesFromSentenceToSentence) {
    // Both start at the opposite end of the pressure range, so the first reading replaces them.
    int32_t lowest = 100000;
    int32_t highest = 0;
    int differentSides = 0;
    for (uint64_t i = 0; i < 1000; ++i) {
        sim::Reading r = sim::plausibleReading(i);
        lowest = std::min(lowest, r.pressureLeft);
        highest = std::max(highest, r.pressureLeft);
        differentSides += r.pressureLeft != r.pressureRight;
        // Compares the formatted text, so the change must survive rounding to the printed digits.
        EXPECT_NE(sim::formatSentence(r), sim::formatSentence(sim::plausibleReading(i + 1)));
    }
    // The main sine advances 0.013 per index, about two full turns in 1000 readings, so the swing
    // comes near 60000.
    EXPECT_GT(highest - lowest, 10000);
    EXPECT_GT(differentSides, 900);
}

// ---- commands ----

struct ScannerRow {
    const char* name;
    // Each string is one feed() call on the same scanner.
    std::vector<std::string> reads;
    std::vector<std::string> commands;
};

// A tail waits only while it can still become a command: "$PN01" has five of its six characters
// and yields nothing yet. In "$$RE" the first dollar matches no head, so one character is skipped
// and "$RE" is found.
TEST(CommandScanner, FindsBareCommandsInTheByteStream) {
    const std::vector<ScannerRow> rows = {
        {"commands back to back", {"$CA$RE$P?$PN025"}, {"$CA", "$RE", "$P?", "$PN025"}},
        {"a command split over many reads", {"$", "P", "N0", "2", "5"}, {"$PN025"}},
        {"junk between commands is skipped", {"xx$CAok\r\n$$RE\r\n"}, {"$CA", "$RE"}},
        {"unknown dollar words are skipped", {"$XY$CB$P!$CA"}, {"$CA"}},
        {"an incomplete tail waits", {"$CA$P"}, {"$CA"}},
        {"the tail is completed by the next read", {"$P", "?"}, {"$P?"}},
        {"a set-window tail waits for all three characters", {"$PN0", "1"}, {}},
        {"set window takes any three characters", {"$PNabc"}, {"$PNabc"}},
    };
    for (const ScannerRow& row : rows) {
        SCOPED_TRACE(row.name);
        // A new scanner for each row, as an unfinished tail would otherwise run into the next
        // row's bytes.
        sim::CommandScanner scanner;
        std::vector<std::string> found;
        for (const std::string& read : row.reads) {
            for (std::string& command : scanner.feed(read)) {
                found.push_back(command);
            }
        }
        EXPECT_EQ(found, row.commands);
    }
}

struct AnswerRow {
    const char* name;
    const char* command;
    bool answerErr;
    const char* answer;
    int windowAfter;  // the window starts at 25
};

// Digits are checked before the window is written, so "$PN1x3" leaves it at 25 even when answers
// are "ok". "$PN040" gives 0 * 100 + 4 * 10 + 0 = 40.
TEST(AnswerTo, AnswersAsTheInstrumentDoes) {
    const std::vector<AnswerRow> rows = {
        {"calibration accepted", "$CA", false, "ok\r\n", 25},
        {"calibration refused", "$CA", true, "err\r\n", 25},
        {"set window accepted", "$PN040", false, "ok\r\n", 40},
        {"set window to zero", "$PN000", false, "ok\r\n", 0},
        {"set window refused keeps the window", "$PN040", true, "err\r\n", 25},
        {"set window with letters", "$PN1x3", false, "err\r\n", 25},
        {"set window with a sign", "$PN-12", false, "err\r\n", 25},
        {"read window zero-padded", "$P?", false, "pn=025\r\n", 25},
        {"read window with err answers still reads", "$P?", true, "pn=025\r\n", 25},
        {"reset has no answer", "$RE", false, "", 25},
    };
    for (const AnswerRow& row : rows) {
        SCOPED_TRACE(row.name);
        sim::Options options;
        options.answerErr = row.answerErr;
        // Passed by reference and changed by an accepted "$PN", so it starts afresh in each row.
        int window = 25;
        EXPECT_EQ(sim::answerTo(row.command, options, window), row.answer);
        EXPECT_EQ(window, row.windowAfter);
    }
}

TEST(AnswerTo, ReadWindowShowsAWindowSetBefore) {
    sim::Options options;
    int window = 25;
    EXPECT_EQ(sim::answerTo("$PN007", options, window), "ok\r\n");
    EXPECT_EQ(sim::answerTo("$P?", options, window), "pn=007\r\n");
}

// ---- the simulator on its pty ----

sim::Options withRate(double rate) {
    // A positive rate is sentences per second, 0 streams none but still answers commands, and a
    // negative one streams as fast as the pty takes them.
    sim::Options options;
    options.rate = rate;
    return options;
}

TEST(InstrumentSim, StreamsSentencesAndAnswersTheWindowCommands) {
    sim::InstrumentSim instrument(withRate(20));
    ProgramEnd program(instrument.devicePath());
    ASSERT_GE(program.fd(), 0);
    std::optional<std::string> line = program.readLine();
    ASSERT_TRUE(line);
    EXPECT_TRUE(accepted(*line)) << *line;
    EXPECT_EQ(line->size(), 51u);

    program.send("$P?");
    EXPECT_TRUE(program.readUntilLine("pn=025"));
    // Sent in two writes, so the scanner may have to hold "$PN" until its three characters arrive.
    program.send("$PN");
    program.send("040");
    EXPECT_TRUE(program.readUntilLine("ok"));
    program.send("$P?");
    EXPECT_TRUE(program.readUntilLine("pn=040"));
    // Bytes are recorded before their command is answered, so once the last answer is read the
    // record is complete.
    EXPECT_EQ(instrument.received(), "$P?$PN040$P?");
    EXPECT_GE(instrument.sentencesSent(), 1u);
}

TEST(InstrumentSim, ALateAnswerComesLateWhileSentencesKeepComing) {
    sim::Options options = withRate(50);
    options.answerDelayMs = 400;
    sim::InstrumentSim instrument(options);
    ProgramEnd program(instrument.devicePath());
    // Taken before the send, so the measured time cannot come out shorter than the delay itself.
    auto sent = Clock::now();
    program.send("$CA");
    int sentencesBefore = 0;
    EXPECT_TRUE(program.readUntilLine("ok", &sentencesBefore));
    EXPECT_GE(Clock::now() - sent, 380ms);
    // 400 ms at 50 a second is about 20 sentences; five leaves room for a slow machine.
    EXPECT_GE(sentencesBefore, 5);
}

TEST(InstrumentSim, SilentSendsNothingButTakesTheBytesIn) {
    sim::Options options = withRate(50);
    options.silent = true;
    sim::InstrumentSim instrument(options);
    ProgramEnd program(instrument.devicePath());
    program.send("$P?");
    // Proves the command has arrived, so the silence that follows is a withheld answer and not an
    // unread command.
    EXPECT_TRUE(instrument.waitReceived(3, 2000));
    EXPECT_EQ(program.readAllUntil(Clock::now() + 300ms), "");
}

TEST(InstrumentSim, FixedValuesRepeatInEverySentence) {
    sim::Options options = withRate(100);
    options.fixed = sim::Reading{1000, 1250, 25.3, 12.6, 850};
    sim::InstrumentSim instrument(options);
    ProgramEnd program(instrument.devicePath());
    for (int i = 0; i < 3; ++i) {
        // A missing line is an empty optional, which is unequal to the text and fails here too.
        EXPECT_EQ(program.readLine(), "$ZWQVY,  1000,      ,  1250,      , 25.3,12.6,  850");
    }
}

TEST(InstrumentSim, AResponderReplacesTheBuiltInAnswers) {
    sim::InstrumentSim instrument(withRate(0));
    // Runs on the simulator's thread. An empty string means no answer, not a return to the
    // built-in one.
    instrument.setResponder([](const std::string& command) {
        return command == "$CA" ? std::string("busy\r\n") : std::string();
    });
    ProgramEnd program(instrument.devicePath());
    // Were the built-in answer still used for "$P?", "pn=025" would be the first line.
    program.send("$P?$CA");
    EXPECT_EQ(program.readLine(), "busy");
}

TEST(InstrumentSim, GarbageNeverPassesForASentence) {
    sim::Options options = withRate(-1);
    options.garbage = true;
    sim::InstrumentSim instrument(options);
    ProgramEnd program(instrument.devicePath());
    int lines = 0;
    for (; lines < 500; ++lines) {
        std::optional<std::string> line = program.readLine();
        ASSERT_TRUE(line) << "after " << lines << " lines";
        ASSERT_FALSE(accepted(*line)) << *line;
    }
    // Only chunks queued as real sentences are counted, and junk is not marked as one.
    EXPECT_EQ(instrument.sentencesSent(), 0u);
}

TEST(InstrumentSim, UnterminatedNeverSendsCrLf) {
    sim::Options options = withRate(-1);
    options.unterminated = true;
    sim::InstrumentSim instrument(options);
    ProgramEnd program(instrument.devicePath());
    std::string bytes = program.readBytes(200000, 5s);
    EXPECT_GE(bytes.size(), 200000u);
    // Searches the joined bytes, so a pair split between two reads would be found as well.
    EXPECT_EQ(bytes.find("\r\n"), std::string::npos);
}

TEST(InstrumentSim, ARateSetWhileRunningTakesEffectWithoutFlooding) {
    sim::InstrumentSim instrument(withRate(0));
    ProgramEnd program(instrument.devicePath());
    EXPECT_EQ(program.readAllUntil(Clock::now() + 200ms), "");
    // Wakes the thread, which sleeps without a timeout at rate 0, and restarts the schedule from
    // now. Otherwise the 200 ms of quiet would count as 1000 overdue sentences.
    instrument.setRate(5000);
    std::string bytes = program.readAllUntil(Clock::now() + 1s);
    std::size_t lines = 0;
    for (auto at = bytes.find("\r\n"); at != std::string::npos; at = bytes.find("\r\n", at + 2)) {
        ++lines;
    }
    // Loose bounds: this is no measurement of the pace, which a busy machine may slow.
    EXPECT_GT(lines, 500u);
    EXPECT_LT(lines, 6000u);
}

TEST(InstrumentSim, AFullLineDropsSentencesButNeverAnAnswer) {
    // A new sentence is queued only when nothing else waits, so at most one is stuck on the full
    // pty and the answer lines up right behind it.
    sim::InstrumentSim instrument(withRate(-1));
    ProgramEnd program(instrument.devicePath());
    std::this_thread::sleep_for(200ms);  // the pty fills up
    program.send("$P?");
    // Still reading while it cannot write.
    EXPECT_TRUE(instrument.waitReceived(3, 2000));
    // Reading past the backlog makes the room that the waiting answer needs.
    EXPECT_TRUE(program.readUntilLine("pn=025"));
}

TEST(InstrumentSim, VanishingHangsUpTheProgramsEnd) {
    sim::InstrumentSim instrument(withRate(0));
    ProgramEnd program(instrument.devicePath());
    // Joins the thread and closes the master along with the slave the simulator holds, leaving the
    // program's descriptor on a dead line.
    instrument.vanish();
    pollfd pfd{program.fd(), POLLIN, 0};
    ASSERT_EQ(poll(&pfd, 1, 2000), 1);
    char byte = 0;
    ssize_t count = read(program.fd(), &byte, 1);
    // A hang-up may show as POLLHUP, as end of file or as EIO, so any of them will do.
    bool hungUp = (pfd.revents & POLLHUP) != 0 || count == 0 || (count < 0 && errno == EIO);
    EXPECT_TRUE(hungUp) << "revents " << pfd.revents << ", read " << count;
}

TEST(InstrumentSim, VanishingTakesTheDevicesNameAway) {
    TempDir config;
    sim::InstrumentSim instrument(withRate(0));
    instrument.linkAs(config.path(), "COM3");
    const std::filesystem::path link = config.path() / "quovera" / "ports" / "COM3";
    instrument.vanish();
    // Reads the link itself and throws if it is gone, so the name must remain while its target
    // does not exist.
    std::filesystem::path target = std::filesystem::read_symlink(link);
    EXPECT_NE(target, instrument.devicePath()) << "a new pty may get the old one's number";
    EXPECT_FALSE(std::filesystem::exists(target));
}

TEST(InstrumentSim, LinkAsReplacesAnExistingEntry) {
    TempDir config;
    std::filesystem::path ports = config.path() / "quovera" / "ports";
    std::filesystem::create_directories(ports);
    // A plain file under the name would make create_symlink fail if linkAs did not remove it
    // first.
    writeFileBytes(ports / "COM7", "an old entry");
    sim::InstrumentSim instrument(withRate(0));
    instrument.linkAs(config.path(), "COM7");
    instrument.linkAs(config.path(), "COM8");
    EXPECT_EQ(std::filesystem::read_symlink(ports / "COM7"), instrument.devicePath());
    EXPECT_EQ(std::filesystem::read_symlink(ports / "COM8"), instrument.devicePath());
}

TEST(InstrumentSim, ItsEndRemovesItsLinksButNotOneMadeOverSince) {
    TempDir config;
    const std::filesystem::path ports = config.path() / "quovera" / "ports";
    // Held by pointer so that it can end while the second simulator lives. Both ptys are open
    // together, so their device paths differ.
    auto first = std::make_unique<sim::InstrumentSim>(withRate(0));
    first->linkAs(config.path(), "COM3");
    first->linkAs(config.path(), "COM4");
    sim::InstrumentSim second(withRate(0));
    second.linkAs(config.path(), "COM4");
    first.reset();
    // exists() would follow the link and could report false for a leftover one whose pty is
    // closed.
    EXPECT_FALSE(std::filesystem::is_symlink(ports / "COM3")) << "a later pty may get its number";
    EXPECT_EQ(std::filesystem::read_symlink(ports / "COM4"), second.devicePath());
}

}  // namespace
