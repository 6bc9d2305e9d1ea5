/*
 * Starts a program with its output and errors on two pipes, drains both until they close, and then
 * reaps it for its exit code. runLinuxTool turns file arguments into plain paths and hands the
 * words to runProgram. When the pipes or the program cannot be started, the result keeps exitCode
 * -1 and empty texts.
 */
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "tests/support/linux_tool.h"

extern char** environ;

namespace {

// Reads both pipes until the program closes them, so that neither fills while it writes.
void readBoth(int output, int errors, ToolRun& run) {
    std::array<pollfd, 2> pipes{{{output, POLLIN, 0}, {errors, POLLIN, 0}}};
    std::array<std::string*, 2> into{&run.output, &run.errors};
    for (int open = 2; open > 0;) {
        if (poll(pipes.data(), pipes.size(), -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        for (std::size_t i = 0; i < pipes.size(); ++i) {
            // Any event counts, not just POLLIN: a pipe whose writer has gone may report only
            // POLLHUP, and the read then returns 0.
            if (pipes[i].fd < 0 || pipes[i].revents == 0) {
                continue;
            }
            char chunk[4096];
            ssize_t got = read(pipes[i].fd, chunk, sizeof chunk);
            if (got > 0) {
                into[i]->append(chunk, static_cast<std::size_t>(got));
            } else if (got == 0 || errno != EINTR) {
                // poll skips negative descriptors, so the finished pipe is no longer waited for;
                // runProgram still holds the descriptor and closes it.
                pipes[i].fd = -1;
                --open;
            }
        }
    }
}

}  // namespace

ToolRun runProgram(const std::vector<std::string>& argv) {
    ToolRun run;
    int output[2], errors[2];
    // Close-on-exec keeps these ends out of the program; the duplicates made below as its standard
    // output and errors do not carry the flag.
    if (pipe2(output, O_CLOEXEC) != 0) {
        return run;
    }
    if (pipe2(errors, O_CLOEXEC) != 0) {
        close(output[0]);
        close(output[1]);
        return run;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errors[1], STDERR_FILENO);
    std::vector<char*> words;
    for (const std::string& word : argv) {
        words.push_back(const_cast<char*>(word.c_str()));
    }
    words.push_back(nullptr);
    pid_t pid = -1;
    int started = posix_spawnp(&pid, words[0], &actions, nullptr, words.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write ends must be closed before reading, or the pipes would never reach their
    // end.
    close(output[1]);
    close(errors[1]);
    if (started == 0) {
        readBoth(output[0], errors[0], run);
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        // A program ended by a signal has no exit code and gives -1.
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    close(output[0]);
    close(errors[0]);
    return run;
}

ToolRun runLinuxTool(const std::string& tool, const std::vector<ToolArgument>& arguments) {
    std::vector<std::string> argv{tool};
    for (const ToolArgument& argument : arguments) {
        argv.push_back(argument.file ? argument.file->string() : argument.word);
    }
    return runProgram(argv);
}
