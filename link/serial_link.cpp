/*
 * Cuts terminated lines out of the incoming byte stream and opens a port with its settings, using
 * operations implemented per platform. A receive alternates between searching buffer_ and having
 * readMore append to it, until a terminator, a failure or a bound ends it. Each outcome sets both
 * the caller's code and the shared last error.
 */
#include "link/serial_link.h"

#include <algorithm>
#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

// Rounds down: 0.9 ms left gives 0, which the receive takes as expired.
int msUntil(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

}  // namespace

// The mutex covers only the fetch, so a send can run during a receive's wait; the pointer is valid
// only until the port is closed or reopened.
TBlockSerial::Port* TBlockSerial::currentPort() const {
    std::lock_guard lock(portMutex_);
    return port_.get();
}

std::string TBlockSerial::receiveTerminated(int timeoutMs, std::string_view terminator) {
    int code = SerialOk;
    return receiveTerminated(timeoutMs, terminator, code);
}

std::string TBlockSerial::receiveTerminated(int timeoutMs, std::string_view terminator, int& code) {
    auto finish = [this, &code](int result, std::string line = {}) {
        code = result;
        setError(result);
        return line;
    };
    Port* port = currentPort();
    if (port == nullptr) {
        return finish(SerialNotOpen);
    }
    const Clock::time_point giveUp =
        Clock::now() + std::chrono::milliseconds(timeoutMs + ReceiveOverrunMs);
    std::size_t searchFrom = 0;
    for (;;) {
        // With CR LF awaited and 3 bytes "AB" CR buffered, the next search starts at 3 - 2 + 1 =
        // 2, on the CR.
        std::size_t end = buffer_.find(terminator, searchFrom);
        if (end != std::string::npos) {
            std::string line = buffer_.substr(0, end);
            buffer_.erase(0, end + terminator.size());
            return finish(SerialOk, std::move(line));
        }
        // A terminator may be split across reads: search again from its possible start.
        searchFrom =
            buffer_.size() >= terminator.size() ? buffer_.size() - terminator.size() + 1 : 0;
        if (buffer_.size() >= MaxLineBytes) {
            buffer_.erase(0, searchFrom);  // noise: keep only what may begin a terminator
            return finish(SerialLineTooLong);
        }
        int overrunLeft = msUntil(giveUp);
        if (overrunLeft == 0) {
            return finish(SerialLineTooLong);
        }
        int result = readMore(*port, std::min(timeoutMs, overrunLeft));
        // The bound shortened this wait: with a 500 ms time-out and 300 ms left, 300 ms of silence
        // is no full time-out.
        if (result == SerialTimeout && timeoutMs > overrunLeft) {
            return finish(SerialLineTooLong);
        }
        // Destroys the Port, so port must not be used afterwards.
        if (result == SerialDeviceLost) {
            closePort();
        }
        if (result != SerialOk) {
            return finish(result);
        }
    }
}

void TBlockSerial::closePort() {
    std::lock_guard lock(portMutex_);
    close();
}

std::optional<std::string> openInstrumentLine(TBlockSerial& link, const std::string& portName) {
    // A copy, because open clears the link's own string.
    const std::string before = link.refusal();
    link.open(portName);
    if (link.lastError() == SerialOk) {
        link.configure(38400, 8, 'N', 0, false, false);
        if (link.lastError() != SerialOk) {
            link.closePort();
        }
        return std::nullopt;
    }
    if (link.refusal().empty() || link.refusal() == before) {
        return std::nullopt;
    }
    return link.refusal();
}
