#include "imaging/PainterlyStrokes.h"

#include "core/Geometry.h"
#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"
#include "imaging/Brushes.h"
#include "imaging/MaskTracing.h"
#include "imaging/RandomNumbers.h"
#include "imaging/SxBezierCurve.h"
#include "imaging/SxOilBrush.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <mutex>

namespace
{
constexpr double kTwoPi = 6.283185307179586;

int roundHalfAway(double v)
{
    return (int) (v < 0.0 ? v - 0.5 : v + 0.5);
}

uint8_t limitByte(int v)
{
    return (uint8_t) std::clamp(v, 0, 255);
}

OilBlendTables* buildTables()
{
    auto* t = new OilBlendTables();
    for (int k = 0; k < 256; ++k)
        for (int l = 0; l < 256; ++l)
        {
            t->multiply[k][l] = limitByte(roundHalfAway((double) (((float) l / 255.0f) * (float) k)));
            t->divide[k][l] = l == 0 ? (uint8_t) 255 : limitByte(roundHalfAway(((double) k / (double) l) * 255.0));
            t->cover[k][l] = limitByte((int) ((float) l * (float) (255 - k) / 255.0f + (float) k));
        }
    return t;
}

// The pixel under the middle point of a polyline, clamped into the image.
uint32_t middleColour(const SxImageRgbaBytes& image, const std::vector<SxStrokePoint>& points)
{
    const size_t mid = (size_t) (0.5f * (float) points.size());
    const SxStrokePoint& p = points[mid];
    const int x = std::clamp(truncToInt(p.x), 0, std::max(image.width - 1, 0));
    const int y = std::clamp(truncToInt(p.y), 0, std::max(image.height - 1, 0));
    return image.getPixel(x, y);
}
}

const OilBlendTables& oilBlendTables()
{
    static std::once_flag once;
    static std::unique_ptr<OilBlendTables> tables;
    std::call_once(once, [] { tables.reset(buildTables()); });
    return *tables;
}

void blendOilPixel(const uint8_t* source, uint8_t* destination, int coverage)
{
    const OilBlendTables& t = oilBlendTables();
    const int c = std::clamp(coverage, 0, 255);
    const int alpha = t.cover[destination[0]][c];
    if (alpha == 0)
        return;
    destination[0] = (uint8_t) alpha;
    const int q = t.divide[c][alpha];
    const int e = t.divide[std::max(alpha - c, 0)][alpha];
    const int r = q + e >= 257 ? e : 255 - q;
    for (int ch = 1; ch < 4; ++ch)
        destination[ch] = (uint8_t) ((t.multiply[source[ch]][q] + t.multiply[destination[ch]][r]) & 255);
}

void curveToStrokes(const SxBezierCurve& curve, std::vector<std::vector<SxStrokePoint>>& polylines, float maxLength,
                    int samplesPerSegment)
{
    if (curve.points.empty() || (curve.points.size() == 1 && !curve.closed))
        return;

    std::vector<SxStrokePoint> samples;
    sampleBezierCurve(curve, samples, samplesPerSegment);
    if (samples.empty())
        return;

    SxStrokePoint previous = samples.front();
    std::vector<SxStrokePoint> current;
    float run = 0.0f;
    for (const SxStrokePoint& p : samples)
    {
        current.push_back(p);
        run += pointDistance(previous, p);
        if (run > maxLength)
        {
            polylines.push_back(current);
            current.assign(1, p);
            run = 0.0f;
        }
        previous = p;
    }
}

void traceStrokesFromMask(const SxImageRgbaBytes& image, const SxImageAlphaByte& mask, int lo, int hi,
                          std::vector<SxStroke>& strokes)
{
    std::vector<SxBezierCurve> curves;
    traceMaskToCurves(curves, mask, 20, 5, lo, hi, 1.0f);

    std::vector<std::vector<SxStrokePoint>> polylines;
    for (const auto& curve : curves)
        curveToStrokes(curve, polylines, 20.0f, 5);

    for (const auto& polyline : polylines)
        strokes.emplace_back(polyline, middleColour(image, polyline), 1.0f);
}

void colorStrokesFromImage(const SxImageRgbaBytes& image, std::vector<SxStroke>& strokes)
{
    for (auto& stroke : strokes)
        if (!stroke.mLine.empty())
            stroke.mColor = middleColour(image, stroke.mLine);
}

void shuffleStrokes(std::vector<SxStroke>& strokes, int seed)
{
    seedToolkitRandom(seed);
    const size_t n = strokes.size();
    if (n < 2)
        return;
    for (size_t i = 0; i + 1 < n; ++i)
    {
        const float r = toolkitRandomFloat();
        const size_t j = (size_t) std::max(truncToInt(r * (float) n - 1.0f), 0);
        if (j != i)
            std::swap(strokes[i], strokes[j]);
    }
}

int oilDabTableIndex(float angle)
{
    const double degrees = (double) angle / kTwoPi * 360.0;
    int d = (degrees > -2147483648.0 && degrees < 2147483648.0) ? (int) degrees : INT_MIN;
    if (d < 0)
        d += 360;
    if (d >= 360)
        d -= 360;
    return std::clamp(d, 0, 359);
}

