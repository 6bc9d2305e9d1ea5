#include "tests/support/pulse_server.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

extern char** environ;

namespace fs = std::filesystem;
using namespace std::chrono_literals;

ScopedEnvironment::ScopedEnvironment(std::vector<std::pair<std::string, std::string>> values) {
    for (const auto& [name, value] : values) {
        const char* former = std::getenv(name.c_str());
        former_.emplace_back(name, former ? std::optional<std::string>(former) : std::nullopt);
        setenv(name.c_str(), value.c_str(), 1);
    }
}

ScopedEnvironment::~ScopedEnvironment() {
    for (const auto& [name, value] : former_) {
        if (value) {
            setenv(name.c_str(), value->c_str(), 1);
        } else {
            unsetenv(name.c_str());
        }
    }
}

std::vector<std::pair<std::string, std::string>> pulseClientVariables(const std::string& address,
                                                                      const fs::path& dir) {
    fs::path config = dir / "client.conf";
    writeFileBytes(config, "autospawn = no\n");
    return {{"PULSE_SERVER", address},
            {"PULSE_COOKIE", (dir / "cookie").string()},
            {"PULSE_CLIENTCONFIG", config.string()}};
}

ChildProcess::ChildProcess(std::vector<std::string> args, std::vector<std::string> environment,
                           std::array<int, 3> fds) {
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& entry : environment) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    for (int target = 0; target < 3; ++target) {
        posix_spawn_file_actions_adddup2(&actions, fds[target], target);
    }
    int failed = posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
        throw std::runtime_error("cannot start " + args[0] + ": " + std::strerror(failed));
    }
}

ChildProcess::~ChildProcess() {
    if (running()) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
}

bool ChildProcess::running() {
    if (!ended_ && waitpid(pid_, nullptr, WNOHANG) == pid_) {
        ended_ = true;
    }
    return !ended_;
}

namespace {

bool takesClients(const fs::path& socketPath) {
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    bool connected = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return connected;
}

int openFile(const fs::path& path, int flags) {
    int fd = open(path.c_str(), flags | O_CLOEXEC, 0600);
    if (fd < 0) {
        throw std::runtime_error("cannot open " + path.string());
    }
    return fd;
}

std::string formatArgument() {
    return "--format=s16le";
}

std::string rateArgument() {
    return "--rate=" + std::to_string(PulseServer::SampleRate);
}

}  // namespace

PulseServer::PulseServer(bool recorded) {
    fs::path socketPath = dir() / "native";
    address_ = "unix:" + socketPath.string();
    log_ = openFile(dir() / "log", O_WRONLY | O_CREAT | O_APPEND);
    int nothing = openFile("/dev/null", O_RDONLY);
    // A home, runtime and state of its own; no session bus to find or start.
    std::vector<std::string> environment = {
        std::string("PATH=") + std::getenv("PATH"),
        "HOME=" + dir().string(),
        "XDG_CONFIG_HOME=" + (dir() / "config").string(),
        "XDG_RUNTIME_DIR=" + dir().string(),
        "PULSE_RUNTIME_PATH=" + (dir() / "runtime").string(),
        "PULSE_STATE_PATH=" + (dir() / "state").string(),
        "DBUS_SESSION_BUS_ADDRESS=disabled:",
    };
    // Without rewinds: a sink that renders again what it had rendered ahead when a stream starts
    // leaves stretches out of its monitor's recording.
    std::string sink = std::string("module-null-sink sink_name=") + SinkName +
                       " rate=" + std::to_string(SampleRate) +
                       " channels=1 format=s16le norewinds=1";
    std::string protocol =
        "module-native-protocol-unix auth-anonymous=1 socket=" + socketPath.string();
    server_.emplace(std::vector<std::string>{"pulseaudio", "-n", "--daemonize=no",
                                             "--exit-idle-time=-1", "--use-pid-file=no",
                                             "--log-target=stderr", "-L", sink, "-L", protocol},
                    environment, std::array{nothing, log_, log_});
    close(nothing);
    auto giveUp = std::chrono::steady_clock::now() + 10s;
    while (!takesClients(socketPath)) {
        if (!server_->running() || std::chrono::steady_clock::now() > giveUp) {
            throw std::runtime_error("the PulseAudio server did not start:\n" + readLog());
        }
        std::this_thread::sleep_for(10ms);
    }
    clients_.emplace(pulseClientVariables(address_, dir()));
    if (!recorded) {
        return;
    }
    int zeros = openFile("/dev/zero", O_RDONLY);
    silence_.emplace(std::vector<std::string>{"pacat", "--raw", formatArgument(), rateArgument(),
                                              "--channels=1", "--latency-msec=20"},
                     clientEnvironment(), std::array{zeros, log_, log_});
    close(zeros);
}

PulseServer::~PulseServer() {
    silence_.reset();
    clients_.reset();
    server_.reset();
    close(log_);
}

std::string PulseServer::readLog() const {
    return readFileBytes(dir() / "log");
}

std::vector<std::string> PulseServer::clientEnvironment() const {
    std::vector<std::string> environment = {std::string("PATH=") + std::getenv("PATH"),
                                            "HOME=" + dir().string()};
    for (const auto& [name, value] : pulseClientVariables(address_, dir())) {
        environment.push_back(name + "=" + value);
    }
    return environment;
}

SinkRecording::SinkRecording(const PulseServer& server) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe");
    }
    int log = openFile(server.dir() / "log", O_WRONLY | O_APPEND);
    int nothing = openFile("/dev/null", O_RDONLY);
    parec_.emplace(
        std::vector<std::string>{"parec", "--raw", formatArgument(), rateArgument(), "--channels=1",
                                 "--latency-msec=10",
                                 std::string("--device=") + PulseServer::SinkName + ".monitor"},
        server.clientEnvironment(), std::array{nothing, fds[1], log});
    close(nothing);
    close(log);
    close(fds[1]);
    pipe_ = fds[0];
    reader_ = std::thread(&SinkRecording::read, this);
}

SinkRecording::~SinkRecording() {
    parec_.reset();
    reader_.join();
    close(pipe_);
}

void SinkRecording::read() {
    char chunk[4096];
    std::string pending;
    for (;;) {
        ssize_t got = ::read(pipe_, chunk, sizeof chunk);
        if (got <= 0) {
            return;
        }
        pending.append(chunk, static_cast<std::size_t>(got));
        std::size_t whole = pending.size() / 2;
        std::lock_guard lock(mutex_);
        for (std::size_t i = 0; i < whole; ++i) {
            auto low = static_cast<uint8_t>(pending[2 * i]);
            auto high = static_cast<uint8_t>(pending[2 * i + 1]);
            samples_.push_back(static_cast<int16_t>(low | (high << 8)));
        }
        pending.erase(0, 2 * whole);
    }
}

std::size_t SinkRecording::count() {
    std::lock_guard lock(mutex_);
    return samples_.size();
}

std::vector<float> SinkRecording::samples(std::size_t from, std::size_t to) {
    std::lock_guard lock(mutex_);
    to = std::min(to, samples_.size());
    std::vector<float> levels;
    for (std::size_t i = from; i < to; ++i) {
        levels.push_back(samples_[i] / 32767.0f);
    }
    return levels;
}
