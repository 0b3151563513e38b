/*
 * Repaints an image as a mosaic of flat tiles that follow its edges. paintRealismStrokes takes
 * gradient maps from the untouched image, snaps a grid of anchors to strong gradients, and paints
 * the quads between neighbouring anchors. A tile is planned from the maps and its geometry, then
 * averaged and filled in the image being painted, so the order of tiles affects the result. The
 * tile colour is carried along as well, because a tile that averages no pixel keeps the one before
 * it. The serial and the wavefront path must therefore agree on tile order, colour and draw
 * counter.
 */
#include "imaging/RealismLayer.h"

#include "core/RowBands.h"
#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"
#include "imaging/Brushes.h"
#include "imaging/ColorSpaces.h"
#include "imaging/PaletteMapping.h"
#include "imaging/RandomNumbers.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace
{
// Each edge adds at most two points in a clip, so a four-cornered tile yields at most 8 and stays
// below this cap.
constexpr size_t kMaxPolygonVertices = 12;

// An integer filter over seven pixels, the centre one at values[3]; the result is sum / divisor +
// bias.
struct Taps
{
    int values[7];
    int divisor;
    int bias;
};

// Builds both filters from one gaussian scaled to 255. For sigma 1 the smoothing taps are 2, 34,
// 154, 255, 154, 34, 2 with divisor 635, and the derivative taps are -8, -69, -154, 0, 154, 69, 8
// with divisor 462.
void gradientTaps(float sigma, Taps& smoothing, Taps& derivative)
{
    int k[4] = { 255, 0, 0, 0 };
    int q[4] = { 0, 0, 0, 0 };
    if (sigma > 0.0f)
        for (int d = 1; d <= 3; ++d)
        {
            const float e = std::exp(-(float) (d * d) / (2.0f * sigma * sigma));
            k[d] = truncToInt(255.0f * e);
            q[d] = truncToInt(255.0f * (float) d * e / (sigma * sigma));
        }
    for (int d = -3; d <= 3; ++d)
    {
        smoothing.values[d + 3] = k[std::abs(d)];
        derivative.values[d + 3] = d < 0 ? -q[-d] : q[d];
    }
    smoothing.divisor = 255 + 2 * (k[1] + k[2] + k[3]);
    smoothing.bias = 0;
    // This divisor keeps the derivative inside a byte: a jump from 0 to 255 gives at most 127.5,
    // truncated to 127, so with the bias the results run from 1 to 255. With sigma 0 it is 0,
    // which filterLine handles apart.
    derivative.divisor = 2 * (q[1] + q[2] + q[3]);
    derivative.bias = 128;
}

// Filters n pixels of four bytes each into out, ends replicated. Sums are
// at most 255 x 635 in size, so the float quotient truncates exactly as the
// integer division would (a non-integer quotient lies at least 1 / divisor
// from the next integer).
void filterLine(const uint8_t* in, uint8_t* out, int n, const Taps& taps, std::vector<int32_t>& padded,
                std::vector<int32_t>& sums)
{
    const size_t values = (size_t) 4 * (size_t) n;
    // The 24 extra values are three replicated pixels at each end, so the tap loop needs no bounds
    // test. n must be at least 1 for the clamp to be valid.
    padded.resize(values + 24);
    sums.assign(values, 0);
    for (int j = -3; j < n + 3; ++j)
    {
        const uint8_t* p = in + 4 * std::clamp(j, 0, n - 1);
        int32_t* d = padded.data() + 4 * (j + 3);
        d[0] = p[0];
        d[1] = p[1];
        d[2] = p[2];
        d[3] = p[3];
    }
    for (int d = 0; d < 7; ++d)
    {
        const int32_t tap = taps.values[d];
        if (tap == 0)
            continue;
        // Starting d pixels into the padded line pairs output pixel i with input pixel i + d - 3,
        // which puts tap 3 on the pixel itself.
        const int32_t* src = padded.data() + 4 * d;
        int32_t* acc = sums.data();
        for (size_t i = 0; i < values; ++i)
            acc[i] += tap * src[i];
    }
    // Only an all-zero derivative gets here, and the line becomes its bias, 128, meaning no
    // change.
    if (taps.divisor == 0)
    {
        std::fill(out, out + values, (uint8_t) std::clamp(taps.bias, 0, 255));
        return;
    }
    const float divisor = (float) taps.divisor;
    for (size_t i = 0; i < values; ++i)
    {
        const int v = (int) ((float) sums[i] / divisor) + taps.bias;
        out[i] = (uint8_t) std::clamp(v, 0, 255);
    }
}

// The byte of (A, R, G, B) farthest from 128, the earlier one on ties.
uint8_t strongestByte(const uint8_t* p)
{
    uint8_t best = p[0];
    int distance = std::abs((int) p[0] - 128);
    for (int b = 1; b < 4; ++b)
    {
        const int d = std::abs((int) p[b] - 128);
        // Keeps the byte itself, not its distance, so the direction of the change survives: 128,
        // 120, 140, 131 gives 140.
        if (d > distance)
        {
            distance = d;
            best = p[b];
        }
    }
    return best;
}

// Scan conversion of the realism tiles: edges between truncated vertices;
// each row from an edge's upper end to (not including) its lower end records
// trunc(x), x starting at x_top + slope / 2 and advancing by the slope. A row
// covers [min x, max x); only pixels inside width x height are passed on.
template <typename Span>
void scanPolygon(const std::vector<SxStrokePoint>& polygon, int width, int height, Span&& span)
{
    const size_t n = polygon.size();
    if (n == 0)
        return;
    int yMin = INT_MAX, yMax = INT_MIN;
    for (const auto& p : polygon)
    {
        yMin = std::min(yMin, truncToInt(p.y));
        yMax = std::max(yMax, truncToInt(p.y));
    }
    // Tiles are a few cells high; anything else lies far outside the image.
    if (yMax <= yMin || yMin >= height || yMax <= 0 || (int64_t) yMax - yMin > (int64_t) height + 4096)
        return;

    // One lowest and one highest x per row. A row is thus filled as a single span, and a notch in
    // the side of a concave outline is filled too.
    std::vector<int> lows((size_t) (yMax - yMin), INT_MAX), highs((size_t) (yMax - yMin), INT_MIN);
    for (size_t e = 0; e < n; ++e)
    {
        const SxStrokePoint& a = polygon[e == 0 ? n - 1 : e - 1];
        const SxStrokePoint& b = polygon[e];
        const int xa = truncToInt(a.x), ya = truncToInt(a.y), xb = truncToInt(b.x), yb = truncToInt(b.y);
        if (ya == yb)
            continue;
        const bool aTop = ya < yb;
        const int xTop = aTop ? xa : xb, yTop = aTop ? ya : yb, yBottom = aTop ? yb : ya;
        const float slope = (float) (xb - xa) / (float) (yb - ya);
        // Walking from the upper end makes an edge shared by two tiles give the same x values
        // whichever way each tile runs along it. From (2, 0) to (6, 4) the slope is 1, x starts at
        // 2.5, and rows 0 to 3 record 2, 3, 4 and 5.
        float x = (float) xTop + slope / 2.0f;
        for (int r = yTop; r < yBottom; ++r)
        {
            const int xi = truncToInt(x);
            const size_t row = (size_t) (r - yMin);
            lows[row] = std::min(lows[row], xi);
            highs[row] = std::max(highs[row], xi);
            x += slope;
        }
    }
    for (int r = std::max(yMin, 0); r < std::min(yMax, height); ++r)
    {
        const size_t row = (size_t) (r - yMin);
        const int x0 = std::max(lows[row], 0), x1 = std::min(highs[row], width);
        if (x0 < x1)
            span(r, x0, x1);
    }
}

// Mean of the corners, not the centre of area; an empty polygon gives (0, 0) because the divisor
// is at least 1.
SxStrokePoint centroid(const std::vector<SxStrokePoint>& polygon)
{
    float sx = 0.0f, sy = 0.0f;
    for (const auto& p : polygon)
    {
        sx += p.x;
        sy += p.y;
    }
    const float n = (float) std::max<size_t>(polygon.size(), 1);
    return SxStrokePoint(sx / n, sy / n);
}

void translate(std::vector<SxStrokePoint>& polygon, float dx, float dy)
{
    for (auto& p : polygon)
    {
        p.x += dx;
        p.y += dy;
    }
}

void scaleAbout(std::vector<SxStrokePoint>& polygon, const SxStrokePoint& c, float k)
{
    for (auto& p : polygon)
    {
        p.x = c.x + (p.x - c.x) * k;
        p.y = c.y + (p.y - c.y) * k;
    }
}
}

