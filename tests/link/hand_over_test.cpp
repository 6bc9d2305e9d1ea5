/*
 * Checks how a worker thread has calls run on another thread: synchronize queues a call, wakes the
 * servicing side and blocks until the call has run or that side is gone. The tests play the
 * servicing side with serviceUntil or runPending and use the wake callback both as a counter and
 * as the sign that a call is waiting. A worker can be joined only after its calls were serviced or
 * abandoned, or the join would wait for ever.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "link/hand_over.h"

namespace {

// The test's thread plays the user-interface thread.
TEST(HandOver, RunsTheCallOnTheServicingThreadAndRethrowsItsFailureInTheCaller) {
    HandOver handOver;
    std::atomic<int> woken{0};
    handOver.setWake([&woken] { ++woken; });
    std::thread::id ranOn;
    std::string caught;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        handOver.synchronize([&ranOn] { ranOn = std::this_thread::get_id(); });
        try {
            handOver.synchronize([] { throw std::runtime_error("disk full"); });
        } catch (const std::runtime_error& error) {
            caught = error.what();
        }
        // Set before notify, so that the servicing thread finds its condition true when it looks
        // again.
        done = true;
        handOver.notify();
    });
    handOver.serviceUntil([&done] { return done.load(); });
    worker.join();
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_EQ(caught, "disk full");
    // One wake for each synchronize, the throwing one included; notify adds none.
    EXPECT_EQ(woken, 2);
}

TEST(HandOver, RunPendingRunsWhatIsQueuedAndReturns) {
    HandOver handOver;
    std::atomic<bool> queued{false};
    handOver.setWake([&queued] { queued = true; });
    int calls = 0;
    std::thread worker([&] { handOver.synchronize([&calls] { ++calls; }); });
    while (!queued) {
        std::this_thread::yield();
    }
    // Repeated until the call has run, so the test does not depend on how far the worker has got
    // when the wake arrives.
    while (calls == 0) {
        handOver.runPending();
    }
    worker.join();
    EXPECT_EQ(calls, 1);
    handOver.runPending();  // nothing queued: returns at once
    EXPECT_EQ(calls, 1);
}

// The worker hands over two calls, one after the other; the first may announce the second.
struct TwoCalls {
    // The thread starts in the constructor's body, when the members it uses are already
    // initialised. The constructor returns once the first call has been woken for, so a test can
    // go straight to runPending.
    explicit TwoCalls(bool announced) : handOver(std::chrono::seconds(60)) {
        handOver.setWake([this] { ++wakes; });
        worker = std::thread([this, announced] {
            handOver.synchronize([this, announced] {
                ++calls;
                if (announced) {
                    handOver.expectFollowUp();
                }
            });
            handOver.synchronize([this] { ++calls; });
        });
        while (wakes == 0) {
            std::this_thread::yield();
        }
    }
    // The second call may not be queued yet when one runPending returns, hence the loop.
    void serviceBoth() {
        while (calls < 2) {
            handOver.runPending();
        }
        worker.join();
    }

    HandOver handOver;  // a generous follow-up wait: the worker's second call comes within it
    std::atomic<int> wakes{0};
    std::atomic<int> calls{0};
    std::thread worker;
};

TEST(HandOver, AnAnnouncedFollowUpRunsInTheSameRunPendingWithoutAWake) {
    TwoCalls two(true);
    two.handOver.runPending();
    // The single runPending waited for the second call after running the first, so both have run
    // before serviceBoth is reached.
    EXPECT_EQ(two.calls, 2);
    two.serviceBoth();
    EXPECT_EQ(two.wakes, 1);
}

TEST(HandOver, EachCallWithoutAnAnnouncementIsWokenFor) {
    TwoCalls two(false);
    two.serviceBoth();
    EXPECT_EQ(two.wakes, 2);
}

TEST(HandOver, AnAnnouncedFollowUpThatDoesNotComeEndsTheWaitAtItsBound) {
    // A bound of 20 ms, short because this test sits it out in full.
    HandOver handOver(std::chrono::milliseconds(20));
    std::atomic<bool> queued{false};
    handOver.setWake([&queued] { queued = true; });
    std::thread worker([&] { handOver.synchronize([&] { handOver.expectFollowUp(); }); });
    while (!queued) {
        std::this_thread::yield();
    }
    handOver.runPending();  // returns: the worker hands nothing more over
    worker.join();
    queued = false;
    int calls = 0;
    std::thread later([&] { handOver.synchronize([&calls] { ++calls; }); });
    while (!queued) {
        std::this_thread::yield();
    }
    handOver.runPending();
    later.join();
    EXPECT_EQ(calls, 1);  // a later call is woken for again
}

TEST(HandOver, WithTheUiSideGoneQueuedAndLaterCallsReturnWithoutRunning) {
    HandOver handOver;
    std::atomic<bool> queued{false};
    handOver.setWake([&queued] { queued = true; });
    std::atomic<int> calls{0};
    std::thread worker([&] {
        // Two calls cover both cases: the first is already queued when the other side goes, the
        // second is made afterwards. Each must return to the worker, or the join below would hang.
        handOver.synchronize([&calls] { ++calls; });
        handOver.synchronize([&calls] { ++calls; });
    });
    while (!queued) {
        std::this_thread::yield();
    }
    handOver.abandonUiSide();
    worker.join();
    EXPECT_EQ(calls, 0);
}

}  // namespace
