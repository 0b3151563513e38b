/*
 * Checks how RowBands splits work over threads: plain row loops, wavefronts, task graphs and
 * independent jobs. The tests set the thread count, run a body that records its calls in atomics
 * or under a lock, and compare the record once the call has returned. Most repeat this for one
 * thread, where the order is fixed, and for several or the default number, where only the
 * dependencies are. The cancel tests raise a flag seen through a CancelScope and expect Cancelled
 * on the calling thread. Thread count and band size are static settings, so they must be set
 * before the loop they are meant for.
 */
#include "core/RowBands.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
// Restores the default thread count and band size after each test.
class RowBandsTest : public ::testing::Test
{
protected:
    // Zero selects the default for both settings. They are static, so without this a value set in
    // one test would carry over into the next.
    void TearDown() override
    {
        RowBands::setThreadCount(0);
        RowBands::setMinimumBandWork(0);
    }
};

TEST_F(RowBandsTest, BandsCoverEveryRowOnceInOrder)
{
    struct Case
    {
        int first, end, threads;
        int64_t work;
        // No band may have fewer rows than this, unless the whole range is shorter.
        int minRows;
    };
    // Includes a single row, a negative start, an empty range and a one-thread run. With 950 rows
    // and at least 100 per band there can be no more than 9 bands, even if more threads are free.
    const Case cases[] = { { 0, 1, 7, 1, 1 },   { 0, 50, 7, 1, 1 },    { -1, 13, 2, 1, 1 },   { 5, 5, 7, 1, 1 },
                           { 0, 950, 7, 1, 1 }, { 0, 950, 7, 1, 100 }, { 0, 3000, 0, 4000, 1 }, { 0, 9, 1, 1, 1 } };
    // The smallest band work, so that the thread count and the row minimum decide the split and
    // short ranges are divided too.
    RowBands::setMinimumBandWork(1);
    for (const Case& c : cases)
    {
        RowBands::setThreadCount(c.threads);
        const RowBands bands(c.first, c.end, c.work, c.minRows);
        SCOPED_TRACE(testing::Message() << c.first << ".." << c.end << " threads " << c.threads);
        // Holds for the empty range as well, although run() then makes no call, as the check of
        // calls shows.
        EXPECT_GE(bands.count(), 1);
        if (c.threads == 1)
        {
            EXPECT_EQ(bands.count(), 1);
        }
        else if (c.end - c.first >= 2 * c.minRows)
        {
            EXPECT_GT(bands.count(), 1);
        }
        std::vector<std::atomic<int>> visits((size_t) std::max(1, c.end - c.first));
        std::atomic<int> calls { 0 };
        bands.run([&](int band, int y0, int y1) {
            ++calls;
            EXPECT_EQ(y0, bands.firstRow(band));
            EXPECT_EQ(y1, bands.endRow(band));
            // Each band ends where the next one starts, which rules out gaps and overlaps whatever
            // order the bands run in.
            if (band + 1 < bands.count())
            {
                EXPECT_EQ(y1, bands.firstRow(band + 1));
            }
            if (y1 - y0 < c.minRows && c.end - c.first >= c.minRows)
                ADD_FAILURE() << "band of " << (y1 - y0) << " rows";
            // Rows are counted from the start of the range, so row -1 of the range -1..13 lands at
            // index 0.
            for (int y = y0; y < y1; ++y)
                ++visits[(size_t) (y - c.first)];
        });
        EXPECT_EQ(calls.load(), c.end > c.first ? bands.count() : 0);
        for (int y = c.first; y < c.end; ++y)
            EXPECT_EQ(visits[(size_t) (y - c.first)].load(), 1) << "row " << y;
    }
}

TEST_F(RowBandsTest, OneThreadRunsTheBandsOnTheCallingThread)
{
    RowBands::setThreadCount(1);
    EXPECT_EQ(RowBands::threadCount(), 1);
    const std::thread::id caller = std::this_thread::get_id();
    // A plain vector without a lock is enough because the body runs on the calling thread alone,
    // which the check inside confirms.
    std::vector<int> order;
    parallelRows(0, 1000, 100000, [&](int y0, int y1) {
        EXPECT_EQ(std::this_thread::get_id(), caller);
        order.push_back(y0);
        order.push_back(y1);
    });
    // One call with the whole range: with a single thread the rows aren't split, however large the
    // work is.
    EXPECT_EQ(order, (std::vector<int> { 0, 1000 }));
}