float RealismTileParams::draw()
{
    // Incremented before use, so the first draw of a fresh counter is for position 1. The draw
    // also reseeds the calling thread's toolkit generator.
    ++drawCounter;
    return positionRandomFloat(drawCounter, 0);
}

void gaussianGradientImage(const SxImageRgbaBytes& src, SxImageRgbaBytes& dst, int axis, int width, int height,
                           float sigma)
{
    const int w = std::min(width, std::min(src.width, dst.width));
    const int h = std::min(height, std::min(src.height, dst.height));
    if (w <= 0 || h <= 0 || src.data == nullptr || dst.data == nullptr)
        return;

    Taps smoothing, derivative;
    gradientTaps(sigma, smoothing, derivative);
    // The derivative runs along the requested axis and the smoothing across it. Since a flat line
    // of 128 smooths to 128 again, the two passes can follow each other in bytes without losing
    // the neutral value.
    const Taps& columnTaps = axis == 1 ? derivative : smoothing;
    const Taps& rowTaps = axis == 1 ? smoothing : derivative;

    // Columns, then rows; each line is filtered on its own.
    parallelRows(0, w, (int64_t) h * 4 * 8, [&](int x0, int x1) {
        std::vector<int32_t> padded, sums;
        std::vector<uint32_t> column((size_t) src.height), filtered((size_t) dst.height);
        for (int x = x0; x < x1; ++x)
        {
            readRgbaColumn(src, column.data(), x);
            filterLine(reinterpret_cast<const uint8_t*>(column.data()), reinterpret_cast<uint8_t*>(filtered.data()),
                       h, columnTaps, padded, sums);
            // Pixels below the filtered height are taken over from the source column unfiltered,
            // so the row pass and the caller still find image data there.
            if (dst.height > h)
                std::copy(column.begin() + h, column.begin() + std::min(src.height, dst.height), filtered.begin() + h);
            writeRgbaColumn(dst, filtered.data(), x);
        }
    });

    // Reads what the column pass wrote to dst, so that pass must be complete before any row
    // starts.
    parallelRows(0, h, (int64_t) w * 4 * 8, [&](int y0, int y1) {
        std::vector<int32_t> padded, sums;
        std::vector<uint8_t> row((size_t) 4 * (size_t) dst.width), out((size_t) 4 * (size_t) dst.width);
        for (int y = y0; y < y1; ++y)
        {
            readRgbaRow(dst, row.data(), y);
            filterLine(row.data(), out.data(), w, rowTaps, padded, sums);
            std::copy(row.begin() + 4 * w, row.end(), out.begin() + 4 * w);
            writeRgbaRow(dst, out.data(), y);
        }
    });
}

