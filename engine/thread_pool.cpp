#include "engine/thread_pool.h"

#include <algorithm>
#include <chrono>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace ostrel {

namespace {

thread_local bool tInsideWorker = false;
thread_local int tSelf = 0; // which share of a job this thread owns

// A few chunks per thread, so that a thread given slow indices does not hold up the rest.
constexpr int kChunksPerThread = 4;
// How long an idle thread watches for the next job before it sleeps. A cycle of a world of a
// few hundred robots hands out its jobs between stretches of serial work of half a millisecond
// to a millisecond, and a sleeping thread takes tens of microseconds to wake (more under a
// hypervisor), which there cost more than the jobs themselves. So a thread watches for longer
// than such a stretch and stays awake while such a world runs; in a larger world the stretches
// are longer and a wake-up counts for less. Once the world stops, the threads sleep within
// this time.
constexpr auto kWatchFor = std::chrono::microseconds(2000);
// Pauses between looks at the clock while watching.
constexpr int kPausesPerLook = 32;
constexpr int kMostDefaultThreads = 8;

// Watches until done() or kWatchFor has passed; returns done().
template <typename Done> bool Watch(Done done) {
    if (done()) return true;
    const auto until = std::chrono::steady_clock::now() + kWatchFor;
    for (;;) {
        for (int k = 0; k < kPausesPerLook; ++k) {
            CpuRelax();
            if (done()) return true;
        }
        if (std::chrono::steady_clock::now() >= until) return done();
    }
}

} // namespace

void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
    _mm_pause();
#else
    std::this_thread::yield();
#endif
}

int DefaultThreadCount() {
    // More than 8 threads did not pay: a 250-robot block of the DNA pass splits into too few
    // chunks to keep more busy, the trip through the pool grows with every thread, and the world
    // runs no faster than with 4 to 8 even at 32,000 robots. Small jobs use fewer threads by
    // themselves, since a thread gets no share of a job split into fewer chunks than threads.
    const unsigned n = std::thread::hardware_concurrency();
    return std::clamp(static_cast<int>(n), 1, kMostDefaultThreads);
}

ThreadPool::ThreadPool(int threads)
    : threads_(std::max(1, threads)), shares_(static_cast<size_t>(std::max(1, threads))) {
    workers_.reserve(static_cast<size_t>(threads_ - 1));
    for (int t = 1; t < threads_; ++t)
        workers_.emplace_back([this, t] { WorkerLoop(t); });
}

ThreadPool::~ThreadPool() {
    try {
        Join();
    } catch (...) {
        // The launched job's exception has no one left to reach.
    }
    stop_.store(true, std::memory_order_seq_cst);
    published_.fetch_add(1, std::memory_order_seq_cst);
    { std::lock_guard<std::mutex> lock(mutex_); }
    wake_.notify_all();
    for (auto& t : workers_)
        t.join();
}

bool ThreadPool::InsideWorker() {
    return tInsideWorker;
}

std::vector<int> ThreadPool::Split(int begin, int end, int minChunk) const {
    int n = std::max(0, end - begin);
    int step = std::max(1, minChunk);
    int chunks = std::clamp(n / step, 1, threads_ * kChunksPerThread);
    std::vector<int> bounds(static_cast<size_t>(chunks) + 1);
    for (int k = 0; k <= chunks; ++k)
        bounds[static_cast<size_t>(k)] = static_cast<int>(static_cast<int64_t>(n) * k / chunks);
    return bounds;
}

namespace {

constexpr uint64_t ShareWord(uint32_t gen, int next, int end) {
    return uint64_t{gen} << 32 | uint64_t(static_cast<uint32_t>(next)) << 16 | static_cast<uint32_t>(end);
}

} // namespace

bool ThreadPool::TakeFrom(int owner, uint32_t gen) {
    std::atomic<uint64_t>& word = shares_[static_cast<size_t>(owner)].word;
    uint64_t v = word.load(std::memory_order_acquire);
    int k;
    for (;;) {
        if (static_cast<uint32_t>(v >> 32) != gen) return false;
        const int next = static_cast<int>(v >> 16 & 0xffff);
        const int end = static_cast<int>(v & 0xffff);
        if (next >= end) return false;
        // The owner works from the front of its share; others take from the back, so that the
        // owner keeps the indices it had last time.
        const bool front = owner == tSelf;
        const uint64_t taken = front ? ShareWord(gen, next + 1, end) : ShareWord(gen, next, end - 1);
        if (word.compare_exchange_weak(v, taken, std::memory_order_acq_rel, std::memory_order_acquire)) {
            k = front ? next : end - 1;
            break;
        }
    }
    try {
        fn_(ctx_, begin_ + bounds_[static_cast<size_t>(k)], begin_ + bounds_[static_cast<size_t>(k) + 1]);
    } catch (...) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!error_) error_ = std::current_exception();
    }
    if (chunksLeft_.fetch_sub(1, std::memory_order_seq_cst) == 1 &&
        callerWaits_.load(std::memory_order_seq_cst)) {
        { std::lock_guard<std::mutex> lock(mutex_); }
        done_.notify_all();
    }
    return true;
}