// Calls from several framework threads at once, each nesting a second level
// of bands inside its bands, all finish with every row done once.
TEST_F(RowBandsTest, NestedCallsFromManyThreadsFinish)
{
    for (const int threads : { 0, 3 })
    {
        RowBands::setThreadCount(threads);
        RowBands::setMinimumBandWork(1);
        constexpr int kCallers = 6, kRows = 64, kInner = 32;
        // One counter for each caller, outer row and inner column: 6 * 64 * 32 = 12288. A cell
        // left at 0 shows lost work, and one at 2 shows repeated work.
        std::vector<std::atomic<int>> cells((size_t) kCallers * kRows * kInner);
        struct Caller : juce::Thread
        {
            Caller(std::vector<std::atomic<int>>& c, int i) : juce::Thread("RowBandsCaller"), cells(c), index(i) {}
            void run() override
            {
                parallelRows(0, kRows, 1, [&](int y0, int y1) {
                    for (int y = y0; y < y1; ++y)
                        parallelRows(0, kInner, 1, [&](int x0, int x1) {
                            // The index is ((caller * 64) + y) * 32 + x, so caller 1, row 2,
                            // column 3 gives 66 * 32 + 3 = 2115. No two callers share a cell.
                            for (int x = x0; x < x1; ++x)
                                ++cells[((size_t) index * kRows + (size_t) y) * kInner + (size_t) x];
                        });
                });
            }
            std::vector<std::atomic<int>>& cells;
            int index;
        };
        // Declared after cells, which the threads refer to, so the callers are destroyed first.
        std::vector<std::unique_ptr<Caller>> callers;
        for (int i = 0; i < kCallers; ++i)
        {
            callers.push_back(std::make_unique<Caller>(cells, i));
            callers.back()->startThread();
        }
        // The limit of a minute turns a deadlock, such as outer bands holding the threads their
        // inner bands wait for, into a failed check.
        for (auto& c : callers)
            EXPECT_TRUE(c->waitForThreadToExit(60000));
        for (const auto& cell : cells)
            ASSERT_EQ(cell.load(), 1);
    }
}

TEST_F(RowBandsTest, WavefrontKeepsItsOrder)
{
    constexpr int kRows = 9, kBlocks = 7;
    // Names the last block of the row above that must be done before this one: one block further
    // right, capped at the last. Block 2 waits for block 3 above it, and block 6 for block 6.
    auto upper = [](int, int block) { return std::min(block + 1, kBlocks - 1); };
    for (const int threads : { 1, 4, 0 })
    {
        RowBands::setThreadCount(threads);
        std::mutex lock;
        std::vector<std::pair<int, int>> order;
        RowBands::runWavefront(kRows, kBlocks, upper, [&](int row, int block) {
            // Blocks run on several threads, so the list needs the lock. An entry is made before
            // its block ends, hence before a block waiting for it can start, so list positions are
            // fit for comparing order.
            std::lock_guard<std::mutex> hold(lock);
            order.push_back({ row, block });
        });
        ASSERT_EQ(order.size(), (size_t) kRows * kBlocks);
        // Turns the list around, from block to its place in the order. With 63 entries and no
        // place filled twice, no block can be missing.
        std::vector<int> position((size_t) kRows * kBlocks, -1);
        for (size_t i = 0; i < order.size(); ++i)
        {
            int& p = position[(size_t) order[i].first * kBlocks + (size_t) order[i].second];
            EXPECT_EQ(p, -1) << "block ran twice";
            p = (int) i;
        }
        for (int row = 0; row < kRows; ++row)
            for (int block = 0; block < kBlocks; ++block)
            {
                const int at = position[(size_t) row * kBlocks + (size_t) block];
                if (block > 0)
                {
                    EXPECT_GT(at, position[(size_t) row * kBlocks + (size_t) block - 1]);
                }
                if (row > 0)
                {
                    EXPECT_GT(at, position[(size_t) (row - 1) * kBlocks + (size_t) upper(row, block)]);
                }
            }
        if (threads == 1)
        {
            // With one thread the blocks run row by row from the left: entry 9 is row 1, block 2.
            for (size_t i = 0; i < order.size(); ++i)
                EXPECT_EQ(order[i], std::make_pair((int) i / kBlocks, (int) i % kBlocks));
        }
    }
}

