#pragma once
// The receive worker: a thread that takes lines from the serial link, writes the record line of
// each telemetry sentence as it is accepted, and leaves the sentences for the user-interface
// thread to show, waiting for nothing.
#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "link/hand_over.h"
#include "link/sentence.h"
#include "link/serial_link.h"

// What is done with the accepted sentences. A sentence with a field that does not convert is
// dropped whole on the worker: neither call sees it.
struct SentenceCalls {
    // UI thread: shows an accepted sentence (the readings, the read-outs, the balance view), each
    // in its order with the time it was accepted at; those accepted while the UI thread was busy
    // are shown at once when it is free, the newest last.
    std::function<bool(const std::string& sentence, AcceptanceTime acceptedAt)> decodeSentence;
    // Worker thread, as each sentence is accepted: appends its record line while a recording
    // runs; throws when the record file fails.
    std::function<void(const Reading& reading)> writeRecordLine;
    // UI thread: tells the user that a call failed; a worker reports its first failure only.
    std::function<void(const std::string& what)> reportFailure;
    // UI thread: appends a line to the message log: the device was lost, is back, may not be
    // opened.
    std::function<void(const std::string& line)> appendLog;
};

inline constexpr int WorkerReceiveTimeoutMs = 500;
// Sentences not yet shown beyond these (a minute of the line's 72 a second, the UI thread held
// all that time) are given up: the newest is what the user sees.
inline constexpr std::size_t MaxUnshownSentences = 4096;
// How often a worker tries to open its port again while the link is closed: the device went
// away, or the port could not be opened at all.
inline constexpr int ReopenPauseMs = 1000;
// The pause between receives that fail at once for another reason of the operating system.
inline constexpr int FailedReceivePauseMs = 200;

class Tvlakno_com {
    struct WaitingSentence {
        std::string text;
        AcceptanceTime acceptedAt;
    };

public:
    // The thread runs at once. While the link is closed it opens portName again every
    // ReopenPauseMs; the link is the worker's alone while it runs.
    Tvlakno_com(TBlockSerial& link, HandOver& handOver, SentenceCalls calls, std::string portName);
    // Stops the thread as stop() does.
    ~Tvlakno_com();
    Tvlakno_com(const Tvlakno_com&) = delete;
    Tvlakno_com& operator=(const Tvlakno_com&) = delete;

    // UI thread: sets the stop request and waits for the thread's end, running the calls it
    // hands over meanwhile and nothing else. The pass under way is finished first, and the
    // newest sentence is shown.
    void stop();
    bool ended() const { return ended_.load(); }

private:
    void Execute();
    void pass();
    void accept(const Reading& reading, AcceptanceTime acceptedAt);
    // Leaves LastLine to be shown; the UI thread is woken when no sentence was waiting.
    void offerToShow(AcceptanceTime acceptedAt);
    // UI thread: shows the sentences waiting.
    void showWaiting();
    void handOver(const std::function<void()>& call);
    void reportOnce(const std::exception_ptr& failure);
    void log(std::string line);
    void reopenAfterPause();
    // Waits ms or until a stop request; false when stopped.
    bool pause(int ms);

    TBlockSerial& link_;
    HandOver& handOver_;
    SentenceCalls calls_;
    const std::string portName_;
    std::string LastLine;
    std::mutex waitingMutex_;
    // Under waitingMutex_: the first waitingCount_ are the sentences not yet shown, oldest first;
    // the rest keep their buffers for the sentences to come.
    std::vector<WaitingSentence> waiting_;
    std::size_t waitingCount_ = 0;
    std::vector<WaitingSentence> showing_;  // UI thread: the sentences being shown
    bool failureReported_ = false;
    std::atomic<bool> stopRequested_{false};
    std::atomic<bool> ended_{false};
    std::mutex pauseMutex_;
    std::condition_variable pauseWake_;
    std::thread thread_;
};

// The serial link to the instrument, created at start-up and replaced by the port search.
extern std::unique_ptr<TBlockSerial> SerialLink;
// The worker started last, at most one running.
extern std::unique_ptr<Tvlakno_com> ReceiveWorker;
// The calls every worker hands over; the window sets them before the first start.
extern SentenceCalls WorkerSentenceCalls;

// Starts a new worker on SerialLink, opening portName again while the link is closed, and makes
// it ReceiveWorker.
void StartReceiveWorker(const std::string& portName);
// Stops and destroys ReceiveWorker, running its pending calls while waiting.
void StopReceiveWorker();