void ThreadPool::TakeChunks(int self, uint32_t gen) {
    while (TakeFrom(self, gen)) {
    }
    for (int d = 1; d < threads_; ++d) {
        const int other = (self + d) % threads_;
        while (TakeFrom(other, gen)) {
        }
    }
}

uint32_t ThreadPool::Publish(ChunkFn fn, void* ctx, int begin, std::vector<int> bounds,
                             const std::vector<int>& firsts) {
    // Every chunk of the last job is done, so no thread reads these until the new shares are out.
    fn_ = fn;
    ctx_ = ctx;
    begin_ = begin;
    bounds_ = std::move(bounds);
    error_ = nullptr;
    const int chunks = static_cast<int>(bounds_.size()) - 1;
    chunksLeft_.store(chunks, std::memory_order_relaxed);
    const uint32_t gen = ++generation_;
    for (int t = 0; t < threads_; ++t)
        shares_[static_cast<size_t>(t)].word.store(
            ShareWord(gen, firsts[static_cast<size_t>(t)], firsts[static_cast<size_t>(t) + 1]),
            std::memory_order_release);
    published_.store(gen, std::memory_order_seq_cst);
    if (sleepers_.load(std::memory_order_seq_cst) > 0) {
        { std::lock_guard<std::mutex> lock(mutex_); }
        wake_.notify_all();
    }
    return gen;
}

std::exception_ptr ThreadPool::AwaitChunks() {
    if (!Watch([this] { return chunksLeft_.load(std::memory_order_acquire) == 0; })) {
        std::unique_lock<std::mutex> lock(mutex_);
        callerWaits_.store(true, std::memory_order_seq_cst);
        done_.wait(lock, [this] { return chunksLeft_.load(std::memory_order_seq_cst) == 0; });
        callerWaits_.store(false, std::memory_order_relaxed);
    }
    // The threads that ran the chunks wrote error_ before they counted their chunk done.
    std::exception_ptr error = std::move(error_);
    error_ = nullptr;
    return error;
}

void ThreadPool::Run(int begin, int end, int minChunk, ChunkFn fn, void* ctx) {
    if (launcher_.load(std::memory_order_relaxed) == std::this_thread::get_id()) Join();
    std::lock_guard<std::mutex> call(callMutex_);
    std::vector<int> bounds = Split(begin, end, minChunk);
    const int chunks = static_cast<int>(bounds.size()) - 1;
    std::vector<int> firsts(static_cast<size_t>(threads_) + 1);
    for (int t = 0; t <= threads_; ++t)
        firsts[static_cast<size_t>(t)] = chunks * t / threads_;
    const uint32_t gen = Publish(fn, ctx, begin, std::move(bounds), firsts);

    tInsideWorker = true;
    tSelf = 0;
    TakeChunks(0, gen);
    tInsideWorker = false;

    if (std::exception_ptr error = AwaitChunks()) std::rethrow_exception(error);
}

void ThreadPool::Start(ChunkFn fn, void* ctx) {
    if (launcher_.load(std::memory_order_relaxed) == std::this_thread::get_id()) Join();
    callMutex_.lock();
    launcher_.store(std::this_thread::get_id(), std::memory_order_relaxed);
    // One chunk for each worker and none for the caller.
    const int workers = threads_ - 1;
    std::vector<int> bounds(static_cast<size_t>(workers) + 1);
    for (int k = 0; k <= workers; ++k)
        bounds[static_cast<size_t>(k)] = k;
    std::vector<int> firsts(static_cast<size_t>(threads_) + 1);
    for (int t = 1; t <= threads_; ++t)
        firsts[static_cast<size_t>(t)] = t - 1;
    Publish(fn, ctx, 0, std::move(bounds), firsts);
}

void ThreadPool::Join() {
    if (launcher_.load(std::memory_order_relaxed) != std::this_thread::get_id()) return;
    std::exception_ptr error = AwaitChunks();
    launcher_.store(std::thread::id{}, std::memory_order_relaxed);
    callMutex_.unlock();
    if (error) std::rethrow_exception(error);
}

void ThreadPool::WorkerLoop(int self) {
    tInsideWorker = true;
    tSelf = self;
    uint32_t seen = 0;
    for (;;) {
        uint32_t gen = seen;
        if (!Watch([&] { return (gen = published_.load(std::memory_order_acquire)) != seen; })) {
            std::unique_lock<std::mutex> lock(mutex_);
            sleepers_.fetch_add(1, std::memory_order_seq_cst);
            wake_.wait(lock, [&] { return published_.load(std::memory_order_seq_cst) != seen; });
            sleepers_.fetch_sub(1, std::memory_order_relaxed);
            gen = published_.load(std::memory_order_acquire);
        }
        if (stop_.load(std::memory_order_acquire)) return;
        seen = gen;
        TakeChunks(self, gen);
    }
}

} // namespace ostrel
