/*
 * Small shared utilities: a cached processor count, two log stopwatches, inclusive rectangle
 * arithmetic and the resampling of RGBA images into byte masks. The count and the stopwatch starts
 * are process-wide atomics, so a stopwatch line only means something after the matching start
 * call. Both resamplers first look for rectangles of equal whole-pixel size and copy those
 * directly. Otherwise they clip the destination to the mask and map each destination pixel back
 * into the source rectangle. Neither one resizes the mask, so it must already have its buffer,
 * whereas copyGrayFromRgba allocates it.
 */
#include "core/Helpers.h"

#include "core/RowBands.h"
#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"

#include <atomic>
#include <cstdio>
#include <vector>

namespace
{
// -1 means not asked yet.
std::atomic<int> cachedCpuCount { -1 };
std::atomic<int64_t> stopwatchA { 0 };
std::atomic<int64_t> stopwatchB { 0 };

int64_t nowMilliseconds()
{
    return juce::Time::currentTimeMillis();
}
}

// Two threads may both find -1 and both ask the system. That costs a repeated query but no lock,
// since either one stores a usable count.
int getCpuCount()
{
    int count = cachedCpuCount.load();
    if (count < 0)
    {
        count = juce::SystemStats::getNumCpus();
        cachedCpuCount.store(count);
    }
    return count;
}

// Restarts stopwatch A, which tocLog reads; tic2 and toc2Log share B in the same way, so the two
// can overlap. As the starts are global, a second tic from anywhere moves the start of a
// measurement already running.
int64_t tic()
{
    const int64_t now = nowMilliseconds();
    stopwatchA.store(now);
    return now;
}

void tic2()
{
    stopwatchB.store(nowMilliseconds());
}

void toc()
{
    (void) nowMilliseconds();
}

juce::String formatElapsedLine(double seconds, const juce::String& label)
{
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), "Total: %f ", seconds);
    return juce::String(buffer) + label;
}

// Reading does not reset the stopwatch, so successive calls log growing totals since the last tic.
// Before any tic the start is 0 and the result is the time since the epoch.
void tocLog(const juce::String& label)
{
    const double elapsed = (double) (nowMilliseconds() - stopwatchA.load()) / 1000.0;
    juce::Logger::writeToLog(formatElapsedLine(elapsed, label));
}

void toc2Log(const juce::String& label)
{
    const double elapsed = (double) (nowMilliseconds() - stopwatchB.load()) / 1000.0;
    juce::Logger::writeToLog(formatElapsedLine(elapsed, label));
}

juce::String stripLengthDigits(const juce::String& typeName)
{
    const int n = typeName.length();
    if (n == 0)
        return {};
    // The digit count follows from the total length, because the prefix states the length of the
    // rest. Up to 9 letters plus 1 digit make at most 10 characters, and up to 99 letters plus 2
    // digits at most 101. "10Watercolor" has 12 characters, so 2 are dropped.
    const int k = n <= 10 ? 1 : (n <= 101 ? 2 : 3);
    return typeName.substring(k);
}

bool detectSubjectMask(SxImageRgbaBytes*, SxImageAlphaByte*, const juce::String&)
{
    return false;
}

void setEmptyRect(float* rect)
{
    for (int i = 0; i < 4; ++i)
        rect[i] = kEmptyRect[i];
}

namespace
{
// Exact float comparison works here because the empty value is written from the same constants. A
// rectangle that differs in even one field counts as a real one.
bool isEmptyValue(const float* rect)
{
    return rect[0] == kEmptyRect[0] && rect[1] == kEmptyRect[1] && rect[2] == kEmptyRect[2]
           && rect[3] == kEmptyRect[3];
}

void copyRect(float* rect, const float* source)
{
    for (int i = 0; i < 4; ++i)
        rect[i] = source[i];
}
}

// The bounds must be ordered. A rectangle wholly outside collapses onto the nearest edge instead
// of becoming empty: x from 120 to 150 in bounds 0 to 99 turns into 99 to 99, which is still one
// column wide as the ends are inclusive.
void clipRectToBounds(float* rect, const float* bounds)
{
    const bool isZero = rect[0] == 0.0f && rect[1] == 0.0f && rect[2] == 0.0f && rect[3] == 0.0f;
    if (isEmptyValue(rect) || isZero)
    {
        copyRect(rect, bounds);
        return;
    }
    rect[0] = juce::jmin(juce::jmax(rect[0], bounds[0]), bounds[2]);
    rect[2] = juce::jmax(juce::jmin(rect[2], bounds[2]), bounds[0]);
    rect[1] = juce::jmin(juce::jmax(rect[1], bounds[1]), bounds[3]);
    rect[3] = juce::jmax(juce::jmin(rect[3], bounds[3]), bounds[1]);
}

