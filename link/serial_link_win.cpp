// The serial link on Windows: the Win32 COM API on \\.\COMn, with overlapped I/O so that a send
// on one thread can run while another thread waits in a receive. A receive waits at most its
// time-out for a first byte, with a read that the driver completes when that byte has come (the
// wait of poll() on POSIX), and takes every further byte the driver already holds.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <algorithm>

#include "link/serial_link.h"

namespace {

constexpr DWORD SendStallMs = 2000;  // a send gives up when the device takes no byte this long
// How much longer than its own time-out an operation is waited for before it is cancelled: a
// guard against a driver that does not keep its time-outs.
constexpr DWORD DriverGraceMs = 1000;
constexpr DWORD DriverBufferBytes = 4096;

// A read completes when all the bytes it asks for have come, however long that takes (a receive
// asks only for bytes the driver holds, or for one, and cancels the read after its time-out);
// a write may take SendStallMs. Set once at open: a receive never changes what a send uses.
COMMTIMEOUTS portTimeouts() {
    COMMTIMEOUTS timeouts{};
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
        case ERROR_NOT_READY:
            return true;
        default:
            return false;
    }
}

OVERLAPPED overlappedOn(HANDLE event) {
    OVERLAPPED overlapped{};
    overlapped.hEvent = event;
    return overlapped;
}

// ERROR_SUCCESS when an overlapped call has begun (done at once, or pending), else its error.
DWORD startResult(BOOL done) {
    if (done) {
        return ERROR_SUCCESS;
    }
    const DWORD error = GetLastError();
    return error == ERROR_IO_PENDING ? ERROR_SUCCESS : error;
}

// Waits for the end of a begun overlapped operation, at most limitMs, then cancels it. The bytes
// it moved are in `transferred`, also when it was cancelled: a cancelled operation counts as one
// that ended without error. Gives ERROR_SUCCESS or the operation's error.
DWORD finishOverlapped(HANDLE handle, OVERLAPPED& overlapped, DWORD limitMs, DWORD& transferred) {
    const bool cancelled = WaitForSingleObject(overlapped.hEvent, limitMs) != WAIT_OBJECT_0 &&
                           CancelIoEx(handle, &overlapped);
    transferred = 0;
    if (GetOverlappedResult(handle, &overlapped, &transferred, TRUE)) {
        return ERROR_SUCCESS;
    }
    const DWORD error = GetLastError();
    return cancelled && error == ERROR_OPERATION_ABORTED ? ERROR_SUCCESS : error;
}

// How many received bytes the driver holds. Also clears a line error such as a framing error.
DWORD queuedBytes(HANDLE handle, DWORD& queued) {
    COMSTAT status{};
    DWORD lineErrors = 0;
    if (!ClearCommError(handle, &lineErrors, &status)) {
        return GetLastError();
    }
    queued = status.cbInQue;
    return ERROR_SUCCESS;
}

}  // namespace

struct TBlockSerial::Port {
    HANDLE handle = INVALID_HANDLE_VALUE;
    // One event per direction: a send and a receive each wait on their own.
    HANDLE readEvent = nullptr;
    HANDLE writeEvent = nullptr;
    std::atomic<bool> lost{false};  // the device went away; every operation now fails at once
    DCB found{};  // the line settings at the open, given back at the close of an opened port
    bool foundRead = false;

    ~Port() {
        if (handle != INVALID_HANDLE_VALUE) {
            if (foundRead) {
                SetCommState(handle, &found);  // fails harmlessly on a lost device
            }
            CloseHandle(handle);
        }
        if (readEvent != nullptr) {
            CloseHandle(readEvent);
        }
        if (writeEvent != nullptr) {
            CloseHandle(writeEvent);
        }
    }

    // The link's code for an error of the operating system during I/O.
    int failureOf(DWORD error) {
        if (meansDeviceLost(error)) {
            lost = true;
        }
        return lost ? SerialDeviceLost : SerialIoFailed;
    }

    // Appends the bytes the driver holds to `buffer`; when it holds none, waits at most waitMs for
    // one. ERROR_SUCCESS also when none came.
    DWORD readInto(std::string& buffer, DWORD waitMs) {
        DWORD queued = 0;
        DWORD error = queuedBytes(handle, queued);
        if (error != ERROR_SUCCESS) {
            return error;
        }
        char chunk[4096];
        const DWORD size = std::clamp<DWORD>(queued, 1, static_cast<DWORD>(sizeof chunk));
        OVERLAPPED overlapped = overlappedOn(readEvent);
        DWORD got = 0;
        error = startResult(ReadFile(handle, chunk, size, nullptr, &overlapped));
        if (error == ERROR_SUCCESS) {
            error = finishOverlapped(handle, overlapped, queued > 0 ? DriverGraceMs : waitMs, got);
        }
        buffer.append(chunk, got);
        return error;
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
    refusal_.clear();  // ERROR_ACCESS_DENIED means a port held by another program: not rights
    auto port = std::make_unique<Port>();
    // The \\.\ form opens COM10 and above as well. Share mode 0 makes the open exclusive: a port
    // that another program holds fails here with ERROR_ACCESS_DENIED.
    const std::string device = "\\\\.\\" + portName;
    port->handle = CreateFileA(device.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                               OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
    port->readEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    port->writeEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    port->found.DCBlength = sizeof port->found;
    COMMTIMEOUTS timeouts = portTimeouts();
    // GetCommState also proves that the name is a serial port and not some other device.
    if (port->handle == INVALID_HANDLE_VALUE || port->readEvent == nullptr ||
        port->writeEvent == nullptr || !GetCommState(port->handle, &port->found) ||
        !SetCommTimeouts(port->handle, &timeouts)) {
        setError(SerialOpenFailed);
        return;
    }
    SetupComm(port->handle, DriverBufferBytes, DriverBufferBytes);
    raiseModemLines(port->handle);
    PurgeComm(port->handle, PURGE_RXCLEAR);  // what came before the open is not this session's
    port->foundRead = true;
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
    // Aborting on errors would fail every later read and write after one framing error, until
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
        OVERLAPPED overlapped = overlappedOn(port_->writeEvent);
        DWORD moved = 0;
        DWORD error = startResult(
            WriteFile(port_->handle, text.data() + written, size, nullptr, &overlapped));
        if (error == ERROR_SUCCESS) {
            error = finishOverlapped(port_->handle, overlapped, SendStallMs + DriverGraceMs, moved);
        }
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

int TBlockSerial::readMore(Port& port, int waitMs) {
    if (port.lost) {
        return SerialDeviceLost;
    }
    const std::size_t gathered = buffer_.size();
    const DWORD error = port.readInto(buffer_, static_cast<DWORD>(std::max(0, waitMs)));
    if (error != ERROR_SUCCESS) {
        return port.failureOf(error);
    }
    return buffer_.size() == gathered ? SerialTimeout : SerialOk;
}
