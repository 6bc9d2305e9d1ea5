/*
 * Sends the tool and its arguments as one "run" request to the simulator host and unpacks the
 * reply, a list of exit code, output and errors.
 */
#include "tests/support/sim_host_client_win.h"  // winsock2.h, before windows.h

#include <optional>
#include <stdexcept>

#include "tests/support/linux_tool.h"
#include "tests/support/sim_host_protocol.h"
#include "tools/whole_number.h"

ToolRun runLinuxTool(const std::string& tool, const std::vector<ToolArgument>& arguments) {
    std::vector<std::string> argv{tool};
    for (const ToolArgument& argument : arguments) {
        argv.push_back(argument.file ? linuxPathOf(*argument.file) : argument.word);
    }
    // Connected at the first call and kept for the later ones.
    static SimHostConnection host;
    const std::vector<std::string> reply =
        simhost::listFrom(host.request("run " + simhost::listText(argv)));
    // A reply without exactly three items, or whose first is not a whole number, leaves this empty
    // and ends in the exception.
    std::optional<int> exitCode = reply.size() == 3 ? wholeNumber<int>(reply[0]) : std::nullopt;
    if (!exitCode) {
        throw std::runtime_error("the simulator host's run of " + tool + " gave no exit code");
    }
    return {*exitCode, reply[1], reply[2]};
}