// The empty value needs its own branch only when it is in rect. As other it loses each min and max
// by itself, as long as the coordinates of rect stay within -50000 to 50000.
void unionRect(float* rect, const float* other)
{
    if (isEmptyValue(rect))
    {
        copyRect(rect, other);
        return;
    }
    rect[0] = juce::jmin(other[0], rect[0]);
    rect[2] = juce::jmax(other[2], rect[2]);
    rect[1] = juce::jmin(other[1], rect[1]);
    rect[3] = juce::jmax(other[3], rect[3]);
}

void copyGrayFromRgba(SxImageAlphaByte& destination, const SxImageRgbaBytes& source)
{
    // The mask takes the new size even when the source has no pixels, in which case no grey values
    // are written.
    destination.reallocate(source.width, source.height);
    if (source.data == nullptr)
        return;
    const uint8_t* src = source.data;
    uint8_t* dst = destination.data;
    // Each span writes only its own mask bytes and reads the source, so spans need no locking.
    // Byte 4 * i is alpha and is skipped; the sum is divided as an integer, so 10, 20, 31 gives 61
    // / 3 = 20.
    parallelSpans(destination.byteCount(), [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i)
            dst[i] = (uint8_t) (((int) src[4 * i + 1] + (int) src[4 * i + 2] + (int) src[4 * i + 3]) / 3);
    });
}

namespace
{
// R + G + B of a packed pixel (alpha in the low byte); 0 outside the image.
int channelSum(const SxImageRgbaBytes& image, int x, int y)
{
    const uint32_t p = image.getPixel(x, y);
    return (int) ((p >> 8) & 0xff) + (int) ((p >> 16) & 0xff) + (int) (p >> 24);
}

// The largest sum, 765, gives 255, so the narrowing to a byte cannot wrap.
uint8_t greyOf(const SxImageRgbaBytes& image, int x, int y)
{
    return (uint8_t) (int) ((double) channelSum(image, x, y) / 3.0);
}

// Offsets are counted from the unclipped corners, so source and destination stay aligned when part
// of the destination lies off the mask. Mask coordinates are tested before writing, while source
// coordinates outside the image read as 0.
void copySameSize(SxImageAlphaByte& mask, const SxImageRgbaBytes& image, const float* src, const float* dst)
{
    const int spanX = (int) (dst[2] - dst[0]);
    const int spanY = (int) (dst[3] - dst[1]);
    const int sx0 = (int) src[0], sy0 = (int) src[1];
    const int dx0 = (int) dst[0], dy0 = (int) dst[1];
    // The span is the difference of inclusive ends, hence <=: 10 to 19 gives a span of 9 and ten
    // rows.
    for (int dy = 0; dy <= spanY; ++dy)
    {
        const int y = dy0 + dy;
        if (y < 0 || y >= mask.height)
            continue;
        uint8_t* row = mask.rowPointer(y);
        for (int dx = 0; dx <= spanX; ++dx)
        {
            const int x = dx0 + dx;
            if (x >= 0 && x < mask.width)
                row[x] = greyOf(image, sx0 + dx, sy0 + dy);
        }
    }
}

// The source span of destination index i along one axis of the area mode: from
// the first whole source index to an end (exclusive, at most limit).
struct AreaSpan
{
    int first;
    float end;
};

// Maps the destination cells i and i + 1 to source positions a and b. With source 0 to 100 and
// destination 0 to 10, i = 3 covers 30 up to but not including 40. When enlarging, source 0 to 10
// onto 0 to 40 gives i = 5 the range 1.25 to 1.5, which still takes source index 1.
AreaSpan areaSpan(float source0, float source1, float dest0, float dest1, int i, int limit)
{
    const float length = source1 - source0, destLength = dest1 - dest0;
    const float a = source0 + length * ((float) i - dest0) / destLength;
    const float b = source0 + length * ((float) (i + 1) - dest0) / destLength;
    // A source range of no length would give b = a, so one whole pixel is used instead. The cap at
    // limit stops the loops at the far image edge.
    return { (int) a, juce::jmin(b > a ? b : a + 1.0f, (float) limit) };
}

// Every source pixel in the span has equal weight, with no partial weights at fractional ends. The
// row and column ranges must already be clipped to the mask, since the row is indexed directly.
void areaAverage(SxImageAlphaByte& mask, const SxImageRgbaBytes& image, const float* src, const float* dst, int row0,
                 int row1, int col0, int col1)
{
    for (int i = row0; i <= row1; ++i)
    {
        const AreaSpan rows = areaSpan(src[1], src[3], dst[1], dst[3], i, image.height);
        // A row whose span starts at or past the bottom of the image leaves the mask row as it
        // was, whereas a column past the right edge writes 0 below.
        if (rows.end <= (float) rows.first)
            continue;
        uint8_t* row = mask.rowPointer(i);
        for (int j = col0; j <= col1; ++j)
        {
            const AreaSpan columns = areaSpan(src[0], src[2], dst[0], dst[2], j, image.width);
            if (columns.end <= (float) columns.first)
            {
                row[j] = 0;
                continue;
            }
            float sum = 0.0f;
            int count = 0;
            for (int k = rows.first; (float) k < rows.end; ++k)
                for (int l = columns.first; (float) l < columns.end; ++l)
                {
                    sum += (float) channelSum(image, l, k) / 3.0f;
                    ++count;
                }
            // Both spans have been checked as non-empty, so count is at least 1.
            row[j] = (uint8_t) (int) (sum / (float) count);
        }
    }
}
}

