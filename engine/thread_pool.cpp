#include "engine/thread_pool.h"

#include <algorithm>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace ostrel {

namespace {

thread_local bool tInsideWorker = false;

// A few chunks per thread, so that a thread given slow indices does not hold up the rest.
constexpr int kChunksPerThread = 4;
// How long an idle thread watches for the next job before it sleeps: the passes hand out jobs
// in quick succession, and waking a sleeping thread costs more than a short wait. Some 20 us
// here; longer only takes cores from other work when the machine is busy.
constexpr int kSpinRounds = 256;

inline void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
    _mm_pause();
#else
    std::this_thread::yield();
#endif
}

} // namespace

int DefaultThreadCount() {
    unsigned n = std::thread::hardware_concurrency();
    return n < 1 ? 1 : static_cast<int>(n);
}

ThreadPool::ThreadPool(int threads) : threads_(std::max(1, threads)) {
    workers_.reserve(static_cast<size_t>(threads_ - 1));
    for (int t = 1; t < threads_; ++t)
        workers_.emplace_back([this] { WorkerLoop(); });
}

ThreadPool::~ThreadPool() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
        ++generation_;
        published_.store(generation_, std::memory_order_release);
    }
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

void ThreadPool::TakeChunks() {
    int chunks = static_cast<int>(bounds_.size()) - 1;
    for (;;) {
        int k = nextChunk_.fetch_add(1, std::memory_order_relaxed);
        if (k >= chunks) return;
        try {
            fn_(ctx_, begin_ + bounds_[static_cast<size_t>(k)], begin_ + bounds_[static_cast<size_t>(k) + 1]);
        } catch (...) {
            std::lock_guard<std::mutex> lock(mutex_);
            if (!error_) error_ = std::current_exception();
        }
        if (chunksLeft_.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            std::lock_guard<std::mutex> lock(mutex_);
            done_.notify_all();
        }
    }
}

void ThreadPool::Run(int begin, int end, int minChunk, ChunkFn fn, void* ctx) {
    std::lock_guard<std::mutex> call(callMutex_);
    {
        std::unique_lock<std::mutex> lock(mutex_);
        // A worker still looking at the last job must let go of it before the job is replaced.
        done_.wait(lock, [this] { return busy_ == 0; });
        fn_ = fn;
        ctx_ = ctx;
        begin_ = begin;
        bounds_ = Split(begin, end, minChunk);
        error_ = nullptr;
        nextChunk_.store(0, std::memory_order_relaxed);
        chunksLeft_.store(static_cast<int>(bounds_.size()) - 1, std::memory_order_relaxed);
        ++generation_;
        published_.store(generation_, std::memory_order_release);
    }
    wake_.notify_all();

    tInsideWorker = true;
    TakeChunks();
    tInsideWorker = false;

    for (int spin = 0; spin < kSpinRounds && chunksLeft_.load(std::memory_order_acquire) != 0; ++spin)
        CpuRelax();
    std::exception_ptr error;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        done_.wait(lock, [this] { return chunksLeft_.load(std::memory_order_acquire) == 0; });
        error = error_;
        error_ = nullptr;
    }
    if (error) std::rethrow_exception(error);
}

void ThreadPool::WorkerLoop() {
    tInsideWorker = true;
    uint64_t seen = 0;
    for (;;) {
        for (int spin = 0; spin < kSpinRounds && published_.load(std::memory_order_acquire) == seen; ++spin)
            CpuRelax();
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [&] { return generation_ != seen; });
            if (stop_) return;
            seen = generation_;
            ++busy_;
        }
        TakeChunks();
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (--busy_ == 0) done_.notify_all();
        }
    }
}

} // namespace ostrel
