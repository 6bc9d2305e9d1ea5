// quovera-session: writes a balancing session as a record file, to replay through the balance view
// (quovera-sim --replay FILE, or scripts/demo --replay FILE).
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "tools/session.h"
#include "tools/whole_number.h"

namespace {

constexpr std::string_view Usage =
    "usage: quovera-session [--noise PA] [--seed N] [--pace PACE] FILE\n";

// The defaults here (240, 1, quick) repeat the initial values in main, so a change to one needs
// the other.
constexpr std::string_view Help =
    "\n"
    "Writes about 100 s of a balancing session at 72 sentences a second as a record file:\n"
    "the engine at idle, L - P from 3 kPa to about 0 in seven turns of a screw, with intake\n"
    "noise, the pulsation of the intake strokes, the slow hunting of the idle and one blip of\n"
    "the throttle. The note line names the turns and the blip with their times in seconds.\n"
    "The screw is turned at one of three paces: quick (turns of 0.5-0.9 s), slow (most turns\n"
    "of 2-2.5 s, one of 3 s and one of 0.3 s, the screwdriver stirring the intake while it\n"
    "turns), or creeping (the quick turns, one of 0.3 s, and one turn that creeps at 250 Pa/s\n"
    "for 3 s).\n"
    "\n"
    "  --noise PA   standard deviation of L - P in Pa, 0 to 1000 (default 240)\n"
    "  --seed N     the random seed (default 1): the same seed gives the same file\n"
    "  --pace PACE  quick, slow or creeping (default quick)\n"
    "  --help       this text\n";

// Gives back 2 for main to return, which keeps a bad command line apart from the 1 of a file that
// cannot be written.
int fail(const std::string& message) {
    std::cerr << "quovera-session: " << message << "\n" << Usage;
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    double noise = 240;
    unsigned seed = 1;
    session::Pace pace = session::Pace::Quick;
    std::optional<std::string> file;
    for (int i = 1; i < argc; ++i) {
        std::string_view option = argv[i];
        // An option that needs a value but comes last fails its own test, is no file name because
        // of its "--", and so ends in the last branch as a missing value.
        bool hasValue = i + 1 < argc;
        if (option == "--help") {
            std::cout << Usage << Help;
            return 0;
        } else if (option == "--noise" && hasValue) {
            // Stepping i past the value keeps the loop from taking it for the file name: in
            // "--noise 300 out" the next pass sees "out".
            std::optional<double> value = wholeNumber<double>(argv[++i]);
            if (!value || *value < session::LeastNoisePascals ||
                *value > session::MostNoisePascals) {
                return fail("--noise: 0 to 1000 Pa");
            }
            noise = *value;
        } else if (option == "--seed" && hasValue) {
            std::optional<unsigned> value = wholeNumber<unsigned>(argv[++i]);
            if (!value) {
                return fail("--seed: not a whole number: " + std::string(argv[i]));
            }
            seed = *value;
        } else if (option == "--pace" && hasValue) {
            std::optional<session::Pace> value = session::paceNamed(argv[++i]);
            if (!value) {
                return fail("--pace: quick, slow or creeping");
            }
            pace = *value;
        } else if (!option.starts_with("--") && !file) {
            // A second bare name finds file already set and falls through to the error.
            file = std::string(option);
        } else {
            return fail("unknown option or missing value: " + std::string(option));
        }
    }
    if (!file) {
        return fail("no file named");
    }
    // Opening empties an existing file, so it waits until every argument has passed. Binary mode
    // writes the record's line ends as they were generated.
    std::ofstream out(*file, std::ios::binary);
    out << session::recordFile(session::generate(noise, seed, pace));
    out.close();
    // Closing flushes what is still buffered, so this one test after it covers a failed open, a
    // failed write and a failed flush.
    if (!out) {
        std::cerr << "quovera-session: cannot write " << *file << ": " << std::strerror(errno)
                  << "\n";
        return 1;
    }
    return 0;
}