void resampleRgbaToAlphaImage(SxImageAlphaByte& mask, const SxImageRgbaBytes& image, const float* src,
                              const float* dst, unsigned int mode)
{
    if (mask.data == nullptr)
        return;
    if ((int) (src[2] - src[0]) == (int) (dst[2] - dst[0]) && (int) (src[3] - src[1]) == (int) (dst[3] - dst[1]))
    {
        copySameSize(mask, image, src, dst);
        return;
    }

    // Clipping limits only which pixels are written. The mapping below still uses the unclipped
    // dst, so a partly hidden rectangle keeps its scale and position.
    const int row0 = juce::jmax((int) dst[1], 0);
    const int row1 = juce::jmin((int) dst[3], mask.height - 1);
    const int col0 = juce::jmax((int) dst[0], 0);
    const int col1 = juce::jmin((int) dst[2], mask.width - 1);
    if (row1 < row0 || col1 < col0)
        return;
    // At least 1, so a destination less than one pixel across does not divide by zero.
    const int hi = juce::jmax((int) (dst[3] - dst[1]), 1);
    const int wi = juce::jmax((int) (dst[2] - dst[0]), 1);
    const float sw = src[2] - src[0];
    const float sh = src[3] - src[1];

    // Only the widths decide: a wider destination is interpolated, an equal or narrower one
    // averaged. This must come before the range check, which would reject 4.
    if (mode == 4)
        mode = dst[2] - dst[0] > src[2] - src[0] ? 1u : 3u;
    if (mode > 3)
        return;
    if (mode == 3)
    {
        areaAverage(mask, image, src, dst, row0, row1, col0, col1);
        return;
    }

    const float inverseW = 1.0f / (float) wi;
    const float inverseH = 1.0f / (float) hi;
    for (int i = row0; i <= row1; ++i)
    {
        uint8_t* row = mask.rowPointer(i);
        for (int j = col0; j <= col1; ++j)
        {
            if (mode == 0)
            {
                // The position is truncated, not rounded, so 2.9 reads source index 2.
                const int y = (int) (sh * ((float) i - dst[1]) / (float) hi + src[1]);
                const int x = (int) (sw * ((float) j - dst[0]) / (float) wi + src[0]);
                row[j] = greyOf(image, x, y);
                continue;
            }
            const float x = sw * ((float) j - dst[0]) * inverseW + src[0];
            const float y = sh * ((float) i - dst[1]) * inverseH + src[1];
            const uint32_t p = image.samplePixel((int) mode, x, y);
            const int sum = (int) ((p >> 8) & 0xff) + (int) ((p >> 16) & 0xff) + (int) (p >> 24);
            row[j] = mode == 1 ? (uint8_t) (int) ((float) sum / 3.0f) : (uint8_t) (int) ((double) sum / 3.0);
        }
    }
}

