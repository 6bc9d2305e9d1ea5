// quovera-sim: the instrument on a pseudo-terminal, linked as a COM name for the program.
#include <signal.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "recording/windows1250.h"
#include "tools/instrument_sim.h"
#include "tools/record_replay.h"
#include "tools/whole_number.h"

namespace {

constexpr std::string_view Usage =
    "usage: quovera-sim [--port COMn] [--config DIR] [--rate N] [--silent] [--garbage]\n"
    "                   [--unterminated] [--err] [--late MS] [--fixed L,R,T,V,RPM]\n"
    "                   [--window N] [--replay FILE [--speed X] [--loop]] [--help]\n";

// The defaults and limits are written out by hand: COM2 comes from Arguments, 10 and 25 from
// sim::Options, and 0.1 to 100 from SlowestSpeed and FastestSpeed. Change them together.
constexpr std::string_view Help =
    "\n"
    "Plays the instrument on a pseudo-terminal: streams telemetry sentences and answers\n"
    "the commands $CA, $RE, $PN### and $P? until it gets SIGINT (Ctrl+C), SIGTERM or\n"
    "SIGHUP; then it removes its link.\n"
    "\n"
    "The program finds the simulator the way it finds any port on Linux: it resolves COMn\n"
    "through the symlink <config>/quovera/ports/COMn, which the simulator makes to point at\n"
    "its pty (an existing entry is replaced). The program's config directory is\n"
    "$XDG_CONFIG_HOME, else ~/.config, so start both with the same one.\n"
    "\n"
    "  --port COMn      the COM name to link (default COM2)\n"
    "  --config DIR     the config directory holding quovera/ports\n"
    "                   (default $XDG_CONFIG_HOME, else ~/.config)\n"
    "  --rate N         sentences a second (default 10); 0 sends none, a negative rate\n"
    "                   sends as fast as the line takes them\n"
    "  --silent         send nothing and answer nothing (the bytes sent to it are read)\n"
    "  --garbage        send junk lines, none of which is a sentence, at the rate\n"
    "  --unterminated   send a steady stream of bytes that never holds CR LF\n"
    "  --err            answer \"err\" instead of \"ok\" to $CA and $PN###\n"
    "  --late MS        send every answer MS milliseconds late\n"
    "  --fixed L,R,T,V,RPM\n"
    "                   the same values in every sentence: left and right pressure (Pa),\n"
    "                   temperature (C), voltage (V), engine speed (rpm),\n"
    "                   for example --fixed 1000,1250,25.3,12.6,850\n"
    "  --window N       the averaging window held at start, 0 to 999 (default 25)\n"
    "  --replay FILE    play a record file instead of live values: each data line becomes a\n"
    "                   sentence, as far apart as column 1 of the file says; malformed lines\n"
    "                   are reported and skipped; a step back in column 1 (other than its\n"
    "                   wrap past 2^32) begins another recording joined to the file, played\n"
    "                   after the file's mean step; after the last line no more sentences come\n"
    "                   (the commands are still answered). Not with --rate, --silent,\n"
    "                   --garbage, --unterminated or --fixed\n"
    "  --speed X        play the file X times faster, 0.1 to 100 (default 1)\n"
    "  --loop           play the file again after its last line, at its mean pace, until\n"
    "                   stopped\n"
    "  --help           this text\n";

// What the command line asked for, with the defaults for what it left out. An empty config makes
// main ask the environment; an empty replayFile means the live stream.
struct Arguments {
    std::string port = "COM2";
    std::optional<std::filesystem::path> config;
    sim::Options options;
    std::optional<std::filesystem::path> replayFile;
    double speed = 1;
    bool loop = false;
    bool help = false;
};

// Both limits are allowed values. The lower one also keeps zero out of the division in
// playingTime.
constexpr double SlowestSpeed = 0.1;
constexpr double FastestSpeed = 100;

// Thrown by the parsing functions and by defaultConfigDir, and turned by main into the message,
// the usage and exit status 2. It does not derive from std::exception, so whatever throws it has
// to run inside main's first try block.
struct BadArguments {
    std::string message;
};

// Number has to be named by the caller, as it appears in no parameter. The option is passed along
// just for the message, such as "--rate: not a number: abc".
template <typename Number>
Number parseNumber(std::string_view text, std::string_view option) {
    std::optional<Number> value = wholeNumber<Number>(text);
    if (!value) {
        throw BadArguments{std::string(option) + ": not a number: " + std::string(text)};
    }
    return *value;
}

sim::Reading parseFixed(std::string_view text) {
    std::vector<std::string_view> parts = sim::splitAt(text, ',');
    // Exactly five parts, so a missing or an extra comma is refused before any number is parsed.
    if (parts.size() != 5) {
        throw BadArguments{"--fixed: five values wanted: L,R,T,V,RPM"};
    }
    sim::Reading reading;
    reading.pressureLeft = parseNumber<int32_t>(parts[0], "--fixed");
    reading.pressureRight = parseNumber<int32_t>(parts[1], "--fixed");
    reading.temperature = parseNumber<double>(parts[2], "--fixed");
    reading.voltage = parseNumber<double>(parts[3], "--fixed");
    reading.rpm = parseNumber<int32_t>(parts[4], "--fixed");
    // A value wider than its field would widen the sentence and shift the columns after it. A left
    // pressure of 1000000 takes seven characters where columns 8-13 hold six, so it is refused
    // here instead of being streamed.
    if (std::optional<sim::TooWide> tooWide = sim::firstTooWide(reading)) {
        throw BadArguments{"--fixed: " + std::string(tooWide->title) + " does not fit columns " +
                           std::to_string(tooWide->firstColumn) + "-" +
                           std::to_string(tooWide->lastColumn) + " of the sentence"};
    }
    return reading;
}

// A replay is the stream: the options that shape the live stream do not go with it.
void checkReplayOptions(const Arguments& parsed, const std::vector<std::string_view>& given) {
    if (!parsed.replayFile) {
        for (std::string_view option : given) {
            if (option == "--speed" || option == "--loop") {
                throw BadArguments{std::string(option) + " goes with --replay FILE"};
            }
        }
        return;
    }
    for (std::string_view option : given) {
        if (option == "--rate" || option == "--silent" || option == "--garbage" ||
            option == "--unterminated" || option == "--fixed") {
            throw BadArguments{"--replay cannot be combined with " + std::string(option)};
        }
    }
    // Written as a negated range so that a NaN, for which both comparisons are false, is refused
    // too. Without --replay the speed needs no check, because --speed itself was refused above.
    if (!(parsed.speed >= SlowestSpeed && parsed.speed <= FastestSpeed)) {
        throw BadArguments{"--speed: 0.1 to 100"};
    }
}

Arguments parseArguments(const std::vector<std::string_view>& args) {
    Arguments parsed;
    std::vector<std::string_view> given;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view option = args[i];
        given.push_back(option);
        // Takes the next argument as the current option's value and moves i onto it, so the loop
        // goes on behind it and given holds option names without their values. Call it once per
        // option. The value is taken whatever it looks like, which is what lets "--rate -1"
        // through. The option variable keeps its text when i moves, so later messages still name
        // the right option.
        auto value = [&]() -> std::string_view {
            if (i + 1 >= args.size()) {
                throw BadArguments{std::string(option) + " needs a value"};
            }
            return args[++i];
        };
        if (option == "--help") {
            // Parsing goes on after this, so a bad option anywhere on the line still ends in an
            // error instead of the help text.
            parsed.help = true;
        } else if (option == "--port") {
            parsed.port = value();
            // The name becomes the last part of the link's path. Empty, it would leave the ports
            // directory itself as that path; with a slash it would lead into another directory.
            if (parsed.port.empty() || parsed.port.find('/') != std::string::npos) {
                throw BadArguments{"--port: not a port name: " + parsed.port};
            }
        } else if (option == "--config") {
            parsed.config = std::filesystem::path(value());
        } else if (option == "--rate") {
            // No range check: zero and negative rates have meanings of their own in sim::Options.
            parsed.options.rate = parseNumber<double>(value(), option);
        } else if (option == "--silent") {
            parsed.options.silent = true;
        } else if (option == "--garbage") {
            parsed.options.garbage = true;
        } else if (option == "--unterminated") {
            parsed.options.unterminated = true;
        } else if (option == "--err") {
            parsed.options.answerErr = true;
        } else if (option == "--late") {
            parsed.options.answerDelayMs = parseNumber<int>(value(), option);
            if (parsed.options.answerDelayMs < 0) {
                throw BadArguments{"--late: milliseconds must not be negative"};
            }
        } else if (option == "--fixed") {
            parsed.options.fixed = parseFixed(value());
        } else if (option == "--window") {
            parsed.options.window = parseNumber<int>(value(), option);
            if (parsed.options.window < 0 || parsed.options.window > 999) {
                throw BadArguments{"--window: 0 to 999"};
            }
        } else if (option == "--replay") {
            parsed.replayFile = std::filesystem::path(value());
        } else if (option == "--speed") {
            parsed.speed = parseNumber<double>(value(), option);
        } else if (option == "--loop") {
            parsed.loop = true;
        } else {
            throw BadArguments{"unknown option: " + std::string(option)};
        }
    }
    // Left until the whole line is read, so that --speed and --loop may stand before or after
    // --replay.
    checkReplayOptions(parsed, given);
    return parsed;
}

