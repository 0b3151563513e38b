/*
 * Times drawing an angled ellipse and a 200-point star polygon into a 4000 x 3000 mask.
 */
#include "core/Geometry.h"
#include "core/SxImageAlphaByte.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
void BM_RenderEllipseMaskFull(benchmark::State& state)
{
    SxImageAlphaByte mask(4000, 3000);
    EllipseMask e;
    e.center = SxStrokePoint(2000, 1500);
    e.radii = SxStrokePoint(1500, 900);
    e.angle = 0.4;
    e.innerFraction = 0.3;
    for (auto _ : state)
    {
        renderEllipseMask(e, mask, false, false);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed((int64_t) state.iterations() * 4000 * 3000);
}
BENCHMARK(BM_RenderEllipseMaskFull)->Unit(benchmark::kMillisecond);

void BM_FillPolygonMaskStar(benchmark::State& state)
{
    SxImageAlphaByte mask(4000, 3000);
    std::vector<SxStrokePoint> star;
    for (int i = 0; i < 200; ++i)
    {
        const double a = i * 3.14159265358979323846 / 100.0;
        // Even points lie at radius 1400 and odd ones at 700, giving 100 spikes; rows 100 to 2900
        // keep the star inside the mask.
        const double r = (i % 2 == 0) ? 1400.0 : 700.0;
        star.emplace_back((float) (2000 + r * std::cos(a)), (float) (1500 + r * std::sin(a)));
    }
    for (auto _ : state)
    {
        // Each pass hands over a fresh copy, so changes to the points cannot reach the next pass;
        // the copying is timed too.
        auto points = star;
        fillPolygonMask(points, mask, 255);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FillPolygonMaskStar)->Unit(benchmark::kMillisecond);
}