void stampOilDab(SxImageRgbaBytes& image, SxImageRgbaBytes& tile, const SxStrokePoint& point, float alpha,
                 float angle, float mix, SxOilBrush& brush, const std::vector<SxImageAlphaByte*>* table)
{
    const SxImageAlphaByte* dab = nullptr;
    if (table != nullptr && table->size() == 360)
        dab = (*table)[(size_t) oilDabTableIndex(angle)];
    else
        brush.scaledDab(1.0f, angle);
    const int w = dab != nullptr ? dab->width : (brush.scaledCopy != nullptr ? brush.scaledCopy->width : 0);
    const int h = dab != nullptr ? dab->height : (brush.scaledCopy != nullptr ? brush.scaledCopy->height : 0);
    if (w <= 0 || h <= 0 || image.data == nullptr || tile.data == nullptr)
        return;

    oilBlendTables();
    const DabFootprint f = dabFootprint(point, w, h, brush.size, image.width, image.height);
    const int pickUp = truncToInt(mix * 255.0f);
    const int layDown = truncToInt(alpha * 255.0f);

    for (int i = f.firstRow; i <= f.lastRow; ++i)
    {
        uint8_t* row = image.rowPointer(i);
        const int dabRow = i - f.y0;
        for (int k = f.firstColumn; k <= f.lastColumn; ++k)
        {
            const int dabColumn = k - f.x0;
            if (!f.usesDabPixel(dabColumn, dabRow))
                continue;
            const int m = dab != nullptr ? dab->getPixel(dabColumn, dabRow)
                                         : brush.dabValueAt((float) dabColumn, (float) dabRow);
            if (m == 0 || dabColumn >= tile.width || dabRow >= tile.height)
                continue;

            uint8_t* canvas = row + 4 * k;
            uint8_t* paint = tile.rowPointer(dabRow) + 4 * dabColumn;

            const int imageAlpha = canvas[0];
            if (pickUp != 0 && imageAlpha != 0 && pickUp * imageAlpha >= 256)
            {
                const int c = (pickUp * imageAlpha) >> 8;
                if (c == 255)
                    std::copy(canvas, canvas + 4, paint);
                else
                    blendOilPixel(canvas, paint, c);
            }

            const int tileAlpha = paint[0];
            if (layDown != 0 && tileAlpha != 0 && (int64_t) layDown * tileAlpha * m >= 65536)
            {
                const int c = (int) (((int64_t) layDown * tileAlpha * m) >> 16);
                if (c == 255)
                    std::copy(paint, paint + 4, canvas);
                else
                    blendOilPixel(paint, canvas, c);
            }
        }
    }
}

void paintOilStrokes(SxImageRgbaBytes& image, std::vector<SxStroke>& strokes, SxOilBrush& brush, int seed,
                     bool resample, float opacityScale, float mix)
{
    const int n = std::max(truncToInt(std::ceil(brush.size)), 1);

    std::vector<std::unique_ptr<SxImageAlphaByte>> owned;
    std::vector<SxImageAlphaByte*> table;
    owned.reserve(360);
    table.reserve(360);
    for (int a = 0; a < 360; ++a)
    {
        auto entry = std::make_unique<SxImageAlphaByte>(n, n);
        const float angle = (float) ((double) ((float) a / 360.0f) * kTwoPi);
        brush.scaledDab(1.0f, angle);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x)
                entry->setPixel(brush.dabValueAt((float) x, (float) y), x, y);
        brush.clearScaledCopy();
        table.push_back(entry.get());
        owned.push_back(std::move(entry));
    }

    if (resample)
    {
        const float size = brush.size;
        const float step = std::max(((16.0f - (size - 3.0f)) * -0.0625f + 1.0f) * 4.5f, 0.25f) * 0.3f;
        for (auto& stroke : strokes)
            if (!stroke.mLine.empty())
            {
                std::vector<SxStrokePoint> copy = stroke.mLine;
                stroke.mLine = resampleStroke(copy, step);
            }
    }

    const int tileSize = std::max(truncToInt(brush.size + 1.0f), 1);
    SxImageRgbaBytes tile(tileSize, tileSize);

    for (size_t i = 0; i < strokes.size(); ++i)
    {
        const double step = (double) (2.0f * positionRandomFloat((int) i, seed) - 1.0f) * 0.0775;
        const SxStroke& stroke = strokes[i];
        if (stroke.mLine.empty())
            continue;
        float alpha = stroke.mOpacity * opacityScale;
        tile.fill(stroke.mColor);
        if (stroke.mLine.size() < 6)
            continue;
        alpha *= 0.6f;

        const SxStrokePoint& p0 = stroke.mLine[0];
        const SxStrokePoint& p1 = stroke.mLine[1];
        SxStrokePoint previous(2.0f * p0.x - p1.x, 2.0f * p0.y - p1.y);
        double offset = step;
        for (const SxStrokePoint& p : stroke.mLine)
        {
            const float angle = (float) ((double) std::atan2(p.x - previous.x, p.y - previous.y) + offset);
            stampOilDab(image, tile, p, alpha, angle, mix, brush, &table);
            offset += step;
            previous = p;
        }
    }
}
