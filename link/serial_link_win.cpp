// The serial link on Windows: the Win32 COM API on \\.\COMn, overlapped I/O so that a send on one
// thread can run while another thread waits in a receive; the driver's read time-out gives the
// per-byte wait.
#define NOMINMAX
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <algorithm>
#include <chrono>

#include "link/serial_link.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int SendStallMs = 2000;  // a send gives up when the device takes no byte for this long
// How much longer than the driver's own time-out an overlapped operation is waited for before it
// is cancelled: a guard against a driver that ignores its time-outs.
constexpr DWORD DriverGraceMs = 1000;
constexpr DWORD DriverBufferBytes = 4096;

int msUntil(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// A read returns as soon as any byte is there, or after readWaitMs without one. The write part
// is the same for every receive, so a receive changing its wait never touches a running send.
COMMTIMEOUTS timeoutsFor(DWORD readWaitMs) {
    COMMTIMEOUTS timeouts{};
    timeouts.ReadIntervalTimeout = MAXDWORD;
    timeouts.ReadTotalTimeoutMultiplier = MAXDWORD;
    timeouts.ReadTotalTimeoutConstant = readWaitMs;
    timeouts.WriteTotalTimeoutMultiplier = 0;
    timeouts.WriteTotalTimeoutConstant = SendStallMs;
    return timeouts;
}

void raiseModemLines(HANDLE handle) {
    // A device without modem lines refuses; that is harmless.
    EscapeCommFunction(handle, SETDTR);
    EscapeCommFunction(handle, SETRTS);
}

// Errors by which a device that went away (unplugged, driver stopped) shows itself.
bool meansDeviceLost(DWORD error) {
    switch (error) {
        case ERROR_OPERATION_ABORTED:
        case ERROR_BAD_COMMAND:
        case ERROR_DEVICE_REMOVED:
        case ERROR_DEVICE_NOT_CONNECTED:
        case ERROR_GEN_FAILURE:
        case ERROR_ACCESS_DENIED:
        case ERROR_INVALID_HANDLE:
            return true;
        default:
            return false;
    }
}

// Waits for the end of an overlapped operation, at most limitMs, then cancels it. The bytes it
// moved are in `transferred`, also when it was cancelled; a cancelled operation counts as one
// that ended in its time-out. Gives ERROR_SUCCESS or the operation's error.
DWORD finishOverlapped(HANDLE handle, OVERLAPPED& overlapped, DWORD limitMs, DWORD& transferred) {
    const bool cancelled = WaitForSingleObject(overlapped.hEvent, limitMs) != WAIT_OBJECT_0 &&
                           CancelIoEx(handle, &overlapped);
    if (GetOverlappedResult(handle, &overlapped, &transferred, TRUE)) {
        return ERROR_SUCCESS;
    }
    const DWORD error = GetLastError();
    return cancelled && error == ERROR_OPERATION_ABORTED ? ERROR_SUCCESS : error;
}

// Starts an overlapped read or write with `start` and waits for it as finishOverlapped does.
template <typename Start>
DWORD runOverlapped(HANDLE handle, HANDLE event, DWORD limitMs, DWORD& transferred, Start start) {
    OVERLAPPED overlapped{};
    overlapped.hEvent = event;
    transferred = 0;
    if (!start(&overlapped) && GetLastError() != ERROR_IO_PENDING) {
        return GetLastError();
    }
    return finishOverlapped(handle, overlapped, limitMs, transferred);
}

}  // namespace

struct TBlockSerial::Port {
    HANDLE handle = INVALID_HANDLE_VALUE;
    // One event per direction: a send and a receive each wait on their own.
    HANDLE readEvent = nullptr;
    HANDLE writeEvent = nullptr;
    DWORD readWaitMs = 0;  // the read time-out currently set on the handle; receiving thread only
    std::atomic<bool> lost{false};  // the device went away; every operation now fails at once

    // The link's code for an error of the operating system during I/O.
    int failureOf(DWORD error) {
        if (meansDeviceLost(error)) {
            lost = true;
        }
        return lost ? SerialDeviceLost : SerialIoFailed;
    }

    ~Port() {
        if (handle != INVALID_HANDLE_VALUE) {
            CloseHandle(handle);
        }
        if (readEvent != nullptr) {
            CloseHandle(readEvent);
        }
        if (writeEvent != nullptr) {
            CloseHandle(writeEvent);
        }
    }
};

TBlockSerial::TBlockSerial() = default;

TBlockSerial::~TBlockSerial() {
    std::lock_guard lock(portMutex_);
    close();
}

void TBlockSerial::close() {
    port_.reset();
}

bool TBlockSerial::isOpen() const {
    std::lock_guard lock(portMutex_);
    return port_ && !port_->lost.load();
}

