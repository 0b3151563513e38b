#include "core/RowBands.h"

#include <tbb/blocked_range.h>
#include <tbb/info.h>
#include <tbb/parallel_for.h>
#include <tbb/partitioner.h>
#include <tbb/task_group.h>
#include <tbb/task_arena.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <vector>

#if defined(__SANITIZE_THREAD__)
#define VARN_RACE_DETECTOR 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VARN_RACE_DETECTOR 1
#endif
#endif

#if defined(VARN_RACE_DETECTOR)
#include <condition_variable>
#include <thread>
#endif

namespace
{
constexpr int64_t kDefaultMinimumBandWork = 32768;
// Bands per thread, so that uneven rows still share out well.
constexpr int kBandsPerThread = 4;

int threadsFromEnvironment()
{
    const char* value = std::getenv("VARN_THREADS");
    if (value == nullptr)
        return 0;
    const int threads = std::atoi(value);
    return threads > 0 ? threads : 0;
}

struct Settings
{
    std::mutex lock;
    std::atomic<int> threads { 0 };
    std::atomic<int64_t> minimumBandWork { kDefaultMinimumBandWork };
    // The arena of a limited thread count above one; none for every core.
    std::shared_ptr<tbb::task_arena> arena;

    Settings() { apply(threadsFromEnvironment()); }

    void apply(int count)
    {
        std::shared_ptr<tbb::task_arena> made;
        if (count > 1)
            made = std::make_shared<tbb::task_arena>(count);
        std::lock_guard<std::mutex> hold(lock);
        threads = count;
        arena = std::move(made);
    }

    std::shared_ptr<tbb::task_arena> currentArena()
    {
        std::lock_guard<std::mutex> hold(lock);
        return arena;
    }
};

Settings& settings()
{
    static Settings s;
    return s;
}

// Runs work in the arena of the set thread count, or in the caller's when none is set.
template <typename Work>
void inCurrentArena(const Work& work)
{
    if (const std::shared_ptr<tbb::task_arena> arena = settings().currentArena())
        arena->execute(work);
    else
        work();
}

thread_local const std::atomic<bool>* cancelFlag = nullptr;

bool raised(const std::atomic<bool>* flag)
{
    return flag != nullptr && flag->load(std::memory_order_relaxed);
}

// One band of a loop started under flag: left out once the flag is raised,
// otherwise run with the flag as its thread's, so that loops it starts stop
// too. Their Cancelled ends the band; the loop's caller throws it.
template <typename Band>
void cancellableBand(const std::atomic<bool>* flag, Band band)
{
    if (raised(flag))
        return;
    const RowBands::CancelScope scope(flag);
    try
    {
        band();
    }
    catch (const RowBands::Cancelled&)
    {
    }
}

int effectiveThreads()
{
    const int threads = settings().threads.load();
    return threads > 0 ? threads : std::max(1, tbb::info::default_concurrency());
}

#if defined(VARN_RACE_DETECTOR)
// The race detector cannot follow the scheduler's hand-overs (its library is
// not instrumented): in that build the work runs on threads started and
// joined here, which it does follow. share(t) for t < threads, t = 0 on the
// calling thread.
template <typename Share>
void onOwnThreads(int threads, Share share)
{
    std::vector<std::thread> helpers;
    for (int t = 1; t < threads; ++t)
        helpers.emplace_back(share, t);
    share(0);
    for (std::thread& helper : helpers)
        helper.join();
}
#endif
}

RowBands::RowBands(int firstRow, int endRow, int64_t workPerRow, int minRows)
    : first(firstRow), rows(std::max(0, endRow - firstRow))
{
    const int threads = effectiveThreads();
    if (threads <= 1 || rows <= 1)
        return;
    const int64_t minimumWork = std::max<int64_t>(1, settings().minimumBandWork.load());
    const int64_t byWork = (int64_t) rows * std::max<int64_t>(1, workPerRow) / minimumWork;
    const int64_t byRows = rows / std::max(1, minRows);
    const int64_t most = (int64_t) threads * kBandsPerThread;
    bands = (int) std::max<int64_t>(1, std::min({ byWork, byRows, most, (int64_t) rows }));
}

