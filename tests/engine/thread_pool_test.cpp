#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/thread_pool.h"

namespace ostrel {
namespace {

// Every index runs exactly once, whatever the thread count and range, and a range given with
// a large smallest chunk stays on the calling thread.
TEST(ThreadPool, EveryIndexRunsOnce) {
    struct Case {
        int threads, begin, end, minChunk;
    };
    for (Case c : {Case{1, 0, 1000, 1}, Case{2, 5, 6, 1}, Case{4, 3, 1003, 1}, Case{8, -7, 993, 16},
                   Case{8, 0, 3, 1}, Case{3, 10, 10, 1}, Case{8, 0, 100000, 64}}) {
        ThreadPool pool(c.threads);
        EXPECT_EQ(pool.Threads(), c.threads);
        std::vector<std::atomic<int>> hits(static_cast<size_t>(c.end - c.begin + 1));
        for (int round = 0; round < 3; ++round)
            pool.ParallelFor(
                c.begin, c.end, [&](int i) { hits[static_cast<size_t>(i - c.begin)]++; }, c.minChunk);
        for (int i = c.begin; i < c.end; ++i)
            EXPECT_EQ(hits[static_cast<size_t>(i - c.begin)].load(), 3) << c.threads << " " << i;
    }
}

TEST(ThreadPool, OneThreadOrOneChunkRunsInlineInOrder) {
    for (auto [threads, minChunk] : {std::pair{1, 1}, std::pair{8, 100}}) {
        ThreadPool pool(threads);
        std::vector<int> order;
        const auto caller = std::this_thread::get_id();
        bool elsewhere = false;
        pool.ParallelFor(
            0, 100,
            [&](int i) {
                order.push_back(i);
                elsewhere |= std::this_thread::get_id() != caller;
            },
            minChunk);
        ASSERT_EQ(order.size(), 100u);
        for (int i = 0; i < 100; ++i)
            EXPECT_EQ(order[static_cast<size_t>(i)], i);
        EXPECT_FALSE(elsewhere);
    }
}

// The split is contiguous, covers the range, and depends only on its inputs.
TEST(ThreadPool, SplitIsFixed) {
    ThreadPool a(4), b(4);
    auto s = a.Split(0, 1001, 8);
    EXPECT_EQ(s, b.Split(0, 1001, 8));
    ASSERT_GE(s.size(), 2u);
    EXPECT_EQ(s.front(), 0);
    EXPECT_EQ(s.back(), 1001);
    for (size_t k = 1; k < s.size(); ++k)
        EXPECT_GE(s[k] - s[k - 1], 8);
}

TEST(ThreadPool, WorkersShareTheLoadAndNestedCallsRunInline) {
    ThreadPool pool(4);
    std::atomic<int> inner{0};
    std::vector<std::thread::id> ran(4000);
    pool.ParallelFor(0, 4000, [&](int i) {
        ran[static_cast<size_t>(i)] = std::this_thread::get_id();
        if (i % 1000 == 0) pool.ParallelFor(0, 10, [&](int) { inner++; });
        // Enough work per index that the other threads join in.
        volatile double x = i;
        for (int k = 0; k < 2000; ++k)
            x = x * 1.0000001 + 1;
    });
    EXPECT_EQ(inner.load(), 40);
    std::vector<std::thread::id> distinct;
    for (auto id : ran)
        if (std::find(distinct.begin(), distinct.end(), id) == distinct.end()) distinct.push_back(id);
    EXPECT_GT(distinct.size(), 1u);
}

TEST(ThreadPool, AnExceptionReachesTheCaller) {
    ThreadPool pool(4);
    std::atomic<int> ran{0};
    EXPECT_THROW(pool.ParallelFor(0, 1000,
                                  [&](int i) {
                                      ran++;
                                      if (i == 777) throw std::runtime_error("body");
                                  }),
                 std::runtime_error);
    // The pool keeps working afterwards.
    std::atomic<int> again{0};
    pool.ParallelFor(0, 1000, [&](int) { again++; });
    EXPECT_EQ(again.load(), 1000);
}

// Jobs handed out back to back, of changing sizes: a thread still busy with or late for one job
// never runs an index of the next, and every index of each runs once.
TEST(ThreadPool, BackToBackJobsKeepApart) {
    ThreadPool pool(4);
    std::vector<std::atomic<int>> hits(257);
    for (int job = 1; job <= 3000; ++job) {
        const int n = 1 + job * 37 % 256;
        pool.ParallelFor(0, n, [&](int i) { hits[static_cast<size_t>(i)].fetch_add(job); });
        long wrong = 0;
        for (int i = 0; i < 257; ++i)
            wrong += hits[static_cast<size_t>(i)].exchange(0) != (i < n ? job : 0);
        ASSERT_EQ(wrong, 0) << "job " << job;
    }
}

double ProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Between the jobs of a running world the workers stay awake for a moment, but an idle pool
// goes to sleep: it holds no processor while nothing is handed out, and wakes for the next job.
TEST(ThreadPool, AnIdlePoolSleeps) {
    ThreadPool pool(4);
    std::atomic<int> ran{0};
    pool.ParallelFor(0, 64, [&](int) { ran.fetch_add(1); });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const double before = ProcessCpuMs();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const double idle = ProcessCpuMs() - before;
    EXPECT_LT(idle, 60.0) << "three idle workers used " << idle << " ms of processor in 300 ms";
    pool.ParallelFor(0, 64, [&](int) { ran.fetch_add(1); });
    EXPECT_EQ(ran.load(), 128);
}

// The program's own count stays within what the pool was found to gain from: no more than 8
// threads, and never more than the machine has.
TEST(ThreadPool, DefaultThreadCountIsCapped) {
    const int n = DefaultThreadCount();
    EXPECT_GE(n, 1);
    EXPECT_LE(n, 8);
    const unsigned cores = std::thread::hardware_concurrency();
    if (cores >= 1) {
        EXPECT_EQ(n, std::min(static_cast<int>(cores), 8));
    }
}

} // namespace
} // namespace ostrel
