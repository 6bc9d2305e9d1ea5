/*
 * Reports a nonzero exit as a non-fatal test failure, so the output is returned even then.
 */
#include "tests/support/linux_tool.h"

#include <gtest/gtest.h>

std::string linuxToolOutput(const std::string& tool, const std::vector<ToolArgument>& arguments) {
    const ToolRun run = runLinuxTool(tool, arguments);
    EXPECT_EQ(run.exitCode, 0) << tool << ": " << run.errors;
    return run.output;
}
