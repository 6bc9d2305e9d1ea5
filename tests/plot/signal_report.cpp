// A stand-in for gnuplot that writes down which signals it was started with ignored and blocked:
// the lines "SigBlk:" and "SigIgn:" of its /proc status, into "signals" beside the script it is
// given (its second argument, after "-persist").
#include <filesystem>
#include <fstream>
#include <string>

int main(int argc, char* argv[]) {
    if (argc < 3) {
        return 2;
    }
    const std::filesystem::path report = std::filesystem::path(argv[2]).parent_path() / "signals";
    const std::filesystem::path part = report.string() + ".part";
    {
        std::ifstream status("/proc/self/status");
        std::ofstream out(part);
        for (std::string line; std::getline(status, line);) {
            if (line.starts_with("SigBlk:") || line.starts_with("SigIgn:")) {
                out << line << '\n';
            }
        }
    }
    std::filesystem::rename(part, report);
    return 0;
}
