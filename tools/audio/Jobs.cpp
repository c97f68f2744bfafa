/*
 * Spreads the steps over threads that draw indices from one shared counter, so a thread with short
 * steps takes more of them.
 */
#include "tools/audio/Jobs.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

namespace soundgen {

int DefaultWorkers() {
    const unsigned n = std::thread::hardware_concurrency();
    // hardware_concurrency gives 0 when the number is unknown, hence the 2; 16 processors give 8.
    return n == 0 ? 2 : n > 8 ? 8 : static_cast<int>(n);
}

bool RunSteps(const char* what, size_t count, int workers, const std::function<std::string(size_t)>& step) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    std::atomic<size_t> next{0};
    std::atomic<bool> ok{true};
    std::mutex lock;
    double slowest = 0.0;
    std::string slowestName;
    auto work = [&]() {
        // The atomic increment hands each index to one thread only.
        for (size_t i; (i = next++) < count;) {
            const Clock::time_point t0 = Clock::now();
            const std::string name = step(i);
            const double took = std::chrono::duration<double>(Clock::now() - t0).count();
            // Locked only after the step has run, so that steps overlap and only the bookkeeping
            // waits.
            std::lock_guard<std::mutex> hold(lock);
            // A failure doesn't stop the remaining steps, and its time never counts as the
            // slowest.
            if (name.empty()) {
                ok = false;
                std::fprintf(stderr, "%s: step %zu failed\n", what, i);
            } else if (took > slowest) {
                slowest = took;
                slowestName = name;
            }
        }
    };
    if (workers < 1) workers = 1;
    std::vector<std::thread> threads;
    // Counts from 1 because the calling thread works too: 4 workers start 3 threads.
    for (int t = 1; t < workers; ++t) threads.emplace_back(work);
    work();
    // The threads use this function's locals by reference, so they must end before the results are
    // read without the lock.
    for (std::thread& t : threads) t.join();
    const double total = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("%s: %zu files in %.2f s on %d threads; slowest %s %.2f s\n", what, count, total, workers,
                slowestName.c_str(), slowest);
    return ok;
}

}  // namespace soundgen
