#pragma once
// The serial link to the instrument: one port, opened by its COM name, 38400 8N1 without flow
// control, receiving CR LF terminated lines. It raises no errors: every operation sets the
// last-error code, 0 meaning success.
#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

// Last-error codes. Every failing operation leaves one of these, never 0.
enum SerialError : int {
    SerialOk = 0,
    SerialNotOpen = 1,       // the link is closed: never opened, open failed, or closed
    SerialOpenFailed = 2,    // no such device, or the device is held or locked by another program
    SerialConfigFailed = 3,  // the line settings were refused
    SerialTimeout = 4,       // no new byte within the time-out
    SerialDeviceLost = 5,    // the device went away (unplugged, pty closed)
    SerialLineTooLong = 6,   // the receive bound was reached without a terminator
    SerialIoFailed = 7,      // any other failure of the operating system
    SerialAccessDenied = 8,  // the user lacks the rights to open the device
};

// A receive gives up when this many bytes have gathered without a terminator: a telemetry
// sentence is about 60 bytes, so such bytes are noise; they are dropped so the buffer stays small.
inline constexpr std::size_t MaxLineBytes = 4096;
// ... or when it has run this long beyond its own time-out, however steadily bytes arrive. The
// bytes stay buffered then. Together the two bound a stop of the worker and the port search.
inline constexpr int ReceiveOverrunMs = 1000;

class TBlockSerial {
public:
    TBlockSerial();
    ~TBlockSerial();
    TBlockSerial(const TBlockSerial&) = delete;
    TBlockSerial& operator=(const TBlockSerial&) = delete;

    // Opens the port for this program alone (also against serial terminal programs, by their lock
    // file) and raises DTR and RTS. Empties the receive buffer. The line settings found at the
    // open are given back at the close.
    void open(const std::string& portName);
    void configure(int baud, int dataBits, char parity, int stopBitsCode, bool softwareFlow,
                   bool hardwareFlow);
    // Writes every byte unchanged, adding nothing; on a closed link nothing is sent.
    void send(std::string_view text);
    // The text before the first terminator, without it. Bytes after the terminator, and every byte
    // gathered before a time-out, begin the next receive. timeoutMs bounds each wait for a byte.
    // A receive that finds the device gone closes the port at once, so that the device's name is
    // free for it when it comes back, and gives SerialDeviceLost; later ones give SerialNotOpen.
    std::string receiveTerminated(int timeoutMs, std::string_view terminator);
    // Receives as receiveTerminated and gives that receive's own code, which a send on another
    // thread cannot overwrite before the caller reads it.
    std::string receiveTerminated(int timeoutMs, std::string_view terminator, int& code);
    int lastError() const { return lastError_.load(); }
    bool isOpen() const;
    // The log line that says why the latest open was refused, where the user can do something
    // about it: no rights to the device, a port held by another program, a stale lock that may not
    // be removed. Empty after any other outcome.
    const std::string& refusal() const { return refusal_; }
    // Closes the port, giving back the line settings found at the open; the last-error code
    // stays as it is.
    void closePort();

private:
    struct Port;
    void close();
    Port* currentPort() const;
    // Waits up to waitMs for bytes and appends them to the buffer: SerialOk when some came,
    // SerialTimeout when none did, else the failure (SerialDeviceLost once the device is gone).
    int readMore(Port& port, int waitMs);
    void setError(int code) { lastError_.store(code); }

    std::unique_ptr<Port> port_;
    std::string buffer_;  // touched only by the receiving thread, emptied by open
    std::atomic<int> lastError_{SerialNotOpen};
    std::string refusal_;           // of the latest open; touched only by the thread that opens
    mutable std::mutex portMutex_;  // guards port_ between a send and open/close
};

// Opens the port and sets the instrument's line: 38400 baud, 8 data bits, no parity, one stop
// bit, no flow control. The results are left in the link's last-error code; a port whose line
// cannot be set is closed again, so that it does not pass for the instrument's. Gives the link's
// refusal when the open was refused and the link's open before was not refused the same way (the
// line is said once, not at every retry).
std::optional<std::string> openInstrumentLine(TBlockSerial& link, const std::string& portName);