void resampleRgbaAlphaToAlphaImage(SxImageAlphaByte& mask, const SxImageRgbaBytes& image, const float* src,
                                   const float* dst, unsigned int mode)
{
    if (mask.data == nullptr)
        return;
    if ((int) (src[2] - src[0]) == (int) (dst[2] - dst[0]) && (int) (src[3] - src[1]) == (int) (dst[3] - dst[1]))
    {
        const int x0 = juce::jmax(0, (int) dst[0]), y0 = juce::jmax(0, (int) dst[1]);
        const int x1 = juce::jmin(mask.width - 1, (int) dst[2]), y1 = juce::jmin(mask.height - 1, (int) dst[3]);
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                mask.setPixel((uint8_t) (image.getPixel(x, y) & 0xFFu), x, y);
        return;
    }
    if (mode > 2)
        return;
    const int row0 = juce::jmax((int) dst[1], 0);
    const int row1 = juce::jmin((int) dst[3], mask.height - 1);
    const int col0 = juce::jmax((int) dst[0], 0);
    const int col1 = juce::jmin((int) dst[2], mask.width - 1);
    if (row1 < row0 || col1 < col0)
        return;
    // Kept at 1 or more because columnAt and rowAt divide by these.
    const float wi = (float) juce::jmax((int) (dst[2] - dst[0]), 1);
    const float hi = (float) juce::jmax((int) (dst[3] - dst[1]), 1);
    const auto columnAt = [&](int j) { return src[0] + (src[2] - src[0]) * ((float) j - dst[0]) / wi; };
    const auto rowAt = [&](int i) { return src[1] + (src[3] - src[1]) * ((float) i - dst[1]) / hi; };
    // The faster path below reads image rows directly and clamps to size - 1, so it needs a buffer
    // and positive sides. Other cases go pixel by pixel through samplePixel.
    if (mode != 1 || image.data == nullptr || image.width <= 0 || image.height <= 0)
    {
        for (int i = row0; i <= row1; ++i)
        {
            uint8_t* row = mask.rowPointer(i);
            const float y = rowAt(i);
            for (int j = col0; j <= col1; ++j)
                row[j] = (uint8_t) (image.samplePixel((int) mode, columnAt(j), y) & 0xFFu);
        }
        return;
    }
    // Bilinear alpha as samplePixel type 1 blends it, with the column taps
    // worked out once.
    struct Tap
    {
        int i0, i1;
        float f, g;
    };
    // Clamps the position to the image, then splits it into two neighbours and their weights.
    // Position 2.25 gives indices 2 and 3 with weights 0.75 and 0.25. On the last index both
    // neighbours are the same pixel, so nothing past the edge is read.
    const auto tapAt = [](float position, int size) {
        if (position < 0.0f)
            position = 0.0f;
        if (position > (float) (size - 1))
            position = (float) (size - 1);
        const int i0 = (int) position;
        const float f = position - (float) i0;
        return Tap { i0, i0 == size - 1 ? i0 : i0 + 1, f, 1.0f - f };
    };
    std::vector<Tap> columns((size_t) (col1 - col0 + 1));
    for (int j = col0; j <= col1; ++j)
        columns[(size_t) (j - col0)] = tapAt(columnAt(j), image.width);
    const auto clampByte = [](int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); };
    // The column taps are shared read-only and each band writes only its own mask rows.
    parallelRows(row0, row1 + 1, (int64_t) columns.size() * 4, [&](int firstRow, int endRow) {
        for (int i = firstRow; i < endRow; ++i)
        {
            const Tap ty = tapAt(rowAt(i), image.height);
            const uint8_t* top = image.rowPointer(ty.i0);
            const uint8_t* bottom = image.rowPointer(ty.i1);
            uint8_t* out = mask.rowPointer(i) + col0;
            for (size_t k = 0; k < columns.size(); ++k)
            {
                const Tap& tx = columns[k];
                // Offset 4 * i is the alpha byte. Each row pair is blended across and truncated,
                // then the two results are blended down and truncated again: 100 and 200 at 0.25
                // give 125, and with 0 below at 0.5 the result is 62.
                const int a = clampByte((int) ((float) top[4 * tx.i0] * tx.g + (float) top[4 * tx.i1] * tx.f));
                const int b = clampByte((int) ((float) bottom[4 * tx.i0] * tx.g + (float) bottom[4 * tx.i1] * tx.f));
                out[k] = (uint8_t) clampByte((int) ((float) a * ty.g + (float) b * ty.f));
            }
        }
    });
}
