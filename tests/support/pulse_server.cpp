/*
 * Runs a PulseAudio server in a temporary directory, with a null sink and a Unix socket, and when
 * asked plays silence into the sink while parec records its monitor to a file. The constructor's
 * steps build on each other: start the server, wait until its socket accepts, point this process's
 * environment at it, then start the two clients. The destructor takes them down in reverse, after
 * waking a paused server.
 */
#include "tests/support/pulse_server.h"

#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>

#include "tests/support/sink_recording.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Remembers what each variable held, with nullopt for one that was not set, so that the destructor
// can tell an empty value from an absent one. The former value is copied before setenv, which may
// invalidate the pointer from getenv.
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

// Writes client.conf into dir, which must exist, and returns the variables that lead a client to
// this server. With autospawn off, a client that cannot connect fails instead of starting another
// server.
std::vector<std::pair<std::string, std::string>> pulseClientVariables(const std::string& address,
                                                                      const fs::path& dir) {
    fs::path config = dir / "client.conf";
    writeFileBytes(config, "autospawn = no\n");
    return {{"PULSE_SERVER", address},
            {"PULSE_COOKIE", (dir / "cookie").string()},
            {"PULSE_CLIENTCONFIG", config.string()}};
}

namespace {

// Tries a real connection rather than looking for the socket file, since the file appears at bind,
// before the server listens.
bool takesClients(const fs::path& socketPath) {
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The structure starts zeroed and the last byte is left alone, so the path stays terminated;
    // it has to fit in the rest of sun_path.
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    bool connected = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return connected;
}

// Stops with an error that names the missing program, before anything is started with an empty
// path.
std::string program(const std::string& name) {
    std::string path = programOnPath(name);
    if (path.empty()) {
        throw std::runtime_error(name + " is not installed (scripts/setup installs it)");
    }
    return path;
}

// The sink's format, for pacat and parec.
std::vector<std::string> rawStream(const std::string& tool, int channels) {
    // The rate, sample format and channel count are those given to the null sink, so the streams
    // need no conversion.
    return {program(tool), "--raw", "--format=s16le", "--rate=" + std::to_string(SinkRate),
            "--channels=" + std::to_string(channels)};
}

}  // namespace

PulseServer::PulseServer(bool recorded, int channels) : channels_(channels) {
    fs::path socketPath = dir_ / "native";
    address_ = "unix:" + socketPath.string();
    // A home, runtime and state of its own; no session bus to find or start.
    std::vector<std::string> environment = {
        std::string("PATH=") + std::getenv("PATH"),
        "HOME=" + dir_.path().string(),
        "XDG_CONFIG_HOME=" + (dir_ / "config").string(),
        "XDG_RUNTIME_DIR=" + dir_.path().string(),
        "PULSE_RUNTIME_PATH=" + (dir_ / "runtime").string(),
        "PULSE_STATE_PATH=" + (dir_ / "state").string(),
        "DBUS_SESSION_BUS_ADDRESS=disabled:",
    };
    // Without rewinds: a sink that renders again what it had rendered ahead when a stream starts
    // leaves stretches out of its monitor's recording.
    std::string sink = std::string("module-null-sink sink_name=") + SinkName +
                       " rate=" + std::to_string(SinkRate) +
                       " channels=" + std::to_string(channels) + " format=s16le norewinds=1";
    std::string protocol =
        "module-native-protocol-unix auth-anonymous=1 socket=" + socketPath.string();
    // With -n the default script is not loaded, so the sink and the protocol given with -L are the
    // modules asked for; the idle time of -1 keeps the server up while it has no clients.
    server_.emplace(std::vector<std::string>{program("pulseaudio"), "-n", "--daemonize=no",
                                             "--exit-idle-time=-1", "--use-pid-file=no",
                                             "--log-target=file:" + (dir_ / "log").string(), "-L",
                                             sink, "-L", protocol},
                    environment);
    // Tries every 10 ms for up to 10 s, but gives up at once when the server has already exited.
    auto giveUp = std::chrono::steady_clock::now() + 10s;
    while (!takesClients(socketPath)) {
        if (server_->waitForExit(0ms) || std::chrono::steady_clock::now() > giveUp) {
            throw std::runtime_error("the PulseAudio server did not start:\n" + readLog());
        }
        std::this_thread::sleep_for(10ms);
    }
    // Set only now that the server accepts. environmentWith below starts from this environment, so
    // pacat and parec find the server through it too.
    clients_.emplace(pulseClientVariables(address_, dir_.path()));
    if (!recorded) {
        return;
    }
    std::vector<std::string> clients = environmentWith({"HOME=" + dir_.path().string()});
    std::vector<std::string> silence = rawStream("pacat", channels);
    // /dev/zero has no end, so the silent stream lasts until its process is terminated.
    silence.insert(silence.end(), {"--latency-msec=20", "/dev/zero"});
    silence_.emplace(silence, clients);
    std::vector<std::string> parec = rawStream("parec", channels);
    parec.insert(parec.end(),
                 {"--latency-msec=10", std::string("--device=") + SinkName + ".monitor",
                  recordingFile().string()});
    parec_.emplace(parec, clients);
}

PulseServer::~PulseServer() {
    // A stopped process does not act on SIGTERM until it is continued, so the server has to run
    // again before it and its clients are ended.
    resume();
    parec_.reset();
    silence_.reset();
    clients_.reset();
    server_.reset();
}

// SIGSTOP cannot be caught or ignored, so the server freezes where it is, with its sockets still
// open. paused_ is set only on success, so resume() does not signal a server that was never
// stopped.
void PulseServer::pause() {
    if (kill(pid(), SIGSTOP) != 0) {
        throw std::runtime_error(std::string("the server could not be stopped: ") +
                                 std::strerror(errno));
    }
    paused_ = true;
}

// Does nothing unless paused, so the destructor can call it in either state. If the signal cannot
// be sent, paused_ stays true and a later call tries again.
void PulseServer::resume() {
    if (paused_ && kill(pid(), SIGCONT) == 0) {
        paused_ = false;
    }
}

// Reads the file that --log-target names, as it stands at the moment of the call; the constructor
// adds it to its error when the start fails.
std::string PulseServer::readLog() const {
    return readFileBytes(dir_ / "log");
}