void clipPolygonToHalfPlane(const std::vector<SxStrokePoint>& in, std::vector<SxStrokePoint>& out, float dirX,
                            float dirY, float pointX, float pointY)
{
    const size_t n = in.size();
    if (n == 0)
        return;
    // Positive or zero on the side that is kept, and proportional to the distance from the line,
    // which lets the crossing be found from the two end values.
    auto side = [&](const SxStrokePoint& p) { return dirX * (p.y - pointY) - dirY * (p.x - pointX); };
    auto append = [&](const SxStrokePoint& p) {
        if (out.size() < kMaxPolygonVertices)
            out.push_back(p);
    };
    for (size_t e = 0; e < n; ++e)
    {
        const SxStrokePoint& s = in[e == 0 ? n - 1 : e - 1];
        const SxStrokePoint& end = in[e];
        const float ss = side(s), se = side(end);
        if (ss < 0.0f && se < 0.0f)
            continue;
        const bool parallel = ss == se;
        if ((ss >= 0.0f && se >= 0.0f) || parallel)
        {
            append(end);
            continue;
        }
        // The share of the edge before the line: side values 3 and -1 give t = 0.75. The signs
        // differ here, so the divisor cannot be 0.
        const float t = ss / (ss - se);
        const SxStrokePoint crossing(s.x + t * (end.x - s.x), s.y + t * (end.y - s.y));
        append(crossing);
        // An end lying exactly on the line is already the crossing, so the strict test avoids
        // adding it twice.
        if (ss < 0.0f && se > 0.0f)
            append(end);
    }
}