TEST_F(RowBandsTest, TaskGraphStartsEachTaskAfterThoseItWaitsFor)
{
    constexpr int kTasks = 400;
    // A fixed seed gives the same graph on each run, so a failure can be repeated.
    juce::Random random(7);
    std::vector<std::vector<int>> earlier(kTasks);
    for (int task = 1; task < kTasks; ++task)
        for (int k = random.nextInt(4); k > 0; --k)
            earlier[(size_t) task].push_back(random.nextInt(task));
    // Task 399 surely waits for 398 more than once. If repeats were counted on one side only, it
    // would start too early or never.
    earlier[(size_t) kTasks - 1].push_back(kTasks - 2); // one listed twice
    earlier[(size_t) kTasks - 1].push_back(kTasks - 2);
    for (const int threads : { 1, 4, 0 })
    {
        RowBands::setThreadCount(threads);
        // A logical clock: each step takes a number of its own, so starts and finishes on
        // different threads can be compared without real time.
        std::atomic<int> clock { 0 };
        std::vector<std::atomic<int>> started(kTasks), finished(kTasks), runs(kTasks);
        for (int task = 0; task < kTasks; ++task)
            started[(size_t) task] = finished[(size_t) task] = -1;
        RowBands::runTaskGraph(earlier, [&](int task) {
            started[(size_t) task] = clock++;
            ++runs[(size_t) task];
            // Gives other threads a chance to run between start and finish, which makes a task
            // that starts too early more likely to show.
            std::this_thread::yield();
            finished[(size_t) task] = clock++;
        });
        for (int task = 0; task < kTasks; ++task)
        {
            ASSERT_EQ(runs[(size_t) task].load(), 1) << task;
            for (int before : earlier[(size_t) task])
                EXPECT_GT(started[(size_t) task].load(), finished[(size_t) before].load()) << task << " after " << before;
            if (threads == 1)
            {
                // One thread runs the tasks in number order and each takes two ticks, so task 3
                // starts at 6.
                EXPECT_EQ(started[(size_t) task].load(), 2 * task);
            }
        }
    }
}

TEST_F(RowBandsTest, ACancelledTaskGraphRunsNoTaskAfterTheFlag)
{
    // Every task waits for task 0, which raises the flag.
    std::vector<std::vector<int>> earlier(50, std::vector<int> { 0 });
    // The line above also made task 0 wait for itself. Without this it could never start.
    earlier[0].clear();
    for (const int threads : { 1, 4, 0 })
    {
        RowBands::setThreadCount(threads);
        std::atomic<bool> flag { false };
        std::atomic<int> ran { 0 };
        // Declared after the flag it points to, so the scope ends before the flag is gone.
        const RowBands::CancelScope scope(&flag);
        EXPECT_THROW(RowBands::runTaskGraph(earlier,
                                            [&](int) {
                                                ++ran;
                                                flag = true;
                                            }),
                     RowBands::Cancelled);
        // Task 0 is the only one free to start, and the flag is up before it ends. The other 49
        // must be dropped even when they become free.
        EXPECT_EQ(ran.load(), 1);
    }
}

