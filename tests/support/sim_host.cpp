// quovera-sim-host: the instrument simulator for the Windows tests under wine. A Windows program
// cannot make a pseudo-terminal, so the simulator runs here, on the Linux side: each connection
// on 127.0.0.1 is one instrument, whose pty is linked into the wine prefix as a COM port
// ($WINEPREFIX/dosdevices/comN), where the program under test opens it through the Win32 serial
// API. The test drives it through the same sim::InstrumentSim calls as on Linux
// (tests/support/instrument_sim_remote_win.cpp), in lines of text (sim_host_protocol.h). It
// also runs the Linux tools that read back the files a test made (tests/support/linux_tool.h).
//
// Prints the port it listens on, then serves until it is stopped.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/linux_tool.h"
#include "tests/support/sim_host_protocol.h"
#include "tools/instrument_sim.h"

namespace fs = std::filesystem;

namespace {

fs::path dosDevices() {
    const char* prefix = std::getenv("WINEPREFIX");
    if (prefix == nullptr) {
        throw std::runtime_error("WINEPREFIX is not set");
    }
    return fs::path(prefix) / "dosdevices";
}

// "COM2" -> $WINEPREFIX/dosdevices/com2, where wine looks for \\.\COM2.
fs::path portLink(const std::string& comName) {
    std::string name = comName;
    for (char& c : name) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (name.rfind("com", 0) != 0 || name.find('/') != std::string::npos) {
        throw std::runtime_error("not a COM name: " + comName);
    }
    return dosDevices() / name;
}

void placeLink(const std::string& comName, const fs::path& target) {
    fs::path link = portLink(comName);
    fs::remove(link);
    fs::create_symlink(target, link);
}

// One connection: its requests are carried out in order on a thread of their own, so that the
// reading thread is free to take the answers the test gives to forwarded commands.
class Session {
public:
    explicit Session(int socket) : socket_(socket) {}
    ~Session() { close(socket_); }

    void serve() {
        std::thread worker([this] { carryOut(); });
        simhost::LineBuffer lines;
        char chunk[4096];
        for (ssize_t got; (got = read(socket_, chunk, sizeof chunk)) > 0;) {
            for (const std::string& line : lines.feed({chunk, static_cast<std::size_t>(got)})) {
                take(line);
            }
        }
        {
            std::lock_guard lock(mutex_);
            ended_ = true;
        }
        changed_.notify_all();
        worker.join();
    }

private:
    void take(const std::string& line) {
        std::lock_guard lock(mutex_);
        if (line.rfind("answer ", 0) == 0) {
            answer_ = simhost::fromHex(line.substr(7));
        } else {
            requests_.push_back(line);
        }
        changed_.notify_all();
    }

