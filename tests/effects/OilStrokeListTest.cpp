#include "effects/oil/OilStrokeList.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Appends count strokes of one point each and records the size.
void traceInto(OilStrokeList::Traced& traced, int count, float width)
{
    for (int i = 0; i < count; ++i)
        traced.strokes.emplace_back(std::vector<SxStrokePoint> { SxStrokePoint((float) i, 1.0f) }, 0xffu, 1.0f);
    traced.size = SxStrokePoint(width, 10.0f);
}
}

TEST(OilStrokeList, TracedOnceKeptUntilEmptiedAndAHoldOutlivesTheClear)
{
    OilStrokeList list;
    EXPECT_TRUE(list.isEmpty());
    EXPECT_TRUE(list.current()->strokes.empty());
    int traces = 0;
    const auto trace = [&](OilStrokeList::Traced& traced) {
        ++traces;
        traceInto(traced, 3, 40.0f);
    };
    const OilStrokeList::Strokes first = list.fillIfEmpty(trace);
    EXPECT_EQ(list.fillIfEmpty(trace), first);
    EXPECT_EQ(list.current(), first);
    EXPECT_EQ(traces, 1);
    EXPECT_EQ(first->size.x, 40.0f);

    list.clear();
    EXPECT_TRUE(list.isEmpty());
    ASSERT_EQ(first->strokes.size(), 3u);
    EXPECT_EQ(first->strokes[2].mLine[0].x, 2.0f);
    list.fillIfEmpty(trace);
    EXPECT_EQ(traces, 2);
}

TEST(OilStrokeList, ATraceOverlappingAClearOrAnotherTraceIsNotKept)
{
    OilStrokeList list;
    // Emptied while tracing (another layer's source changed): the strokes
    // serve the caller only.
    const OilStrokeList::Strokes stale = list.fillIfEmpty([&](OilStrokeList::Traced& traced) {
        traceInto(traced, 2, 20.0f);
        list.clear();
    });
    EXPECT_EQ(stale->strokes.size(), 2u);
    EXPECT_TRUE(list.isEmpty());

    // Another render stored its strokes meanwhile: those are the list's and
    // are given back.
    OilStrokeList::Strokes stored;
    const OilStrokeList::Strokes given = list.fillIfEmpty([&](OilStrokeList::Traced& traced) {
        stored = list.fillIfEmpty([](OilStrokeList::Traced& other) { traceInto(other, 5, 50.0f); });
        traceInto(traced, 1, 10.0f);
    });
    EXPECT_EQ(given, stored);
    EXPECT_EQ(list.current()->strokes.size(), 5u);
}

TEST(OilStrokeList, AnotherVariationEmptiesTheList)
{
    OilStrokeList list;
    EXPECT_EQ(list.lastVariation(), 0);
    list.fillIfEmpty([](OilStrokeList::Traced& traced) { traceInto(traced, 2, 20.0f); });
    EXPECT_FALSE(list.useVariation(0));
    EXPECT_FALSE(list.isEmpty());
    EXPECT_TRUE(list.useVariation(37));
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(list.lastVariation(), 37);
    // A trace that overlapped the change is not kept either.
    list.fillIfEmpty([&](OilStrokeList::Traced& traced) {
        traceInto(traced, 2, 20.0f);
        list.useVariation(38);
    });
    EXPECT_TRUE(list.isEmpty());
}