// Carries no text because loadRecording writes to stderr itself; main just turns it into exit
// status 1.
struct BadFile {};

// The record file's readings; its problems go to stderr, each with its line number. The file
// is only read.
sim::Recording loadRecording(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in.is_open()) {
        std::cerr << "quovera-sim: cannot open " << file.string() << ": " << std::strerror(errno)
                  << "\n";
        throw BadFile{};
    }
    std::string bytes;
    try {
        // These iterators read the stream buffer directly, so an exception from a failing read
        // reaches the catch below. The stream's own read functions would by default swallow it and
        // set a state bit.
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } catch (const std::exception& error) {  // a directory, for one
        std::cerr << "quovera-sim: cannot read " << file.string() << ": " << error.what() << "\n";
        throw BadFile{};
    }
    sim::Recording recording = sim::readRecording(bytes);
    // Reported before the file is judged, so the problems are seen even when it is then refused.
    // Problems alone do not stop the replay as long as a line is left to play.
    for (const sim::RecordProblem& problem : recording.problems) {
        std::cerr << "quovera-sim: " << file.string() << ":" << problem.lineNumber << ": "
                  << problem.text << "\n";
    }
    if (!recording.isRecordFile) {
        throw BadFile{};
    }
    // From here on the recording has at least one line, so main does not start an empty replay.
    if (recording.lines.empty()) {
        std::cerr << "quovera-sim: " << file.string() << ": no line to play\n";
        throw BadFile{};
    }
    return recording;
}

