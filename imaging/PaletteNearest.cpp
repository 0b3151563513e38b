/*
 * Builds and queries a lookup that finds the palette entry closest to a colour without scanning
 * the whole palette. Each head covers a zone round a centre and lists the entries ranked nearest
 * to it; entries very close to that centre are then marked, so that later heads leave them out.
 * The list ends with a fallback head for colours that no earlier zone takes. A search uses the
 * first head whose radius holds the colour, so the order of the heads is part of the result. The
 * map's candidate arrays lie in its own pool and must not be used after it.
 */
#include "imaging/Palette.h"

#include <algorithm>

namespace
{
// Probe points for the fallback head: the entry closest to each is unmarked again, so the fallback
// can still offer it after an earlier head claimed it.
const FloatPixel kTestColours[29] = {
    { 0.0f, 0.0f, 0.0f, 0.0f },
    { 0.5f, 0.0f, 0.0f, 0.0f }, { 0.5f, 1.0f, 0.0f, 0.0f }, { 0.5f, 0.0f, 0.0f, 1.0f }, { 0.5f, 1.0f, 0.0f, 1.0f },
    { 0.5f, 0.0f, 1.0f, 0.0f }, { 0.5f, 1.0f, 1.0f, 0.0f }, { 0.5f, 0.0f, 1.0f, 1.0f }, { 0.5f, 1.0f, 1.0f, 1.0f },
    { 1.0f, 0.0f, 0.0f, 0.0f }, { 1.0f, 1.0f, 0.0f, 0.0f }, { 1.0f, 0.0f, 0.0f, 1.0f }, { 1.0f, 1.0f, 0.0f, 1.0f },
    { 1.0f, 0.0f, 1.0f, 0.0f }, { 1.0f, 1.0f, 1.0f, 0.0f }, { 1.0f, 0.0f, 1.0f, 1.0f }, { 1.0f, 1.0f, 1.0f, 1.0f },
    { 1.0f, 0.5f, 0.0f, 0.0f }, { 1.0f, 0.0f, 0.5f, 0.0f }, { 1.0f, 0.0f, 0.0f, 0.5f }, { 1.0f, 0.5f, 0.0f, 1.0f },
    { 1.0f, 0.0f, 0.5f, 1.0f }, { 1.0f, 0.0f, 1.0f, 0.5f }, { 1.0f, 0.5f, 1.0f, 0.0f }, { 1.0f, 1.0f, 0.5f, 0.0f },
    { 1.0f, 1.0f, 0.0f, 0.5f }, { 1.0f, 0.5f, 1.0f, 1.0f }, { 1.0f, 1.0f, 0.5f, 1.0f }, { 1.0f, 1.0f, 1.0f, 0.5f },
};

struct RankedEntry
{
    float difference;
    uint32_t index;
};
}

namespace
{
// buildNearestHead with the candidates in the given pool.
NearestHead buildHeadInPool(const FloatPixel& centre, const Palette& palette, uint32_t wantedCandidates,
                            std::vector<uint8_t>& skipMarks, uint32_t& skippedCount, MemoryPool& pool)
{
    std::vector<RankedEntry> ranked;
    ranked.reserve(palette.entries.size());
    for (uint32_t i = 0; i < palette.count; ++i)
        if (skipMarks[i] == 0)
            ranked.push_back({ colourDifference(centre, palette.entries[i].colour), i });
    // Stable, so entries at equal difference stay in palette order.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const RankedEntry& x, const RankedEntry& y) { return x.difference < y.difference; });

    NearestHead head;
    head.centre = centre;
    head.candidateCount = (uint32_t) std::min<size_t>(ranked.size(), wantedCandidates);
    head.candidates = pool.allocateArray<NearestCandidate>(std::max<uint32_t>(head.candidateCount, 1));
    for (uint32_t i = 0; i < head.candidateCount; ++i)
        head.candidates[i] = { palette.entries[ranked[i].index].colour, ranked[i].index };
    if (head.candidateCount == 0)
        return head;

    head.radius = leastColourDifference(centre, head.candidates[head.candidateCount - 1].colour) * 0.25f;
    // Entries below this threshold are left to this head. A least difference of 0.64 gives radius
    // 0.16 and threshold 0.04 - 0.0078 = 0.0322; at 0.125 the threshold is 0.
    const float threshold = head.radius * 0.25f - 1.0f / 128.0f;
    for (uint32_t i = 0; i < head.candidateCount; ++i)
    {
        if (ranked[i].difference < threshold)
        {
            skipMarks[ranked[i].index] = 1;
            ++skippedCount;
        }
    }
    return head;
}
}