void TBlockSerial::open(const std::string& portName) {
    std::lock_guard lock(portMutex_);
    close();
    buffer_.clear();
    auto port = std::make_unique<Port>();
    // The \\.\ form opens COM10 and above as well; share mode 0 makes the open exclusive, so a
    // port held by another program fails here with ERROR_ACCESS_DENIED.
    const std::string device = "\\\\.\\" + portName;
    port->handle = CreateFileA(device.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                               OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
    port->readEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    port->writeEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    DCB state{};
    state.DCBlength = sizeof state;
    port->readWaitMs = 1;
    COMMTIMEOUTS timeouts = timeoutsFor(port->readWaitMs);
    // GetCommState also proves that the name is a serial port and not some other device.
    if (port->handle == INVALID_HANDLE_VALUE || port->readEvent == nullptr ||
        port->writeEvent == nullptr || !GetCommState(port->handle, &state) ||
        !SetCommTimeouts(port->handle, &timeouts)) {
        setError(SerialOpenFailed);
        return;
    }
    SetupComm(port->handle, DriverBufferBytes, DriverBufferBytes);
    raiseModemLines(port->handle);
    // What the device sent before the open is not part of this session.
    PurgeComm(port->handle, PURGE_RXCLEAR);
    port_ = std::move(port);
    setError(SerialOk);
}

void TBlockSerial::configure(int baud, int dataBits, char parity, int stopBitsCode,
                             bool softwareFlow, bool hardwareFlow) {
    std::lock_guard lock(portMutex_);
    DCB state{};
    state.DCBlength = sizeof state;
    if (!port_ || port_->lost || !GetCommState(port_->handle, &state)) {
        setError(port_ ? SerialConfigFailed : SerialNotOpen);
        return;
    }
    state.BaudRate = static_cast<DWORD>(baud);
    state.ByteSize = dataBits == 7 ? 7 : 8;
    state.fBinary = TRUE;
    state.fParity = parity == 'E' || parity == 'O';
    state.Parity = parity == 'E' ? EVENPARITY : parity == 'O' ? ODDPARITY : NOPARITY;
    state.StopBits = stopBitsCode == 2 ? TWOSTOPBITS : ONESTOPBIT;
    state.fOutxCtsFlow = hardwareFlow;
    state.fRtsControl = hardwareFlow ? RTS_CONTROL_HANDSHAKE : RTS_CONTROL_ENABLE;
    state.fOutxDsrFlow = FALSE;
    state.fDtrControl = DTR_CONTROL_ENABLE;
    state.fDsrSensitivity = FALSE;
    state.fOutX = softwareFlow;
    state.fInX = softwareFlow;
    state.XonChar = 0x11;
    state.XoffChar = 0x13;
    state.fErrorChar = FALSE;
    state.fNull = FALSE;
    // With aborting on errors, one framing error would fail every later read and write until
    // the error is cleared; a garbled byte is only noise here.
    state.fAbortOnError = FALSE;
    if (!SetCommState(port_->handle, &state)) {
        setError(SerialConfigFailed);
        return;
    }
    raiseModemLines(port_->handle);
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
        const DWORD size = static_cast<DWORD>(text.size() - written);
        DWORD moved = 0;
        const DWORD error = runOverlapped(
            port_->handle, port_->writeEvent, SendStallMs + DriverGraceMs, moved,
            [&](OVERLAPPED* overlapped) {
                return WriteFile(port_->handle, text.data() + written, size, nullptr, overlapped);
            });
        if (error != ERROR_SUCCESS) {
            setError(port_->failureOf(error));
            return;
        }
        if (moved == 0) {
            setError(SerialTimeout);
            return;
        }
        written += moved;
    }
    setError(SerialOk);
}

std::string TBlockSerial::receiveTerminated(int timeoutMs, std::string_view terminator) {
    int code = SerialOk;
    return receiveTerminated(timeoutMs, terminator, code);
}

std::string TBlockSerial::receiveTerminated(int timeoutMs, std::string_view terminator,
                                            int& code) {
    Port* port = nullptr;
    {
        std::lock_guard lock(portMutex_);
        port = port_.get();
    }
    auto fail = [this, &code](int error) {
        code = error;
        setError(error);
        return std::string();
    };
    if (port == nullptr) {
        return fail(SerialNotOpen);
    }
    const Clock::time_point giveUp =
        Clock::now() + std::chrono::milliseconds(timeoutMs + ReceiveOverrunMs);
    std::size_t searchFrom = 0;
    for (;;) {
        std::size_t end = buffer_.find(terminator, searchFrom);
        if (end != std::string::npos) {
            std::string line = buffer_.substr(0, end);
            buffer_.erase(0, end + terminator.size());
            code = SerialOk;
            setError(SerialOk);
            return line;
        }
        // A terminator may be split across reads: search again from its possible start.
        searchFrom = buffer_.size() >= terminator.size() ? buffer_.size() - terminator.size() + 1 : 0;
        if (buffer_.size() >= MaxLineBytes) {
            buffer_.erase(0, searchFrom);  // noise: keep only what may begin a terminator
            return fail(SerialLineTooLong);
        }
        if (port->lost) {
            return fail(SerialDeviceLost);
        }
        int overrunLeft = msUntil(giveUp);
        if (overrunLeft == 0) {
            return fail(SerialLineTooLong);
        }
        // The driver treats a read time-out of 0 as "never wait", so the shortest wait is 1 ms.
        const DWORD waitMs = static_cast<DWORD>(std::max(1, std::min(timeoutMs, overrunLeft)));
        if (waitMs != port->readWaitMs) {
            COMMTIMEOUTS timeouts = timeoutsFor(waitMs);
            if (!SetCommTimeouts(port->handle, &timeouts)) {
                return fail(port->failureOf(GetLastError()));
            }
            port->readWaitMs = waitMs;
        }
        char chunk[4096];
        DWORD got = 0;
        const DWORD error = runOverlapped(
            port->handle, port->readEvent, waitMs + DriverGraceMs, got,
            [&](OVERLAPPED* overlapped) {
                return ReadFile(port->handle, chunk, sizeof chunk, nullptr, overlapped);
            });
        buffer_.append(chunk, got);
        if (error != ERROR_SUCCESS) {
            return fail(port->failureOf(error));
        }
        if (got == 0) {
            return fail(timeoutMs <= overrunLeft ? SerialTimeout : SerialLineTooLong);
        }
    }
}
