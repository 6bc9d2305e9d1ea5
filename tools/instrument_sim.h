#pragma once
// The instrument simulator: a pseudo-terminal that behaves like the instrument on its serial
// line. It streams telemetry sentences and answers the four commands; it can be linked as any
// COM name through the ports directory, so the program finds it as it finds a real port.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace sim {

struct Reading {
    int32_t pressureLeft = 0;   // Pa
    int32_t pressureRight = 0;  // Pa
    double temperature = 0;     // degrees Celsius
    double voltage = 0;         // V
    int32_t rpm = 0;
};

// One telemetry sentence as the instrument writes it, without CR LF (51 characters):
//   1 "$", 2-6 "ZWQVY", 7 ",", 8-13 left pressure (%6d), 14-21 filler, 22-27 right pressure,
//   28-35 filler, 36-40 temperature (%5.1f), 41 ",", 42-45 voltage (%4.1f), 46 ",", 47-51 rpm.
// A whole temperature or voltage too wide for one decimal is written without it (%5.0f, %4.0f).
// Numbers are written the same in every locale. A value wider than its field widens the line.
std::string formatSentence(const Reading& reading);

// One line of a replay: its reading, and how long after the line before it it is sent.
struct ReplayLine {
    uint32_t stepMs = 0;
    Reading reading;
};

// A recording played as the instrument's stream.
struct Replay {
    std::vector<ReplayLine> lines;  // the first line's step comes before it when looping
    double speed = 1;               // steps are divided by it
    bool loop = false;              // start again after the last line, instead of falling silent
    // Run on the simulator's thread once the last line is sent, with the lines sent (never
    // when looping).
    std::function<void(uint64_t linesPlayed)> ended;
};

// Plausible varying values for sentence number i: pressures 30000-100000 Pa with a small
// left/right difference, 800-6000 rpm, 20-90 C, 12-14.5 V.
Reading plausibleReading(uint64_t i);

// Finds the commands in the bytes the program sends: "$CA", "$RE", "$PN" + three characters,
// "$P?". Commands come bare, with no terminator; bytes that begin no command are skipped.
class CommandScanner {
public:
    // Adds bytes and gives back every command they complete, in order.
    std::vector<std::string> feed(std::string_view bytes);

private:
    std::string pending_;
};

struct Options {
    double rate = 10;              // sentences a second; 0 sends none, below 0 as fast as it can
    bool silent = false;           // neither sentences nor answers
    bool garbage = false;          // junk lines with CR LF, none of them a sentence, instead
    bool unterminated = false;     // a steady stream of bytes that never holds CR LF, instead
    bool answerErr = false;        // "err" instead of "ok" to "$CA" and "$PN###"
    int answerDelayMs = 0;         // every answer this late
    std::optional<Reading> fixed;  // the same values in every sentence
    int window = 25;               // the averaging window the instrument holds
};

// The answer of the instrument to one command, with CR LF, or empty for none ("$RE" has none).
std::string answerTo(std::string_view command, const Options& options, int& window);

class InstrumentSim {
public:
    explicit InstrumentSim(Options options = {});
    // Removes the links that still name the device, so that no later pty that gets its number
    // passes for the instrument.
    ~InstrumentSim();
    InstrumentSim(const InstrumentSim&) = delete;
    InstrumentSim& operator=(const InstrumentSim&) = delete;

    // The pty's device, which the program opens.
    std::string devicePath() const;
    // Makes <configDir>/quovera/ports/<comName> a symlink to the device.
    void linkAs(const std::filesystem::path& configDir, const std::string& comName) const;

    // Writes bytes to the line as they are, after everything sent before; returns once they are
    // written, or after a second when the program does not read (they are sent later).
    void sendRaw(std::string_view bytes);
    // Every byte the program has sent so far.
    std::string received() const;
    // Waits until the program has sent at least this many bytes; false after timeoutMs.
    bool waitReceived(std::size_t bytes, int timeoutMs) const;
    // Replaces the built-in answers: the function gets each command and gives the bytes to
    // write back (empty for none).
    void setResponder(std::function<std::string(const std::string&)> responder);
    void setRate(double sentencesPerSecond);
    void setGarbage(bool on);
    // Sends the replay's sentences from now on instead of the live values, its first line at
    // once. Every line is sent, in order, later when the program does not read; after the last
    // one no more sentences come (commands are still answered), unless the replay loops.
    void startReplay(Replay replay);
    // Sentences written so far.
    uint64_t sentencesSent() const;
    // Junk lines (Options::garbage) written so far.
    uint64_t junkLinesSent() const;
    // The device goes away: the pty is closed, and the program's end sees a hang-up. Its links
    // now name a device that does not exist, as an unplugged adapter's name is gone (a pty left
    // named could be taken by the next pty that gets its number).
    void vanish();

private:
#ifdef _WIN32
    // Under wine the instrument runs on the Linux side of its pty (tests/support/sim_host.cpp);
    // this is the connection to it (tests/support/instrument_sim_remote_win.cpp).
    struct Remote;
    std::unique_ptr<Remote> remote_;
#else
    using Clock = std::chrono::steady_clock;
    // Bytes waiting for room on the line; a sentence or a junk line counts once its last byte is
    // written.
    enum class Kind { Other, Sentence, Junk };
    struct Chunk {
        std::string bytes;
        std::size_t written = 0;
        Kind kind = Kind::Other;
        uint64_t rawTicket = 0;  // nonzero for the bytes of one sendRaw
    };
    struct PendingAnswer {
        Clock::time_point due;
        std::string bytes;
    };

    void run();
    void wake();
    void stopThread();
    void closeDevice();
    std::vector<std::filesystem::path> linksNamingTheDevice() const;
    void removeLinks();
    Options takeOptionsAndInbox();
    void readFromProgram(const Options& options);
    void answer(const std::string& command, const Options& options);
    void queueDueAnswers(Clock::time_point now);
    void streamDue(const Options& options, Clock::time_point now);
    void queueStreamItem(const Options& options);
    void playDue(Clock::time_point now);
    bool replayWaiting() const;
    void flushOutgoing();
    std::optional<Clock::duration> pollTimeout(const Options& options, Clock::time_point now) const;

    int master_ = -1;
    int slave_ = -1;
    int wakePipe_[2] = {-1, -1};
    std::string devicePath_;
    mutable std::vector<std::filesystem::path> links_;  // made by linkAs, touched by the caller
    std::atomic<uint64_t> sentencesSent_{0};
    std::atomic<uint64_t> junkLinesSent_{0};
    std::atomic<bool> stop_{false};

    // Shared with the callers, under mutex_.
    mutable std::mutex mutex_;
    mutable std::condition_variable receivedChanged_;
    std::condition_variable rawWrittenChanged_;
    Options options_;
    bool rateChanged_ = false;
    std::string received_;
    std::function<std::string(const std::string&)> responder_;
    std::deque<Chunk> inbox_;
    uint64_t rawQueued_ = 0;
    uint64_t rawWritten_ = 0;
    std::shared_ptr<const Replay> newReplay_;

    // Owned by the thread.
    CommandScanner scanner_;
    int window_ = 0;
    std::deque<Chunk> outgoing_;
    std::deque<PendingAnswer> answers_;
    Clock::time_point nextItem_;
    uint64_t itemIndex_ = 0;
    std::minstd_rand junk_;
    std::shared_ptr<const Replay> replay_;
    std::size_t replayNext_ = 0;
    uint64_t replayPlayed_ = 0;

    std::thread thread_;
#endif
};

}  // namespace sim