// Seconds from the first line to the last at the given speed.
double playingTime(const sim::Recording& recording, double speed) {
    double ms = 0;
    // Starts at the second line, because the first line's step counts only when looping. With
    // steps of 500, 1000 and 2000 ms at speed 2 the result is 3000 / 1000 / 2 = 1.5 s. A single
    // line gives 0, and a looped replay gets the time of one pass without the pause before the
    // next.
    for (std::size_t i = 1; i < recording.lines.size(); ++i) {
        ms += recording.lines[i].stepMs;
    }
    return ms / 1000 / speed;
}

void announceReplay(const Arguments& arguments, const sim::Recording& recording) {
    std::cout << "quovera-sim: replaying " << arguments.replayFile->string();
    if (!recording.note.empty()) {
        // The note is in the file's Windows-1250 encoding, while the status lines are written as
        // UTF-8.
        std::cout << " (" << windows1250ToUtf8(recording.note) << ")";
    }
    // std::fixed and the precision stay set on std::cout afterwards; the later status lines print
    // whole numbers and text, which they do not affect.
    std::cout << ": " << recording.lines.size() << " lines in " << std::fixed
              << std::setprecision(1) << playingTime(recording, arguments.speed) << " s"
              << (arguments.loop ? ", looped" : "") << "\n";
}