void averagePolygonColor(const std::vector<SxStrokePoint>& polygon, const SxImageRgbaBytes& image, uint32_t& colour,
                         int width, int height, float offset)
{
    const int w = std::min(width, image.width), h = std::min(height, image.height);
    int64_t sums[4] = { 0, 0, 0, 0 };
    int64_t count = 0;
    scanPolygon(polygon, w, h, [&](int y, int x0, int x1) {
        const uint8_t* p = image.rowPointer(y) + 4 * x0;
        for (int x = x0; x < x1; ++x, p += 4)
            for (int b = 0; b < 4; ++b)
                sums[b] += p[b];
        count += x1 - x0;
    });
    if (count == 0)
        return;
    uint32_t result = 0;
    for (int b = 0; b < 4; ++b)
    {
        // The mean is an integer division before the offset is added: bytes 10, 11 and 11 average
        // to 10. Byte b goes to bits 8b upwards, matching the 32-bit writes of fillRealismPolygon
        // on a little-endian machine.
        const int mean = std::clamp(truncToInt((float) (sums[b] / count) + offset), 0, 255);
        result |= (uint32_t) mean << (8 * b);
    }
    colour = result;
}

void fillRealismPolygon(const std::vector<SxStrokePoint>& polygon, SxImageRgbaBytes& image, SxImageAlphaByte* mask,
                        uint32_t colour, int width, int height, const RealismTileParams& params)
{
    if (mask != nullptr)
    {
        // A copy is handed to the mask fill, so the caller's polygon stays as it is for the scan
        // below.
        std::vector<SxStrokePoint> outline = polygon;
        fillPolygonAlpha(*mask, outline, 255.0f);
    }
    // 255 sets only the lowest byte, which is alpha in the A, R, G, B order, and leaves the three
    // colours at 0.
    const uint32_t value = params.blackTiles ? 255u : colour;
    const int w = std::min(width, image.width), h = std::min(height, image.height);
    scanPolygon(polygon, w, h, [&](int y, int x0, int x1) {
        uint32_t* p = reinterpret_cast<uint32_t*>(image.rowPointer(y));
        std::fill(p + x0, p + x1, value);
    });
}

