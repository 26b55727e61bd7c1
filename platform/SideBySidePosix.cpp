#include "platform/SideBySidePosix.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace platform {

namespace {

// How many calls of a group wait side by side (fsyncs, the releases of
// deleted files): enough for one journal commit to take all the fsyncs, few
// enough to cost nothing to start.
constexpr std::size_t kSideBySide = 8;

} // namespace

int SideBySide(std::size_t count, const std::function<int(std::size_t)>& call,
               const std::function<void()>& between) {
    std::vector<int> statuses(count, 0);
    std::atomic<std::size_t> next = 0;
    std::atomic<std::size_t> done = 0;
    std::mutex lock;
    std::condition_variable finished;
    const auto callEach = [&] {
        for (std::size_t k; (k = next++) < count;) {
            statuses[k] = call(k);
            if (++done == count) {
                const std::lock_guard<std::mutex> held(lock);
                finished.notify_one();
            }
        }
    };
    std::vector<std::thread> threads;
    const std::size_t wanted = count > 1 ? std::min(kSideBySide, count) : 0;
    try {
        while (threads.size() < wanted) {
            threads.emplace_back(callEach);
        }
    } catch (const std::system_error&) {
        // No thread to spare: the rest waits on the threads started.
    }
    // What `between` throws waits until every thread has ended.
    std::exception_ptr thrown;
    if (threads.empty()) {
        for (std::size_t k = 0; k < count; ++k) {
            statuses[k] = call(k);
            if (between && !thrown && k + 1 < count) {
                try {
                    between();
                } catch (...) {
                    thrown = std::current_exception();
                }
            }
        }
    } else {
        std::unique_lock<std::mutex> held(lock);
        while (!finished.wait_for(held, std::chrono::milliseconds(10),
                                  [&] { return done == count; })) {
            if (between && !thrown) {
                held.unlock();
                try {
                    between();
                } catch (...) {
                    thrown = std::current_exception();
                }
                held.lock();
            }
        }
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    if (thrown) {
        std::rethrow_exception(thrown);
    }
    for (const int status : statuses) {
        if (status != 0) {
            return status;
        }
    }
    return 0;
}

} // namespace platform