NearestHead buildNearestHead(const FloatPixel& centre, const Palette& palette, uint32_t wantedCandidates,
                             std::vector<uint8_t>& skipMarks, uint32_t& skippedCount)
{
    // The returned head points into this pool, so its candidates must not be used after the
    // calling thread ends.
    thread_local MemoryPool pool;
    if (skipMarks.size() < palette.entries.size())
        skipMarks.resize(palette.entries.size(), 0);
    return buildHeadInPool(centre, palette, wantedCandidates, skipMarks, skippedCount, pool);
}

std::unique_ptr<NearestColourMap> buildNearestMap(const Palette& palette)
{
    const uint32_t n = palette.count;
    auto map = std::make_unique<NearestColourMap>();

    Palette firstEntries;
    const Palette* centres = palette.subset.get();
    if (centres == nullptr)
    {
        firstEntries.entries.assign(palette.entries.begin(), palette.entries.begin() + (long) ((n + 3) / 4));
        centres = &firstEntries;
    }

    // Up to 16 entries the fallback alone serves; 64 entries give at most 16 heads.
    const uint32_t wantedHeads = n > 16 ? std::min(n / 4, (uint32_t) centres->count) : 0;
    map->heads = map->pool.allocateArray<NearestHead>(wantedHeads + 1, sizeof(NearestHead) * (wantedHeads + 1)
                                                                           + sizeof(NearestCandidate) * n * 4 + 4096);
    std::vector<uint8_t> skipMarks(n, 0);
    uint32_t skipped = 0;

    uint32_t headCount = 0;
    for (uint32_t h = 0; h < wantedHeads; ++h)
    {
        if (skipped >= n)
            break;
        // The share grows as heads run out: with n = 64, 16 heads and nothing skipped, the first
        // asks for 64 / 8 + 1 = 9. The divisor is at least 1, since h stays below wantedHeads.
        const uint32_t wanted = (n - skipped) / ((wantedHeads - h + 1) / 2) + 1;
        map->heads[headCount++] = buildHeadInPool(centres->entries[h].colour, palette, wanted, skipMarks, skipped,
                                                   map->pool);
    }

    if (n < 2)
    {
        if (n == 1)
            skipMarks[0] = 0;
    }
    else
    {
        for (const FloatPixel& test : kTestColours)
        {
            uint32_t nearest = 0;
            float least = colourDifference(test, palette.entries[0].colour);
            for (uint32_t i = 1; i < n; ++i)
            {
                const float d = colourDifference(test, palette.entries[i].colour);
                if (d < least)
                {
                    least = d;
                    nearest = i;
                }
            }
            skipMarks[nearest] = 0;
        }
    }

    // Takes every entry still unmarked, which is why the probes come first. The huge radius
    // replaces the computed one.
    NearestHead fallback = buildHeadInPool(FloatPixel {}, palette, n, skipMarks, skipped, map->pool);
    fallback.radius = 1e20f;
    map->heads[headCount++] = fallback;
    map->headCount = headCount;
    return map;
}

uint32_t nearestSearch(const NearestColourMap& map, const FloatPixel& colour, float* difference)
{
    const NearestHead* head = map.heads;
    // Stops one short of the end, so the fallback is taken without a radius test.
    for (uint32_t i = 0; i + 1 < map.headCount; ++i, ++head)
        if (colourDifference(colour, head->centre) <= head->radius)
            break;

    uint32_t index = 0;
    float least = 1e20f;
    for (uint32_t i = 0; i < head->candidateCount; ++i)
    {
        const float d = colourDifference(colour, head->candidates[i].colour);
        if (i == 0 || d < least)
        {
            least = d;
            index = head->candidates[i].paletteIndex;
        }
    }
    if (difference != nullptr)
        *difference = least;
    return index;
}