int RowBands::firstRow(int band) const
{
    return first + (int) ((int64_t) rows * band / bands);
}

int RowBands::endRow(int band) const
{
    return first + (int) ((int64_t) rows * (band + 1) / bands);
}

RowBands::CancelScope::CancelScope(const std::atomic<bool>* flag) : previous(cancelFlag)
{
    cancelFlag = flag;
}

RowBands::CancelScope::~CancelScope()
{
    cancelFlag = previous;
}

bool RowBands::cancelled()
{
    return raised(cancelFlag);
}

void RowBands::throwIfCancelled()
{
    if (raised(cancelFlag))
        throw Cancelled();
}

void RowBands::run(const Body& body) const
{
    if (rows <= 0)
        return;
    const std::atomic<bool>* flag = cancelFlag;
    throwIfCancelled();
    if (bands <= 1)
    {
        body(0, first, first + rows);
        return;
    }
    const auto band = [&](int b) { cancellableBand(flag, [&] { body(b, firstRow(b), endRow(b)); }); };
#if defined(VARN_RACE_DETECTOR)
    const int threads = std::min(bands, effectiveThreads());
    onOwnThreads(threads, [&](int t) {
        for (int b = t; b < bands; b += threads)
            band(b);
    });
#else
    auto loop = [&] {
        tbb::parallel_for(
            tbb::blocked_range<int>(0, bands, 1),
            [&](const tbb::blocked_range<int>& range) {
                for (int b = range.begin(); b < range.end(); ++b)
                    band(b);
            },
            tbb::simple_partitioner());
    };
    inCurrentArena(loop);
#endif
    throwIfCancelled();
}

namespace
{
// A task graph with the tasks each one waits for as spans of one flat list:
// task t waits for before[start[t]] .. before[start[t + 1] - 1], each below t.
struct FlatGraph
{
    std::vector<int> start { 0 };
    std::vector<int> before;

    int count() const { return (int) start.size() - 1; }
    // Ends the list of the task being added.
    void endTask() { start.push_back((int) before.size()); }
};

void runFlatGraph(const FlatGraph& graph, const std::function<void(int)>& body)
{
    const int count = graph.count();
    if (count <= 0)
        return;
    const std::atomic<bool>* flag = cancelFlag;
    if (effectiveThreads() <= 1)
    {
        for (int task = 0; task < count; ++task)
        {
            RowBands::throwIfCancelled();
            body(task);
        }
        return;
    }
    const auto oneTask = [&](int task) { cancellableBand(flag, [&] { body(task); }); };
#if defined(VARN_RACE_DETECTOR)
    // Thread t takes the tasks t, t + threads, ... in order, each once the
    // tasks it waits for are done; the lowest unfinished task can always run.
    const int threads = std::min(count, effectiveThreads());
    std::vector<char> done((size_t) count, 0);
    std::mutex lock;
    std::condition_variable progress;
    onOwnThreads(threads, [&](int t) {
        for (int task = t; task < count; task += threads)
        {
            {
                std::unique_lock<std::mutex> hold(lock);
                progress.wait(hold, [&] {
                    for (int at = graph.start[(size_t) task]; at < graph.start[(size_t) task + 1]; ++at)
                        if (done[(size_t) graph.before[(size_t) at]] == 0)
                            return false;
                    return true;
                });
            }
            oneTask(task);
            {
                std::lock_guard<std::mutex> hold(lock);
                done[(size_t) task] = 1;
            }
            progress.notify_all();
        }
    });
#else
    // Per task: the count of tasks still to finish before it, and the tasks
    // that wait for it (as spans of one flat list).
    std::vector<std::atomic<int>> pending((size_t) count);
    std::vector<int> laterStart((size_t) count + 1, 0);
    for (int task = 0; task < count; ++task)
    {
        pending[(size_t) task].store(graph.start[(size_t) task + 1] - graph.start[(size_t) task],
                                     std::memory_order_relaxed);
        for (int at = graph.start[(size_t) task]; at < graph.start[(size_t) task + 1]; ++at)
            ++laterStart[(size_t) graph.before[(size_t) at] + 1];
    }
    for (int task = 0; task < count; ++task)
        laterStart[(size_t) task + 1] += laterStart[(size_t) task];
    std::vector<int> later((size_t) laterStart[(size_t) count]);
    {
        std::vector<int> filled(laterStart.begin(), laterStart.end() - 1);
        for (int task = 0; task < count; ++task)
            for (int at = graph.start[(size_t) task]; at < graph.start[(size_t) task + 1]; ++at)
                later[(size_t) filled[(size_t) graph.before[(size_t) at]]++] = task;
    }

    tbb::task_group group;
    std::function<void(int)> runTask = [&](int task) {
        oneTask(task);
        for (int at = laterStart[(size_t) task]; at < laterStart[(size_t) task + 1]; ++at)
        {
            const int next = later[(size_t) at];
            if (pending[(size_t) next].fetch_sub(1, std::memory_order_acq_rel) == 1)
                group.run([&runTask, next] { runTask(next); });
        }
    };
    auto all = [&] {
        for (int task = 0; task < count; ++task)
            if (graph.start[(size_t) task] == graph.start[(size_t) task + 1])
                group.run([&runTask, task] { runTask(task); });
        group.wait();
    };
    inCurrentArena(all);
#endif
    RowBands::throwIfCancelled();
}
}

