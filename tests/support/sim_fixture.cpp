/*
 * Builds the private surroundings of a simulated instrument: environment variables that point into
 * a temporary directory, and symbolic links there that stand for COM names. Separate helpers read
 * and change a tty's line settings, through a descriptor opened and closed within the call.
 */
#include "tests/support/sim_fixture.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

namespace fs = std::filesystem;

ScopedConfigHome::ScopedVariable::ScopedVariable(const char* name, const std::string& value)
    : name_(name) {
    if (const char* former = std::getenv(name)) {
        // Copied before setenv, which may invalidate the text that getenv points to.
        previous_ = former;
        hadPrevious_ = true;
    }
    setenv(name, value.c_str(), 1);
}

ScopedConfigHome::ScopedVariable::~ScopedVariable() {
    if (hadPrevious_) {
        setenv(name_, previous_.c_str(), 1);
    } else {
        unsetenv(name_);
    }
}

// dir_ is declared first, so its path is ready for both variables, and they are restored before it
// goes.
ScopedConfigHome::ScopedConfigHome()
    : configHome_("XDG_CONFIG_HOME", dir_.path().string()),
      lockDirectory_("QUOVERA_LOCK_DIR", lockDirectory().string()) {
    fs::create_directories(lockDirectory());
}

void ScopedConfigHome::linkPort(const std::string& comName, const fs::path& target) const {
    fs::path ports = dir_.path() / "quovera" / "ports";
    fs::create_directories(ports);
    // Removes the link itself, not its target, and does nothing when there is none; create_symlink
    // would fail on an existing name.
    fs::remove(ports / comName);
    fs::create_symlink(target, ports / comName);
}

void ScopedConfigHome::letOthersReachThePorts() const {
    for (const fs::path& dir : {path(), path() / "quovera", path() / "quovera" / "ports"}) {
        fs::permissions(dir, fs::perms::others_exec, fs::perm_options::add);
    }
}

SimulatedInstrument::SimulatedInstrument(const std::string& comName, sim::Options options)
    : sim(std::make_unique<sim::InstrumentSim>(options)) {
    sim->linkAs(config.path(), comName);
}

namespace {

int openTty(const std::string& device) {
    int fd = open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        throw std::runtime_error("cannot open " + device);
    }
    return fd;
}

}  // namespace

pid_t endedProcess() {
    pid_t ended = fork();
    if (ended == 0) {
        // _exit skips the exit handlers and the flushing of output buffers, both copied from the
        // parent.
        _exit(0);
    }
    waitpid(ended, nullptr, 0);
    return ended;
}

termios lineSettingsOf(const std::string& device) {
    int fd = openTty(device);
    termios settings{};
    bool read = tcgetattr(fd, &settings) == 0;
    close(fd);
    if (!read) {
        throw std::runtime_error("tcgetattr " + device);
    }
    return settings;
}

void setLineSettings(const std::string& device, const termios& settings) {
    int fd = openTty(device);
    bool written = tcsetattr(fd, TCSANOW, &settings) == 0;
    close(fd);
    if (!written) {
        throw std::runtime_error("tcsetattr " + device);
    }
}

termios unusualLineSettings(const std::string& device) {
    termios settings = lineSettingsOf(device);
    // CSIZE is a mask of several bits: with CS8 left in, adding CS7 would still read as CS8. With
    // PARODD cleared, PARENB means even parity.
    settings.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARODD);
    settings.c_cflag |= CS7 | PARENB;
    settings.c_lflag |= ICANON | ECHO;
    cfsetispeed(&settings, B9600);
    cfsetospeed(&settings, B9600);
    return settings;
}