    void carryOut() {
        for (;;) {
            std::string request;
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [&] { return ended_ || !requests_.empty(); });
                if (requests_.empty()) {
                    break;
                }
                request = requests_.front();
                requests_.pop_front();
            }
            std::string reply;
            try {
                reply = "ok" + carryOut(request);
            } catch (const std::exception& error) {
                reply = std::string("error ") + error.what();
            }
            write(reply);
        }
        closeInstrument();
        unmountAll();
    }

    // A read-only tmpfs over the folder, for as long as the connection lasts: a folder that no
    // program can write, root's included (the tests run as root on CI). Needs root.
    void mountReadOnly(const std::string& folder) {
        if (mount("tmpfs", folder.c_str(), "tmpfs", MS_RDONLY, "size=64k") != 0) {
            throw std::runtime_error(std::string("mount read-only: ") + std::strerror(errno));
        }
        mounts_.push_back(folder);
    }

    void unmountAll() {
        for (const std::string& folder : mounts_) {
            umount2(folder.c_str(), MNT_DETACH);
        }
        mounts_.clear();
    }

    // One of the Linux tools that read what a test under wine made; its exit code, output and
    // errors.
    static std::string runTool(const std::vector<std::string>& argv) {
        if (std::find(LinuxTools.begin(), LinuxTools.end(), argv.front()) == LinuxTools.end()) {
            throw std::runtime_error("not a tool of the tests: " + argv.front());
        }
        const ToolRun run = runProgram(argv);
        return simhost::listText({std::to_string(run.exitCode), run.output, run.errors});
    }

    // The reply's payload, with its leading space.
    std::string carryOut(const std::string& request) {
        std::istringstream words(request);
        std::string verb;
        words >> verb;
        if (verb == "instrument") {
            std::string options;
            words >> options;
            instrument_ = std::make_unique<sim::InstrumentSim>(simhost::optionsFrom(options));
            return "";
        }
        if (verb == "link-path") {
            std::string comName, target;
            words >> comName >> target;
            placeLink(comName, simhost::fromHex(target));
            return "";
        }
        if (verb == "mount-read-only") {
            std::string folder;
            words >> folder;
            mountReadOnly(simhost::fromHex(folder));
            return "";
        }
        if (verb == "run") {
            std::string command;
            words >> command;
            return " " + runTool(simhost::listFrom(command));
        }
        if (verb == "unlink") {
            std::string comName;
            words >> comName;
            fs::remove(portLink(comName));
            return "";
        }
        if (!instrument_) {
            throw std::runtime_error("no instrument for " + verb);
        }
        if (verb == "link") {
            std::string comName;
            words >> comName;
            placeLink(comName, instrument_->devicePath());
            links_.insert(comName);
        } else if (verb == "send") {
            std::string bytes;
            words >> bytes;
            instrument_->sendRaw(simhost::fromHex(bytes));
        } else if (verb == "received") {
            return " " + simhost::toHex(instrument_->received());
        } else if (verb == "wait") {
            std::size_t bytes = 0;
            int timeoutMs = 0;
            words >> bytes >> timeoutMs;
            return instrument_->waitReceived(bytes, timeoutMs) ? " 1" : " 0";
        } else if (verb == "sentences") {
            return " " + std::to_string(instrument_->sentencesSent());
        } else if (verb == "rate") {
            double rate = 0;
            words >> rate;
            instrument_->setRate(rate);
        } else if (verb == "garbage") {
            int on = 0;
            words >> on;
            instrument_->setGarbage(on != 0);
        } else if (verb == "respond") {
            instrument_->setResponder([this](const std::string& command) { return ask(command); });
        } else if (verb == "vanish") {
            instrument_->vanish();
            unlinkAll();
        } else if (verb == "close") {
            closeInstrument();
        } else {
            throw std::runtime_error("unknown request " + verb);
        }
        return "";
    }

    // A command the program sent, handed to the test's responder; its answer, or none when the
    // test does not answer within a while (it has ended).
    std::string ask(const std::string& command) {
        std::unique_lock lock(mutex_);
        answer_.reset();
        writeLocked("command " + simhost::toHex(command));
        changed_.wait_for(lock, simhost::AnswerWait, [&] { return ended_ || answer_; });
        return answer_.value_or("");
    }

    void write(const std::string& line) {
        std::lock_guard lock(mutex_);
        writeLocked(line);
    }

    void writeLocked(const std::string& line) {
        std::string bytes = line + "\n";
        std::size_t done = 0;
        while (done < bytes.size()) {
            ssize_t written = ::write(socket_, bytes.data() + done, bytes.size() - done);
            if (written <= 0) {
                return;  // the test has gone; its requests end with the connection
            }
            done += static_cast<std::size_t>(written);
        }
    }

    void unlinkAll() {
        for (const std::string& comName : links_) {
            std::error_code ignored;
            fs::remove(portLink(comName), ignored);
        }
        links_.clear();
    }

    void closeInstrument() {
        instrument_.reset();
        unlinkAll();
    }

    int socket_;
    std::vector<std::string> mounts_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::string> requests_;
    std::optional<std::string> answer_;
    bool ended_ = false;
    // Touched only by the thread that carries out the requests.
    std::unique_ptr<sim::InstrumentSim> instrument_;
    std::set<std::string> links_;
};

int listenOnLoopback() {
    int server = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (server < 0 || bind(server, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        listen(server, 16) != 0 ||
        getsockname(server, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        throw std::runtime_error("cannot listen on 127.0.0.1");
    }
    std::cout << ntohs(address.sin_port) << std::endl;
    return server;
}

}  // namespace

int main() {
    try {
        dosDevices();
        int server = listenOnLoopback();
        for (;;) {
            int connection = accept4(server, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection < 0) {
                continue;
            }
            int one = 1;  // each line goes at once: a test waits for every reply
            setsockopt(connection, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            std::thread([connection] { Session(connection).serve(); }).detach();
        }
    } catch (const std::exception& error) {
        std::cerr << "quovera-sim-host: " << error.what() << "\n";
        return 1;
    }
}
