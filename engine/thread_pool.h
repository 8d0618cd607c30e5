// A fixed set of worker threads for the passes whose robots can be worked on independently.
//
// ParallelFor splits [begin, end) into contiguous chunks in a fixed way (the split depends only
// on the range, the thread count and the smallest chunk); body(i) runs once for each i, on some
// thread, and the call returns when all are done. Each thread has a fixed share of the chunks,
// so the same indices go to the same thread from one call to the next and their data stays in
// that core's cache; a thread done with its share takes chunks left in the others'. With 1 thread, or a range
// of no more than one smallest chunk, it runs inline on the caller, in order. A body must write only to
// places of its own index; whatever it finds is then consumed in index order on the calling thread, so that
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

    // Starts body() on every worker thread and returns at once, so that the caller works on
    // beside them; Join waits until each has returned. body must outlive the job, and whatever
    // it shares with the caller is the caller's to guard. A ParallelFor meanwhile joins first.
    // With 1 thread there are no workers and nothing runs.
    template <typename F> void Launch(F& body) {
        if (threads_ <= 1) return;
        Start([](void* ctx, int, int) { (*static_cast<F*>(ctx))(); },
              const_cast<void*>(static_cast<const void*>(&body)));
    }
    void Join();

  private:
    using ChunkFn = void (*)(void* ctx, int from, int to);
    void Start(ChunkFn fn, void* ctx);
    // Hands out a job of the chunks that `bounds` marks off, thread t owning chunks
    // firsts[t] .. firsts[t + 1] - 1, and wakes the threads that sleep.
    uint32_t Publish(ChunkFn fn, void* ctx, int begin, std::vector<int> bounds,
                     const std::vector<int>& firsts);
    // Waits until every chunk of the current job is done and hands on its first exception.
    std::exception_ptr AwaitChunks();
    void Run(int begin, int end, int minChunk, ChunkFn fn, void* ctx);
    void WorkerLoop(int self);
    // Runs the chunks of the current job (generation gen) that thread `self` owns, then any
    // another thread has not taken yet.
    void TakeChunks(int self, uint32_t gen);
    bool TakeFrom(int owner, uint32_t gen);
    static bool InsideWorker();

    // What is left of one thread's share of the current job: the job's generation, then the
    // next chunk and the end of the share. A chunk is taken by moving `next` on with a CAS that
    // also checks the generation, so a late thread can never take a chunk of a later job.
    struct alignas(64) Share {
        std::atomic<uint64_t> word{0};
    };

    int threads_;
    std::vector<std::thread> workers_;
    std::mutex callMutex_; // one ParallelFor at a time per pool
    // The thread whose launched job is out, held callMutex_ since; only it reads this.
    std::atomic<std::thread::id> launcher_{};
    std::vector<Share> shares_;

    // The current job; written before published_ moves on, read by a thread only once it has
    // taken one of the job's chunks (the job cannot end before that chunk is done).
    ChunkFn fn_ = nullptr;
    void* ctx_ = nullptr;
    int begin_ = 0;
    std::vector<int> bounds_;
    uint32_t generation_ = 0; // the calling thread's own count of jobs
    alignas(64) std::atomic<uint32_t> published_{0};
    std::atomic<bool> stop_{false};
    alignas(64) std::atomic<int> chunksLeft_{0};

    // Sleeping: a thread that found no job for a while waits on wake_; the caller, once every
    // chunk it could take is taken, waits on done_. The counts say whether a notify is needed.
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::atomic<int> sleepers_{0};
    std::atomic<bool> callerWaits_{false};
    std::exception_ptr error_; // first exception of the job, guarded by mutex_
};

// Tells the core that this thread is waiting on another, between two looks at what it waits for.
void CpuRelax();

// The threads the program uses unless told otherwise: the machine's hardware threads, at
// least 1 and at most 8.
int DefaultThreadCount();

} // namespace ostrel
