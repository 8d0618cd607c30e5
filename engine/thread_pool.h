// A fixed set of worker threads for the passes whose robots can be worked on independently.
//
// ParallelFor splits [begin, end) into contiguous chunks in a fixed way (the split depends only
// on the range, the thread count and the smallest chunk); body(i) runs once for each i, on some
// thread, and the call returns when all are done. With 1 thread, or a range of no more than one
// smallest chunk, it runs inline on the caller, in order. A body must write only to places of its
// own index; whatever it finds is then consumed in index order on the calling thread, so that
// the outcome is the same for every thread count.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace ostrel {

class ThreadPool {
  public:
    explicit ThreadPool(int threads); // threads >= 1; 1 means no worker threads at all
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    int Threads() const { return threads_; }

    // minChunk: the fewest indices worth handing to a thread of their own.
    template <typename F> void ParallelFor(int begin, int end, F&& body, int minChunk = 1) {
        if (end <= begin) return;
        if (threads_ <= 1 || end - begin <= minChunk || InsideWorker()) {
            for (int i = begin; i < end; ++i)
                body(i);
            return;
        }
        using Body = std::remove_reference_t<F>;
        Body* fn = &body;
        Run(
            begin, end, minChunk,
            [](void* ctx, int from, int to) {
                Body& b = *static_cast<Body*>(ctx);
                for (int i = from; i < to; ++i)
                    b(i);
            },
            const_cast<void*>(static_cast<const void*>(fn)));
    }

    // The chunk boundaries ParallelFor uses for this range: chunk k runs
    // [begin + Split[k], begin + Split[k + 1]).
    std::vector<int> Split(int begin, int end, int minChunk) const;

  private:
    using ChunkFn = void (*)(void* ctx, int from, int to);
    void Run(int begin, int end, int minChunk, ChunkFn fn, void* ctx);
    void WorkerLoop();
    // Runs chunks of the current job until none is left.
    void TakeChunks();
    static bool InsideWorker();

    int threads_;
    std::vector<std::thread> workers_;
    std::mutex callMutex_; // one ParallelFor at a time per pool

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    uint64_t generation_ = 0; // guarded by mutex_; a new job bumps it
    int busy_ = 0;            // guarded by mutex_; workers that took up the current job
    bool stop_ = false;

    // The current job; written before generation_ is bumped, read by workers after.
    ChunkFn fn_ = nullptr;
    void* ctx_ = nullptr;
    int begin_ = 0;
    std::vector<int> bounds_;
    std::atomic<int> nextChunk_{0};
    std::atomic<int> chunksLeft_{0};
    std::atomic<uint64_t> published_{0}; // generation_ mirrored for the spinning wait
    std::exception_ptr error_;           // first exception of the job, guarded by mutex_
};

// The machine's hardware threads, at least 1.
int DefaultThreadCount();

} // namespace ostrel