TEST_F(RowBandsTest, ARaisedCancelFlagStopsLoopsAndThrowsOnTheCaller)
{
    RowBands::setMinimumBandWork(1);
    for (const int threads : { 1, 3, 0 })
    {
        RowBands::setThreadCount(threads);
        std::atomic<bool> flag { false };
        std::atomic<int> outerBands { 0 }, innerRows { 0 };
        {
            const RowBands::CancelScope scope(&flag);
            // Raised inside a band (on a worker when there are several):
            // loops that band starts see it, and the caller gets Cancelled.
            EXPECT_THROW(parallelRows(0, 64, 1,
                                      [&](int, int) {
                                          ++outerBands;
                                          flag = true;
                                          // The flag belongs to the caller's scope but must also
                                          // be seen in a band that runs on another thread.
                                          EXPECT_TRUE(RowBands::cancelled());
                                          parallelRows(0, 16, 1, [&](int y0, int y1) { innerRows += y1 - y0; });
                                      }),
                         RowBands::Cancelled);
            // No exact number: with several threads, more bands may have started before the flag
            // went up.
            EXPECT_GE(outerBands.load(), 1);
            EXPECT_EQ(innerRows.load(), 0);

            // Once raised, no band of a later loop runs.
            std::atomic<int> later { 0 };
            EXPECT_THROW(parallelRows(0, 64, 1, [&](int, int) { ++later; }), RowBands::Cancelled);
            EXPECT_THROW(parallelSpans(100000, [&](size_t, size_t) { ++later; }), RowBands::Cancelled);
            EXPECT_THROW(RowBands::throwIfCancelled(), RowBands::Cancelled);
            EXPECT_EQ(later.load(), 0);

            // A null flag inside makes loops uncancellable again.
            const RowBands::CancelScope uncancellable(nullptr);
            EXPECT_FALSE(RowBands::cancelled());
            EXPECT_NO_THROW(parallelRows(0, 64, 1, [&](int, int) { ++later; }));
            EXPECT_GE(later.load(), 1);
        }
        // Out of the scope the flag is not seen.
        std::atomic<int> rows { 0 };
        parallelRows(0, 64, 1, [&](int y0, int y1) { rows += y1 - y0; });
        EXPECT_EQ(rows.load(), 64);
    }
}

TEST_F(RowBandsTest, ACancelledWavefrontLeavesTheBlocksAfterTheFlagOut)
{
    constexpr int kRows = 9, kBlocks = 7;
    auto upper = [](int, int block) { return std::min(block + 1, kBlocks - 1); };
    for (const int threads : { 1, 4, 0 })
    {
        RowBands::setThreadCount(threads);
        std::atomic<bool> flag { false };
        std::atomic<int> ran { 0 };
        const RowBands::CancelScope scope(&flag);
        // Block (0, 1) waits for (0, 0), and (1, 0) waits for (0, 1), so one chain after another
        // leads back to the corner. That block raises the flag, so just one can run at each thread
        // count.
        EXPECT_THROW(RowBands::runWavefront(kRows, kBlocks, upper,
                                            [&](int, int) {
                                                ++ran;
                                                flag = true;
                                            }),
                     RowBands::Cancelled);
        // Every block waits for (0, 0).
        EXPECT_EQ(ran.load(), 1);
    }
}
}

// Side-by-side jobs: each runs once at every thread count; a raised cancel
// flag runs none and stops the caller.
TEST_F(RowBandsTest, IndependentJobsRunOnceOrNotAtAll)
{
    for (const int threads : { 1, 0 })
    {
        RowBands::setThreadCount(threads);
        std::vector<std::atomic<int>> runs(5);
        std::vector<std::function<void()>> jobs;
        // Each job keeps a reference to its counter, so the vector must not grow or go away while
        // the jobs are in use.
        for (auto& count : runs)
            jobs.emplace_back([&count] { ++count; });
        runIndependentJobs(jobs);
        for (size_t i = 0; i < runs.size(); ++i)
            EXPECT_EQ(runs[i].load(), 1) << "job " << i << ", threads " << threads;

        const std::atomic<bool> raised { true };
        // Ends with each pass of the loop, so the next thread count starts without a raised flag.
        const RowBands::CancelScope cancelled(&raised);
        // The same jobs are offered again, so a counter at 2 would show a job that ran despite the
        // flag.
        EXPECT_THROW(runIndependentJobs(jobs), RowBands::Cancelled);
        for (size_t i = 0; i < runs.size(); ++i)
            EXPECT_EQ(runs[i].load(), 1) << "job " << i << " after the cancel, threads " << threads;
    }
}