void RowBands::runWavefront(int rows, int blocks, const std::function<int(int, int)>& upper,
                            const std::function<void(int, int)>& body)
{
    if (rows <= 0 || blocks <= 0)
        return;
    // Block (row, b) is task row x blocks + b.
    FlatGraph graph;
    const size_t count = (size_t) rows * (size_t) blocks;
    graph.start.reserve(count + 1);
    graph.before.reserve(2 * count);
    for (int row = 0; row < rows; ++row)
        for (int block = 0; block < blocks; ++block)
        {
            const int task = row * blocks + block;
            if (block > 0)
                graph.before.push_back(task - 1);
            const int above = row > 0 ? upper(row, block) : -1;
            if (above >= 0 && above < blocks)
                graph.before.push_back((row - 1) * blocks + above);
            graph.endTask();
        }
    runFlatGraph(graph, [&](int task) { body(task / blocks, task % blocks); });
}

void RowBands::runTaskGraph(const std::vector<std::vector<int>>& earlier, const std::function<void(int)>& body)
{
    FlatGraph graph;
    graph.start.reserve(earlier.size() + 1);
    for (const std::vector<int>& list : earlier)
    {
        graph.before.insert(graph.before.end(), list.begin(), list.end());
        graph.endTask();
    }
    runFlatGraph(graph, body);
}

void RowBands::setThreadCount(int threads)
{
    settings().apply(std::max(0, threads));
}

int RowBands::threadCount()
{
    return effectiveThreads();
}

void RowBands::setMinimumBandWork(int64_t work)
{
    settings().minimumBandWork = work > 0 ? work : kDefaultMinimumBandWork;
}

void parallelRows(int first, int end, int64_t workPerRow, const std::function<void(int, int)>& body, int minRows)
{
    RowBands(first, end, workPerRow, minRows).run([&](int, int y0, int y1) { body(y0, y1); });
}

void runIndependentJobs(const std::vector<std::function<void()>>& jobs)
{
    // Each step is worth a band of its own, however small the engine's bands.
    constexpr int64_t kWorkPerJob = int64_t(1) << 40;
    parallelRows(0, (int) jobs.size(), kWorkPerJob, [&jobs](int first, int end) {
        for (int i = first; i < end; ++i)
            jobs[(size_t) i]();
    });
}

void parallelSpans(size_t count, const std::function<void(size_t, size_t)>& body)
{
    constexpr size_t kSpan = 4096;
    const size_t spans = (count + kSpan - 1) / kSpan;
    if (spans == 0)
        return;
    parallelRows(0, (int) std::min<size_t>(spans, (size_t) 1 << 30), (int64_t) kSpan, [&](int first, int end) {
        body((size_t) first * kSpan, std::min(count, (size_t) end * kSpan));
    });
}