namespace
{
// One part of a tile: the polygon whose colour is averaged and the polygon
// then filled with it (the whole tile, or one half of a cut tile).
struct TilePart
{
    std::vector<SxStrokePoint> averaged, filled;
};

// What a tile paints, decided from the gradient maps and its geometry alone;
// true when the tile is cut in two.
bool planRealismTile(const std::vector<SxStrokePoint>& polygon, bool mayCut, const SxImageRgbaBytes& image,
                     int width, int height, const RealismTileParams& params, std::vector<TilePart>& parts)
{
    // Of the image only the width and height are used below, never its pixels. A plan therefore
    // comes out the same before and after painting, which the early pass over row starts in
    // paintRealismStrokes relies on.
    parts.clear();
    const int w = std::min(width, image.width), h = std::min(height, image.height);
    int64_t total = 0, strong = 0;
    double sumGy = 0.0, sumGx = 0.0, sumY = 0.0, sumX = 0.0;
    scanPolygon(polygon, w, h, [&](int y, int x0, int x1) {
        const size_t rowStart = (size_t) y * (size_t) image.width;
        for (int x = x0; x < x1; ++x)
        {
            const size_t i = rowStart + (size_t) x;
            // Border pixels carry 5 and so never count as strong. Offsets of 4 and 4 truncate to 5
            // and fail, while 6 and 0 pass.
            if (params.magnitude[i] >= 6)
            {
                ++strong;
                sumGy += params.yGradient[i];
                sumGx += params.xGradient[i];
                sumY += y;
                sumX += x;
            }
        }
        total += x1 - x0;
    });

    float avgGx = 0.0f, avgGy = 0.0f, avgX = 0.0f, avgY = 0.0f;
    if (total > 0)
    {
        // More than a tenth of the covered pixels must be strong: 11 of 100 pass, 10 do not.
        if ((float) strong / (float) total > 0.1f)
        {
            avgGx = (float) (sumGx / (double) strong);
            avgGy = (float) (sumGy / (double) strong);
            avgX = (float) (sumX / (double) strong);
            avgY = (float) (sumY / (double) strong);
        }
        else
        {
            // The neutral value makes the mean gradient 0, which rules out a cut.
            avgGx = avgGy = 128.0f;
        }
    }

    const float gx = avgGx - 128.0f, gy = avgGy - 128.0f;
    const float t = std::sqrt(gx * gx + gy * gy);
    const SxStrokePoint c = centroid(polygon);
    const float dx = c.x - avgX, dy = c.y - avgY;
    // The cut needs one clear direction through the middle. Opposite gradients cancel in the mean,
    // so 148 and 108 give 0 and no cut, and the strong pixels must centre within a quarter cell of
    // the tile's centre, under 5 pixels for a cell of 20.
    const bool cut = mayCut && t > 5.5f && std::sqrt(dx * dx + dy * dy) * 2.0f / params.cellSize < 0.5f;

    if (!cut)
    {
        TilePart part { polygon, polygon };
        scaleAbout(part.filled, c, params.tileScale);
        parts.push_back(std::move(part));
        return false;
    }

    // The halves are scaled after the clip, so the offset is enlarged first. With gap 4 and cell
    // 20 the scale is 0.8 and f is 2.5, which shrinks to 2 on each side and leaves grout 4 wide
    // along the cut.
    const float f = params.gap / (2.0f * params.tileScale);
    const float ux = gx / t, uy = gy / t;
    std::vector<SxStrokePoint> centred = polygon;
    translate(centred, -c.x, -c.y);

    std::vector<SxStrokePoint> halves[2];
    // The line runs at right angles to the gradient. The first half keeps points at least f
    // against the gradient from the centre, the second those at least f along it.
    clipPolygonToHalfPlane(centred, halves[0], -gy / t, gx / t, -f * ux, -f * uy);
    clipPolygonToHalfPlane(centred, halves[1], gy / t, -gx / t, f * ux, f * uy);
    for (auto& half : halves)
    {
        if (half.empty())
            continue;
        TilePart part;
        translate(half, c.x, c.y);
        // The colour comes from the half before scaling, which already leaves out the strip of
        // width f beside the edge.
        part.averaged = half;
        translate(half, -c.x, -c.y);
        // Both halves shrink towards the centre of the whole tile, not their own, so the outer
        // grout matches that of an uncut tile.
        scaleAbout(half, SxStrokePoint(0.0f, 0.0f), params.tileScale);
        translate(half, c.x, c.y);
        part.filled = std::move(half);
        parts.push_back(std::move(part));
    }
    return true;
}

void paintTileParts(const std::vector<TilePart>& parts, SxImageRgbaBytes& image, SxImageAlphaByte* mask,
                    uint32_t& colour, int width, int height, const RealismTileParams& params)
{
    for (const TilePart& part : parts)
    {
        // The average must come before the fill, which overwrites the pixels it reads. With black
        // tiles the averaged colour is still passed on, though not painted.
        averagePolygonColor(part.averaged, image, colour, width, height, 0.0f);
        fillRealismPolygon(part.filled, image, mask, colour, width, height, params);
    }
}

// Whether a tile's first colour average covers any pixel; when not, the tile
// paints with the colour the tile before it left behind.
bool tileSetsOwnColour(const std::vector<TilePart>& parts, int width, int height)
{
    if (parts.empty())
        return false;
    int64_t covered = 0;
    // Only the first part matters: if it covers nothing, it is painted with the inherited colour
    // even when the second half finds its own.
    scanPolygon(parts[0].averaged, width, height, [&](int, int x0, int x1) { covered += x1 - x0; });
    return covered > 0;
}
}

void paintRealismTile(std::vector<SxStrokePoint>& polygon, bool mayCut, SxImageRgbaBytes& image,
                      SxImageAlphaByte* mask, uint32_t& colour, int width, int height, RealismTileParams& params)
{
    // Made for its effect on the counter and the thread's generator; the end of
    // paintRealismStrokes reproduces it for the wavefront path.
    params.draw();
    std::vector<TilePart> parts;
    const bool cut = planRealismTile(polygon, mayCut, image, width, height, params, parts);
    paintTileParts(parts, image, mask, colour, width, height, params);
    // An uncut tile leaves the caller's polygon scaled, as it was painted.
    if (!cut)
        polygon = parts[0].filled;
}

