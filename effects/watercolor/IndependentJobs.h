#pragma once

#include "core/RowBands.h"

#include <cstdint>
#include <functional>
#include <vector>

// Runs jobs that share nothing (each writes only what it owns, and none draws
// from the toolkit's random generator) on the row engine, one band each; with
// one thread they run on the calling thread in list order. A raised cancel
// flag skips the jobs not yet begun and throws RowBands::Cancelled.
inline void runIndependentJobs(const std::vector<std::function<void()>>& jobs)
{
    // Each job is worth a band of its own, however small the engine's bands.
    constexpr int64_t kWorkPerJob = int64_t(1) << 40;
    parallelRows(0, (int) jobs.size(), kWorkPerJob, [&jobs](int first, int end) {
        for (int i = first; i < end; ++i)
            jobs[(size_t) i]();
    });
}
