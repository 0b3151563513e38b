#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <vector>

// The toolkit's parallel row engine: rows [first, end) cut into bands that run
// on the toolkit's threads (oneTBB). A band reads whatever it needs and
// writes only its own rows, and no band depends on where another one starts,
// so every split gives the bytes of one band over all rows. Calls may nest
// and may come from any thread; the worker threads are shared by all of them.
class RowBands
{
public:
    using Body = std::function<void(int band, int firstRow, int endRow)>;

    // work: a rough cost of one row (about one unit per pixel and channel),
    // so that small images stay in one band. minRows: the fewest rows worth
    // a band of their own (bands with a setup cost that grows with a radius).
    RowBands(int first, int end, int64_t workPerRow, int minRows = 1);

    int count() const { return bands; }
    int firstRow(int band) const;
    int endRow(int band) const;

    // Runs body once per band; with one thread, or one band, on the calling
    // thread in band order.
    void run(const Body& body) const;

    // Thread count of every later call: 0 for every core (the default), 1 for
    // the plain one-thread path. Read from VARN_THREADS at start-up.
    static void setThreadCount(int threads);
    static int threadCount();

    // A grid of blocks where block (row, b) runs after block (row, b - 1) and,
    // when upper(row, b) gives a block index of the row above, after that
    // block (and so after every block left of it); blocks that may run at
    // one time must touch disjoint data. With one thread the blocks run row
    // by row, left to right.
    static void runWavefront(int rows, int blocks, const std::function<int(int row, int block)>& upper,
                             const std::function<void(int row, int block)>& body);

    // Tasks 0 .. earlier.size() - 1 where task i starts once every task
    // listed in earlier[i] (each below i) has finished; tasks that may run at
    // one time must touch disjoint data. With one thread they run in index
    // order.
    static void runTaskGraph(const std::vector<std::vector<int>>& earlier, const std::function<void(int task)>& body);

    // The least work a band is given (tests set 1 to split even tiny images;
    // 0 restores the default).
    static void setMinimumBandWork(int64_t work);

    // Thrown by run(), runWavefront() and runTaskGraph() on a thread whose innermost
    // CancelScope holds a raised flag: bands not yet begun are left out and
    // the loop ends by throwing this (on the calling thread).
    struct Cancelled : std::exception
    {
        const char* what() const noexcept override { return "render cancelled"; }
    };

    // While it lives, loops this thread starts (and the loops their bands
    // start on other threads) stop once flag is raised; a null flag makes
    // them uncancellable again.
    class CancelScope
    {
    public:
        explicit CancelScope(const std::atomic<bool>* flag);
        ~CancelScope();
        CancelScope(const CancelScope&) = delete;
        CancelScope& operator=(const CancelScope&) = delete;

    private:
        const std::atomic<bool>* previous;
    };

    // Whether this thread's cancel flag is raised; throwIfCancelled throws
    // Cancelled then (for long loops outside the row engine).
    static bool cancelled();
    static void throwIfCancelled();

private:
    int first = 0, rows = 0, bands = 1;
};

// RowBands(first, end, workPerRow, minRows).run() with the band index left out.
void parallelRows(int first, int end, int64_t workPerRow, const std::function<void(int firstRow, int endRow)>& body,
                  int minRows = 1);

// Runs steps that share nothing (each writes only what it owns, and none draws
// from the toolkit's random generator) side by side, one band each; with one
// thread they run on the calling thread in list order. A raised cancel flag
// skips the steps not yet begun and throws RowBands::Cancelled.
void runIndependentJobs(const std::vector<std::function<void()>>& jobs);

// Elements [0, count) of a flat array in bands, for loops that treat every
// element alike: body(begin, end).
void parallelSpans(size_t count, const std::function<void(size_t begin, size_t end)>& body);
