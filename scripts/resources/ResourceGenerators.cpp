/*
 * Keeps a process-wide list of generators and runs them in parallel with results in a stable
 * order. add() fills the list, sortedEntries() returns a sorted copy, and both descs() and
 * generateAll() work from that copy, so their indexes match. Registration takes no lock and must
 * be finished before generation starts.
 */
#include "ResourceGenerators.h"

#include <algorithm>
#include <atomic>
#include <thread>

namespace
{
// Seed and size are left out: two descs that differ only there would still write to the same
// place.
bool sameDestination(const ResourceEntryDescription& a, const ResourceEntryDescription& b)
{
    return a.storeFile == b.storeFile && a.group == b.group && a.name == b.name;
}

// add() refuses equal destinations, so no two entries tie and the sorted order is unique.
bool comesBefore(const ResourceEntryDescription& a, const ResourceEntryDescription& b)
{
    if (a.storeFile != b.storeFile)
        return a.storeFile.compare(b.storeFile) < 0;
    if (a.group != b.group)
        return a.group.compare(b.group) < 0;
    return a.name.compare(b.name) < 0;
}
}

ResourceGenerators& ResourceGenerators::registry()
{
    // Built on the first call, so static initialisers in other source files can register whatever
    // order they run in.
    static ResourceGenerators instance;
    return instance;
}

bool ResourceGenerators::add(const ResourceEntryDescription& desc, Function generate)
{
    if (desc.group.isEmpty() || desc.name.isEmpty() || generate == nullptr)
        return false;
    for (const auto& entry : entries)
        if (sameDestination(entry.desc, desc))
            return false;
    entries.push_back({ desc, std::move(generate) });
    return true;
}

std::vector<ResourceGenerators::Entry> ResourceGenerators::sortedEntries() const
{
    std::vector<Entry> sorted = entries;
    std::sort(sorted.begin(), sorted.end(), [](const Entry& a, const Entry& b) { return comesBefore(a.desc, b.desc); });
    return sorted;
}

std::vector<ResourceEntryDescription> ResourceGenerators::descs() const
{
    std::vector<ResourceEntryDescription> result;
    for (const auto& entry : sortedEntries())
        result.push_back(entry.desc);
    return result;
}

std::vector<ResourceGenerators::Output> ResourceGenerators::generateAll(int threadCount) const
{
    const std::vector<Entry> sorted = sortedEntries();
    // Sized up front, so each worker writes its own slots without a lock and nothing is
    // reallocated.
    std::vector<Output> outputs(sorted.size());
    std::atomic<size_t> next { 0 };
    auto work = [&]
    {
        // Each next++ claims one index. With 3 entries and 2 workers, 0 to 2 are handed out, then
        // 3 and 4 end the loops.
        for (size_t i = next++; i < sorted.size(); i = next++)
            outputs[i] = { sorted[i].desc, sorted[i].generate(sorted[i].desc) };
    };
    // The calling thread is one of the workers: 8 requested for 3 entries gives 3 workers, of
    // which 2 are new threads. Zero still gives 1.
    const int workers = std::max(1, std::min(threadCount, (int) sorted.size()));
    std::vector<std::thread> threads;
    for (int t = 1; t < workers; ++t)
        threads.emplace_back(work);
    work();
    for (auto& thread : threads)
        thread.join();
    return outputs;
}
