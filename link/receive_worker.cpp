/*
 * Receives lines on a thread of its own and divides the work on each accepted sentence: its record
 * line is written there at once, while its text joins a queue that a posted call empties on the UI
 * thread. Log lines and failure reports go through synchronize instead. A stop request is seen
 * between passes and cuts a pause short.
 */
#include "link/receive_worker.h"

#include <chrono>
#include <exception>
#include <optional>
#include <utility>

#include "link/link_messages.h"
#include "link/sentence.h"

std::unique_ptr<TBlockSerial> SerialLink;
std::unique_ptr<Tvlakno_com> ReceiveWorker;
SentenceCalls WorkerSentenceCalls;

Tvlakno_com::Tvlakno_com(TBlockSerial& link, HandOver& handOver, SentenceCalls calls,
                         std::string portName)
    : link_(link), handOver_(handOver), calls_(std::move(calls)), portName_(std::move(portName)) {
    // Started in the body, when every member the thread uses has been initialised.
    thread_ = std::thread(&Tvlakno_com::Execute, this);
}

Tvlakno_com::~Tvlakno_com() {
    stop();
}

void Tvlakno_com::stop() {
    {
        // Setting the flag under the mutex keeps the wake-up from falling between pause's check of
        // the flag and its sleep, where it would be lost.
        std::lock_guard lock(pauseMutex_);
        stopRequested_ = true;
    }
    pauseWake_.notify_all();
    // The worker may still hand over calls before it ends, so they are run here first; the join
    // then waits only for the thread's last steps.
    handOver_.serviceUntil([this] { return ended_.load(); });
    if (thread_.joinable()) {
        thread_.join();
    }
}

void Tvlakno_com::Execute() {
    while (!stopRequested_) {
        pass();
    }
    ended_ = true;
    handOver_.notify();
}

void Tvlakno_com::pass() {
    int code = SerialOk;
    LastLine = link_.receiveTerminated(WorkerReceiveTimeoutMs, "\r\n", code);
    if (code == SerialOk && isTelemetrySentence(LastLine)) {
        if (std::optional<Reading> reading = decodeSentence(LastLine)) {
            accept(*reading, std::chrono::steady_clock::now());
        }
    } else if (code == SerialDeviceLost) {
        log(std::string(DeviceLostMessage));  // the link has closed the port already
        reopenAfterPause();
    } else if (code == SerialNotOpen) {
        reopenAfterPause();
    } else if (code == SerialIoFailed) {
        pause(FailedReceivePauseMs);
    }
}

void Tvlakno_com::accept(const Reading& reading, AcceptanceTime acceptedAt) {
    try {
        // A failed record line is reported but does not keep the sentence from being shown.
        calls_.writeRecordLine(reading);
    } catch (...) {
        reportOnce(std::current_exception());
    }
    offerToShow(acceptedAt);
}

void Tvlakno_com::offerToShow(AcceptanceTime acceptedAt) {
    {
        std::lock_guard lock(waitingMutex_);
        // With 4096 waiting, all of them are dropped and the new sentence takes slot 0. The count
        // is then 1, so another call is posted; whichever call runs second may find nothing left
        // to show.
        if (waitingCount_ == MaxUnshownSentences) {
            waitingCount_ = 0;
        }
        if (waitingCount_ == waiting_.size()) {
            waiting_.emplace_back();
        }
        // Swapped, not copied: in the steady state the buffers go round without an allocation.
        WaitingSentence& waiting = waiting_[waitingCount_];
        waiting.text.swap(LastLine);
        waiting.acceptedAt = acceptedAt;
        if (++waitingCount_ > 1) {
            return;  // the UI thread is woken already and will show this one too
        }
    }
    handOver_.post([this] { showWaiting(); });
}

void Tvlakno_com::showWaiting() {
    std::size_t count = 0;
    {
        std::lock_guard lock(waitingMutex_);
        // Just the swap happens under the lock, so slow painting does not hold up the worker. The
        // buffers shown last time go back to waiting_ for reuse.
        showing_.swap(waiting_);
        count = std::exchange(waitingCount_, 0);
    }
    for (std::size_t i = 0; i < count; ++i) {
        calls_.decodeSentence(showing_[i].text, showing_[i].acceptedAt);
    }
}

void Tvlakno_com::reopenAfterPause() {
    // A stop during the pause returns before the port is opened again.
    if (!pause(ReopenPauseMs)) {
        return;
    }
    std::optional<std::string> notice = openInstrumentLine(link_, portName_);
    if (link_.isOpen()) {
        log(std::string(DeviceBackMessage));
    } else if (notice) {
        log(*notice);
    }
}

void Tvlakno_com::log(std::string line) {
    handOver([this, line = std::move(line)] { calls_.appendLog(line); });
}

void Tvlakno_com::handOver(const std::function<void()>& call) {
    try {
        handOver_.synchronize(call);
    } catch (...) {
        reportOnce(std::current_exception());
    }
}

void Tvlakno_com::reportOnce(const std::exception_ptr& failure) {
    if (failureReported_) {
        return;
    }
    // Set before the report is made, so a report that fails is not tried again.
    failureReported_ = true;
    std::string what = "unknown error";
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        what = error.what();
    } catch (...) {
    }
    try {
        handOver_.synchronize([this, what] { calls_.reportFailure(what); });
    } catch (...) {
        // the report itself failed: there is no one left to tell, and reception goes on
    }
}

bool Tvlakno_com::pause(int ms) {
    std::unique_lock lock(pauseMutex_);
    // wait_for returns the flag's value, true when stopped, hence the negation.
    return !pauseWake_.wait_for(lock, std::chrono::milliseconds(ms),
                                [this] { return stopRequested_.load(); });
}

void StartReceiveWorker(const std::string& portName) {
    // The new thread starts before the assignment destroys an old worker, so StopReceiveWorker has
    // to come first, or two threads would use the link at once. SerialLink must already be set.
    ReceiveWorker =
        std::make_unique<Tvlakno_com>(*SerialLink, uiHandOver(), WorkerSentenceCalls, portName);
}

void StopReceiveWorker() {
    ReceiveWorker.reset();
}
