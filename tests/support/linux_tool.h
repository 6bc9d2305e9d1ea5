#pragma once
// The Linux programs that read back what a test made (poppler's pdftotext, pdfinfo, pdffonts,
// pdftoppm). On Linux they run here; in the Windows build under wine they run on the Linux side,
// started by the simulator host (tests/support/sim_host.cpp), with the files named by the paths
// wine maps them to, so that a PDF made by the Windows build is read by the same tools.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// A word of the command line as it is, or a file, named as the Linux side names it.
struct ToolArgument {
    ToolArgument(const char* word) : word(word) {}
    ToolArgument(std::string word) : word(std::move(word)) {}
    ToolArgument(std::filesystem::path file) : file(std::move(file)) {}

    std::string word;
    std::optional<std::filesystem::path> file;
};

struct ToolRun {
    int exitCode = -1;  // -1 when the tool did not start or did not end by itself
    std::string output;
    std::string errors;
};

// The tools the Linux side runs for a test: these alone.
inline const std::vector<std::string> LinuxTools = {"pdftotext", "pdfinfo", "pdffonts", "pdftoppm"};

// Runs one of LinuxTools to its end; its output and errors as it wrote them.
ToolRun runLinuxTool(const std::string& tool, const std::vector<ToolArgument>& arguments);

// The tool's output; the test fails when the tool does not end with 0, with its errors.
std::string linuxToolOutput(const std::string& tool, const std::vector<ToolArgument>& arguments);

// Runs the program (found on PATH) with the arguments to its end, on Linux: the first word is
// the program.
ToolRun runProgram(const std::vector<std::string>& argv);
