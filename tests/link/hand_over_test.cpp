/*
 * Checks how calls pass from a worker to the thread that services them. synchronize queues a call
 * and waits until it has run or the UI side is gone, while post queues it and returns. The
 * servicing thread runs the queue with serviceUntil or runPending, and abandonUiSide releases the
 * waiting callers without running their calls.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include "link/hand_over.h"

namespace {

// The test's thread plays the user-interface thread.
TEST(HandOver, RunsTheCallOnTheServicingThreadAndRethrowsItsFailureInTheCaller) {
    HandOver handOver;
    std::atomic<int> woken{0};
    handOver.setWake([&woken] { ++woken; });
    std::thread::id ranOn;
    // Written by the worker without a lock, so it may be read only after join().
    std::string caught;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        handOver.synchronize([&ranOn] { ranOn = std::this_thread::get_id(); });
        try {
            handOver.synchronize([] { throw std::runtime_error("disk full"); });
        } catch (const std::runtime_error& error) {
            caught = error.what();
        }
        // Must come before notify(): otherwise serviceUntil could wake, find done still false and
        // go on waiting.
        done = true;
        handOver.notify();
    });
    handOver.serviceUntil([&done] { return done.load(); });
    worker.join();
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_EQ(caught, "disk full");
    // One wake for each synchronize; notify() does not call the wake function.
    EXPECT_EQ(woken, 2);
}

TEST(HandOver, RunPendingRunsWhatIsQueuedAndReturns) {
    HandOver handOver;
    std::atomic<bool> queued{false};
    handOver.setWake([&queued] { queued = true; });
    // Needs no atomic, since the call runs on this thread, inside runPending.
    int calls = 0;
    std::thread worker([&] { handOver.synchronize([&calls] { ++calls; }); });
    while (!queued) {
        std::this_thread::yield();
    }
    while (calls == 0) {
        handOver.runPending();
    }
    worker.join();
    EXPECT_EQ(calls, 1);
    handOver.runPending();  // nothing queued: returns at once
    EXPECT_EQ(calls, 1);
}

TEST(HandOver, APostedCallReturnsAtOnceAndRunsInOrderWithTheWaitedOnes) {
    HandOver handOver;
    std::atomic<int> wakes{0};
    handOver.setWake([&wakes] { ++wakes; });
    std::vector<int> ran;  // the UI thread's only
    handOver.post([&ran] { ran.push_back(1); });
    // The exception must not leave runPending, nor keep the later calls from running.
    handOver.post([] { throw std::runtime_error("nobody waits for this"); });
    EXPECT_TRUE(ran.empty()) << "nothing runs before the UI thread services";
    std::thread worker([&] {
        // Returns only when 2 has run, so 3 is queued behind it.
        handOver.synchronize([&ran] { ran.push_back(2); });
        handOver.post([&ran] { ran.push_back(3); });
    });
    while (ran.size() < 3) {
        handOver.runPending();
    }
    worker.join();
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(wakes, 4);  // each call queued is woken for
}

TEST(HandOver, WithTheUiSideGonePostedCallsAreDropped) {
    HandOver handOver;
    int calls = 0;
    handOver.post([&calls] { ++calls; });
    // Drops the call already queued; the one posted next is not kept either.
    handOver.abandonUiSide();
    handOver.post([&calls] { ++calls; });
    handOver.runPending();
    EXPECT_EQ(calls, 0);
}

TEST(HandOver, WithTheUiSideGoneQueuedAndLaterCallsReturnWithoutRunning) {
    HandOver handOver;
    std::atomic<bool> queued{false};
    handOver.setWake([&queued] { queued = true; });
    std::atomic<int> calls{0};
    std::thread worker([&] {
        handOver.synchronize([&calls] { ++calls; });
        handOver.synchronize([&calls] { ++calls; });
    });
    while (!queued) {
        std::this_thread::yield();
    }
    // Releases the worker from its first synchronize; the second must return unserviced, or join()
    // would hang.
    handOver.abandonUiSide();
    worker.join();
    EXPECT_EQ(calls, 0);
}

}  // namespace