void paintRealismStrokes(SxImageRgbaBytes& image, SxImageAlphaByte* mask, int cellSize, int gap,
                         float windowFraction, bool blackTiles)
{
    const int w = image.width, h = image.height;
    if (image.data == nullptr || w <= 0 || h <= 0)
        return;
    if (cellSize < 5)
        cellSize = 4;

    RealismTileParams params;
    params.cellSize = (float) cellSize;
    params.windowFraction = windowFraction;
    params.gap = (float) gap;
    params.blackTiles = blackTiles;
    if (mask != nullptr && mask->data != nullptr)
        std::fill(mask->data, mask->data + mask->byteCount(), (uint8_t) 0);

    // Gradient maps from the unpainted image.
    const size_t pixels = (size_t) w * (size_t) h;
    std::vector<uint8_t> xGradient(pixels), yGradient(pixels), magnitude(pixels);
    {
        SxImageRgbaBytes gradient(image);
        gaussianGradientImage(image, gradient, 0, w, h, 1.0f);
        parallelSpans(pixels, [&](size_t begin, size_t end) {
            for (size_t i = begin; i < end; ++i)
                xGradient[i] = strongestByte(gradient.data + 4 * i);
        });
        // Reuses the same buffer, so the x bytes must have been extracted before this call
        // overwrites them.
        gaussianGradientImage(image, gradient, 1, w, h, 1.0f);
        parallelSpans(pixels, [&](size_t begin, size_t end) {
            for (size_t i = begin; i < end; ++i)
                yGradient[i] = strongestByte(gradient.data + 4 * i);
        });
    }
    parallelRows(0, h, (int64_t) w * 4, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < w; ++x)
            {
                const size_t i = (size_t) y * (size_t) w + (size_t) x;
                if (x == 0 || y == 0 || x == w - 1 || y == h - 1)
                {
                    // Just below the limit of 6 in planRealismTile, so the border never causes a
                    // cut, yet above weaker gradients, so anchors near it are drawn to the image
                    // edge in flat areas.
                    magnitude[i] = 5;
                    continue;
                }
                const int gx = xGradient[i] - 128, gy = yGradient[i] - 128;
                magnitude[i] = (uint8_t) truncToInt(std::sqrt((float) (gx * gx + gy * gy)));
            }
    });
    params.xGradient = xGradient.data();
    params.yGradient = yGradient.data();
    params.magnitude = magnitude.data();

    // Anchor grid, indexed from -1 to rows and -1 to columns.
    const int m = cellSize;
    // Rounded up, so a height of 100 with cells of 16 gives 7 rows. Anchors sit near cell centres,
    // and the extra ring around them lets the tiles reach past the image edges.
    const int rows = (h + m - 1) / m, columns = (w + m - 1) / m;
    const int gridWidth = columns + 2;
    std::vector<SxStrokePoint> anchors((size_t) (rows + 2) * (size_t) gridWidth);
    auto anchor = [&](int i, int j) -> SxStrokePoint& {
        return anchors[(size_t) (i + 1) * (size_t) gridWidth + (size_t) (j + 1)];
    };

    const float window = (float) m * (1.0f - windowFraction);
    // For cell 16 and fraction 0, half is 8 and span 16, so the search covers 17 pixels, from 8
    // before the centre to 8 after it.
    const int half = truncToInt(window / 2.0f);
    const int span = truncToInt(window);
    // Anchors in bands of grid rows; anchor k of the scan takes the draws
    // 2k + 1 and 2k + 2 of the counter, made here from their positions alone.
    auto drawAt = [](int32_t counter) {
        // Uses a local state instead of the thread's generator, so an anchor gets the same numbers
        // whichever thread computes it.
        int64_t state = positionRandomSeed(counter, 0);
        return randomFloatAt(state);
    };
    parallelRows(-1, rows + 1, (int64_t) gridWidth * (span + 1) * (span + 1), [&](int firstRow, int endRow) {
        for (int i = firstRow; i < endRow; ++i)
            for (int j = -1; j <= columns; ++j)
            {
                const int x = m * j + m / 2, y = m * i + m / 2;
                const int32_t k = (i + 1) * gridWidth + (j + 1);
                const float r1 = drawAt(2 * k + 1);
                const float r2 = drawAt(2 * k + 2);
                // Without an edge the anchor lands anywhere in its window.
                int ax = x + truncToInt(r1 * window - window / 2.0f);
                int ay = y + truncToInt(r2 * window - window / 2.0f);

                const int top = std::max(y - half, 0), bottom = std::min(y - half + span, h - 1);
                const int left = std::max(x - half, 0), right = std::min(x - half + span, w - 1);
                if (top <= bottom && left <= right)
                {
                    // Only a pixel stronger than the window's first one moves the anchor. A window
                    // of equal values keeps the random place, and among equal maxima the first in
                    // scan order wins.
                    int best = magnitude[(size_t) top * (size_t) w + (size_t) left];
                    for (int sy = top; sy <= bottom; ++sy)
                    {
                        const uint8_t* row = magnitude.data() + (size_t) sy * (size_t) w;
                        for (int sx = left; sx <= right; ++sx)
                            if (row[sx] > best)
                            {
                                best = row[sx];
                                ax = sx;
                                ay = sy;
                            }
                    }
                }
                anchor(i, j) = SxStrokePoint((float) ax, (float) ay);
            }
    });
    // Two draws for each anchor, as a serial scan would have counted them; the tile draws continue
    // from here.
    params.drawCounter = 2 * (rows + 2) * gridWidth;

    params.tileScale = (float) gap > (float) cellSize / 2.0f ? 0.5f : 1.0f - (float) gap / (float) cellSize;
    auto tileOutline = [&](int i, int j) {
        // The corners go round the tile in order, as the edge walks in scanPolygon and the clip
        // require.
        return std::vector<SxStrokePoint> { anchor(i, j), anchor(i, j + 1), anchor(i + 1, j + 1), anchor(i + 1, j) };
    };
    if (RowBands::threadCount() <= 1)
    {
        // Declared outside both loops because the colour also passes from the end of one row to
        // the start of the next.
        uint32_t colour = 0;
        std::vector<SxStrokePoint> polygon;
        for (int i = -1; i <= rows - 1; ++i)
            for (int j = -1; j <= columns - 1; ++j)
            {
                polygon = tileOutline(i, j);
                paintRealismTile(polygon, true, image, mask, colour, w, h, params);
            }
        return;
    }

    // Tiles as a wavefront. A tile reads and paints only pixels within two
    // cells of its grid position, so it must follow the tiles to its left and
    // the row above up to one column to its right, and nothing further away
    // touches its pixels. Blocks of tiles along a row: block k of a row waits
    // for block k + 1 of the row above. The colour a tile leaves behind passes
    // to the next tile of its row; a row whose first tile averages no pixel
    // takes the colour that the row above ends with, so it waits for that row.
    constexpr int kTilesPerBlock = 4;
    const int tileRows = rows + 1, tileColumns = columns + 1;
    // Rounded up: 13 tile columns make 4 blocks, the last with a single tile.
    const int blocks = (tileColumns + kTilesPerBlock - 1) / kTilesPerBlock;
    std::vector<uint8_t> inherits((size_t) tileRows, 0);
    // Decided before any painting, since the wavefront needs to know its waits in advance. Row 0
    // is left out because it has no row above and starts with colour 0, as in the serial path.
    parallelRows(1, tileRows, (int64_t) m * m * 4, [&](int r0, int r1) {
        std::vector<TilePart> parts;
        for (int r = r0; r < r1; ++r)
        {
            planRealismTile(tileOutline(r - 1, -1), true, image, w, h, params, parts);
            inherits[(size_t) r] = tileSetsOwnColour(parts, std::min(w, image.width), std::min(h, image.height)) ? 0 : 1;
        }
    });
    std::vector<uint32_t> rowColour((size_t) tileRows, 0);
    RowBands::runWavefront(
        tileRows, blocks,
        [&](int r, int k) { return k == 0 && inherits[(size_t) r] != 0 ? blocks - 1 : std::min(k + 1, blocks - 1); },
        [&](int r, int k) {
            // The wait on the last block of the row above makes its colour final by now; r is at
            // least 1, since inherits[0] stays 0.
            if (k == 0 && inherits[(size_t) r] != 0)
                rowColour[(size_t) r] = rowColour[(size_t) r - 1];
            // Local to the block, because blocks of different rows can run at the same time.
            std::vector<TilePart> parts;
            for (int q = k * kTilesPerBlock; q < std::min(tileColumns, (k + 1) * kTilesPerBlock); ++q)
            {
                planRealismTile(tileOutline(r - 1, q - 1), true, image, w, h, params, parts);
                paintTileParts(parts, image, mask, rowColour[(size_t) r], w, h, params);
            }
        });
    // The counter and the calling thread's generator as the last tile's draw left them.
    params.drawCounter += tileRows * tileColumns - 1;
    params.draw();
}
