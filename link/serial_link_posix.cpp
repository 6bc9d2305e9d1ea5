// The serial link on POSIX: termios on the device that the COM name resolves to, poll() for the
// per-byte time-out.
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <memory>

#include "link/com_names.h"
#include "link/link_messages.h"
#include "link/port_lock_posix.h"
#include "link/serial_link.h"

namespace {

constexpr int SendStallMs = 2000;  // a send gives up when the device takes no byte for this long

speed_t speedOf(int baud) {
    switch (baud) {
        case 9600:
            return B9600;
        case 19200:
            return B19200;
        case 57600:
            return B57600;
        case 115200:
            return B115200;
        default:
            return B38400;
    }
}

void raiseModemLines(int fd) {
    int lines = TIOCM_DTR | TIOCM_RTS;
    ioctl(fd, TIOCMBIS, &lines);  // a pty has no modem lines: its refusal is harmless
}

// The name of the group that owns the device, its number when it has no name, "?" when the
// device cannot even be looked at.
std::string owningGroup(const std::string& device) {
    struct stat status {};
    if (stat(device.c_str(), &status) != 0) {
        return "?";
    }
    group entry{};
    group* found = nullptr;
    char names[4096];
    if (getgrgid_r(status.st_gid, &entry, names, sizeof names, &found) == 0 && found != nullptr) {
        return found->gr_name;
    }
    return std::to_string(status.st_gid);
}

// The device itself, with every symlink on the way followed (/dev/serial/by-id/... gives
// /dev/ttyUSB0), so that each device has one lock file whatever name it is opened by.
std::optional<std::string> realDevice(const std::string& portName) {
    std::optional<std::string> device = resolveComName(portName);
    if (!device) {
        return std::nullopt;
    }
    std::error_code error;
    std::filesystem::path real = std::filesystem::canonical(*device, error);
    if (error) {
        return std::nullopt;
    }
    return real.string();
}

}  // namespace

struct TBlockSerial::Port {
    int fd = -1;
    std::atomic<bool> lost{false};  // the device went away; every operation now fails at once
    termios found{};                // the line settings at the open, given back at the close
    PortLock lock;
};

TBlockSerial::TBlockSerial() = default;

TBlockSerial::~TBlockSerial() {
    std::lock_guard lock(portMutex_);
    close();
}

void TBlockSerial::close() {
    if (port_) {
        tcsetattr(port_->fd, TCSANOW, &port_->found);  // fails harmlessly on a lost device
        ioctl(port_->fd, TIOCNXCL);  // the exclusive flag outlives us when others hold the tty
        ::close(port_->fd);
        port_.reset();  // and with it the lock file
    }
}

bool TBlockSerial::isOpen() const {
    std::lock_guard lock(portMutex_);
    return port_ && !port_->lost.load();
}

void TBlockSerial::open(const std::string& portName) {
    std::lock_guard lock(portMutex_);
    close();
    buffer_.clear();
    refusal_.clear();
    std::optional<std::string> device = realDevice(portName);
    if (!device) {
        setError(SerialOpenFailed);
        return;
    }
    // The rights first: a user who may not open the device is told so, whoever holds it. The
    // effective ids count, as for the open itself.
    if (faccessat(AT_FDCWD, device->c_str(), R_OK | W_OK, AT_EACCESS) != 0 && errno == EACCES) {
        refusal_ = accessDeniedMessage(*device, owningGroup(*device));
        setError(SerialAccessDenied);
        return;
    }
    auto port = std::make_unique<Port>();
    // Exclusive: the lock file for serial terminal programs, which may otherwise keep reading the
    // same bytes; flock for other cooperating programs; the tty's own flag against any other open.
    const LockAttempt attempt = port->lock.take(*device);
    if (!attempt.portFree()) {
        refusal_ = attempt.outcome == LockAttempt::StaleKept
                       ? staleLockMessage(attempt.file.string())
                       : portHeldMessage(attempt.file.string(), attempt.holder);
        setError(SerialOpenFailed);
        return;
    }
    int fd = ::open(device->c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const bool denied = errno == EACCES;
        if (denied) {
            refusal_ = accessDeniedMessage(*device, owningGroup(*device));
        }
        setError(denied ? SerialAccessDenied : SerialOpenFailed);
        return;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0 || tcgetattr(fd, &port->found) != 0) {
        ::close(fd);
        setError(SerialOpenFailed);
        return;
    }
    ioctl(fd, TIOCEXCL);
    raiseModemLines(fd);
    tcflush(fd, TCIFLUSH);  // what the device sent before the open is not part of this session
    port->fd = fd;
    port_ = std::move(port);
    setError(SerialOk);
}

void TBlockSerial::configure(int baud, int dataBits, char parity, int stopBitsCode,
                             bool softwareFlow, bool hardwareFlow) {
    std::lock_guard lock(portMutex_);
    termios settings{};
    if (!port_ || port_->lost || tcgetattr(port_->fd, &settings) != 0) {
        setError(port_ ? SerialConfigFailed : SerialNotOpen);
        return;
    }
    cfmakeraw(&settings);
    settings.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    settings.c_cflag |= CLOCAL | CREAD | (dataBits == 7 ? CS7 : CS8);
    if (parity == 'E' || parity == 'O') {
        settings.c_cflag |= PARENB | (parity == 'O' ? PARODD : 0);
    }
    if (stopBitsCode == 2) {
        settings.c_cflag |= CSTOPB;
    }
    if (hardwareFlow) {
        settings.c_cflag |= CRTSCTS;
    }
    settings.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    if (softwareFlow) {
        settings.c_iflag |= IXON | IXOFF;
    }
    settings.c_cc[VMIN] = 0;
    settings.c_cc[VTIME] = 0;
    cfsetispeed(&settings, speedOf(baud));
    cfsetospeed(&settings, speedOf(baud));
    if (tcsetattr(port_->fd, TCSANOW, &settings) != 0) {
        setError(SerialConfigFailed);
        return;
    }
    raiseModemLines(port_->fd);
    setError(SerialOk);
}

void TBlockSerial::send(std::string_view text) {
    std::lock_guard lock(portMutex_);
    if (!port_ || port_->lost) {
        setError(port_ ? SerialDeviceLost : SerialNotOpen);
        return;
    }
    std::size_t written = 0;
    while (written < text.size()) {
        ssize_t n = ::write(port_->fd, text.data() + written, text.size() - written);
        if (n > 0) {
            written += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR) {
            port_->lost = errno == EIO || errno == ENXIO || errno == ENODEV;
            setError(port_->lost ? SerialDeviceLost : SerialIoFailed);
            return;
        }
        pollfd writable{port_->fd, POLLOUT, 0};
        if (poll(&writable, 1, SendStallMs) == 0) {
            setError(SerialTimeout);
            return;
        }
    }
    setError(SerialOk);
}

int TBlockSerial::readMore(Port& port, int waitMs) {
    if (port.lost) {
        return SerialDeviceLost;
    }
    pollfd readable{port.fd, POLLIN, 0};
    int ready = poll(&readable, 1, waitMs);
    if (ready == 0) {
        return SerialTimeout;
    }
    if (ready < 0) {
        return errno == EINTR ? SerialOk : SerialIoFailed;
    }
    char chunk[4096];
    ssize_t n = ::read(port.fd, chunk, sizeof chunk);
    if (n > 0) {
        buffer_.append(chunk, static_cast<std::size_t>(n));
        return SerialOk;
    }
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
        return SerialOk;
    }
    port.lost = true;  // end of file or EIO: the device has gone away
    return SerialDeviceLost;
}