// Where the program looks for its ports directory when no --config is given.
std::filesystem::path defaultConfigDir() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // A variable that is set but empty counts as unset, here and for HOME below; otherwise the
    // link would land under a path relative to the current directory.
    if (xdg != nullptr && *xdg != '\0') {
        return xdg;
    }
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home == '\0') {
        throw BadArguments{"neither XDG_CONFIG_HOME nor HOME is set: give --config DIR"};
    }
    return std::filesystem::path(home) / ".config";
}

}  // namespace

// Returns 0 after the help text or an end signal, 2 for a bad command line, and 1 for a replay
// file that cannot be used or an exception from the simulator.
int main(int argc, char** argv) {
    // Each status line is written out whole at once, also into a file or a pipe, so that none is
    // lost when the simulator is stopped.
    std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
    Arguments arguments;
    std::filesystem::path config;
    try {
        // The views point into argv, which lasts as long as the program, so they need no copies.
        arguments = parseArguments(std::vector<std::string_view>(argv + 1, argv + argc));
        if (arguments.help) {
            std::cout << Usage << Help;
            return 0;
        }
        // Comes after the help check, so --help works with neither variable set, and with --config
        // the environment is not consulted.
        config = arguments.config ? *arguments.config : defaultConfigDir();
    } catch (const BadArguments& bad) {
        std::cerr << "quovera-sim: " << bad.message << "\n" << Usage;
        return 2;
    }
    sim::Recording recording;
    if (arguments.replayFile) {
        // Overwrites no choice of the user, as --rate together with --replay was already refused.
        arguments.options.rate = 0;  // no live values before the replay starts
        try {
            // Loaded before the simulator exists, so a file that cannot be played ends the program
            // without a link having been made or replaced.
            recording = loadRecording(*arguments.replayFile);
        } catch (const BadFile&) {
            return 1;
        }
    }

    // Blocked before the simulator's thread starts, so that only sigwait below receives them and
    // the simulator ends as it should, its link removed. SIGHUP comes when its terminal closes.
    sigset_t endSignals;
    sigemptyset(&endSignals);
    sigaddset(&endSignals, SIGINT);
    sigaddset(&endSignals, SIGTERM);
    sigaddset(&endSignals, SIGHUP);
    // A new thread inherits the mask of the one that creates it, hence the order. A signal that
    // arrives between here and sigwait stays pending and is taken there, so an early Ctrl+C is not
    // lost.
    pthread_sigmask(SIG_BLOCK, &endSignals, nullptr);

    std::atomic<bool> replayEnded{false};  // outlives the simulator's thread, which sets it
    try {
        // Lives inside the try block, so its destructor removes the link both on the normal way
        // out and when something below throws.
        sim::InstrumentSim instrument(arguments.options);
        instrument.linkAs(config, arguments.port);
        // Printed after linkAs has returned, so a script can wait for this line before it opens
        // the port.
        std::cout << "quovera-sim: " << arguments.port << " -> " << instrument.devicePath()
                  << " (config " << config.string() << ")\n";
        if (arguments.replayFile) {
            // Has to come before the replay is built, because the lines are moved out of the
            // recording there and their count and time would be gone.
            announceReplay(arguments, recording);
            // The values follow the order of Replay's fields: lines, speed, loop, ended. The
            // function runs on the simulator's thread, which is why the flag it sets is atomic.
            sim::Replay replay{std::move(recording.lines), arguments.speed, arguments.loop,
                               [&replayEnded](uint64_t played) {
                                   std::cout << "quovera-sim: replay ended: " << played
                                             << " lines played\n";
                                   replayEnded = true;
                               }};
            instrument.startReplay(std::move(replay));
        }
        int signal = 0;
        // Main sleeps here while the simulator's thread does the work. The end of a replay does
        // not wake it: commands are answered until a signal comes.
        sigwait(&endSignals, &signal);
        // A replay that ran to its end has already printed its count. A looped one does not call
        // ended, so it is counted here, over all its passes. With the rate at 0 no live sentence
        // was sent first, so sentencesSent counts replay lines alone.
        if (arguments.replayFile && !replayEnded) {
            std::cout << "quovera-sim: stopped: " << instrument.sentencesSent()
                      << " lines played\n";
        }
    } catch (const std::exception& error) {
        std::cerr << "quovera-sim: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
