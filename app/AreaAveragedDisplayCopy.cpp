/*
 * Shrinks an image for display by area averaging and caches the result. imageFor decides between
 * the original, the cached copy and a remake. sourceChanged collects the edited area, which the
 * next imageFor call turns into copy pixels through touchedBy and hands to averageInto. The
 * averaging weights come from footprints, computed once per axis, since a pixel's share of an area
 * is its column share times its row share.
 */
#include "app/AreaAveragedDisplayCopy.h"

#include "core/RowBands.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// The source pixels one copy pixel covers along an axis, with their shares.
struct Footprint
{
    // Index of the first source pixel; shares[k] belongs to pixel first + k, and the shares add up
    // to 1 apart from rounding.
    int first = 0;
    std::vector<float> shares;
};

// For each of copyLength pixels: the source pixels of [i, i + 1) x scale.
std::vector<Footprint> footprints(int sourceLength, int copyLength)
{
    // With 5 source and 2 copy pixels the scale is 2.5. Copy pixel 0 covers [0, 2.5) with shares
    // 0.4, 0.4, 0.2; copy pixel 1 starts at source pixel 2 with shares 0.2, 0.4, 0.4.
    const double scale = (double) sourceLength / (double) copyLength;
    std::vector<Footprint> result((size_t) copyLength);
    for (int i = 0; i < copyLength; ++i)
    {
        const double begin = (double) i * scale, end = std::min((double) (i + 1) * scale, (double) sourceLength);
        auto& f = result[(size_t) i];
        f.first = (int) std::floor(begin);
        // The limit keeps rounding in the scale from reaching past the last source pixel.
        const int last = std::min(sourceLength, (int) std::ceil(end)) - 1;
        for (int j = f.first; j <= last; ++j)
        {
            const double covered = std::min(end, (double) (j + 1)) - std::max(begin, (double) j);
            f.shares.push_back((float) (covered / (end - begin)));
        }
    }
    return result;
}

// The copy pixels whose footprints touch [first, end) of the source.
juce::Range<int> touchedBy(int first, int end, int sourceLength, int copyLength)
{
    // With 10 source and 4 copy pixels the scale is 2.5, and a change in [2, 3) gives lo 0 and hi
    // 2, because source pixel 2 is split between copy pixels 0 and 1. An end exactly on a boundary
    // includes one extra pixel, which costs a little work but no accuracy.
    const double scale = (double) sourceLength / (double) copyLength;
    const int lo = std::max(0, (int) std::floor((double) first / scale));
    const int hi = std::min(copyLength, (int) std::floor((double) end / scale) + 1);
    return { lo, std::max(lo, hi) };
}
}

void AreaAveragedDisplayCopy::averageInto(const juce::Image& source, juce::Image& copy, juce::Rectangle<int> area)
{
    // Clipping comes first because the area's coordinates index the rows and columns tables
    // directly.
    area = area.getIntersection(copy.getBounds());
    if (area.isEmpty())
        return;
    const auto columns = footprints(source.getWidth(), copy.getWidth());
    const auto rows = footprints(source.getHeight(), copy.getHeight());
    const juce::Image::BitmapData in(source, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData out(copy, juce::Image::BitmapData::readWrite);
    const int x0 = area.getX(), x1 = area.getRight();
    const int64_t workPerRow = (int64_t) area.getWidth() * 64;

    // Each call has its own sums and writes just its own rows, so bands can run side by side over
    // the shared tables.
    parallelRows(area.getY(), area.getBottom(), workPerRow, [&](int firstRow, int endRow) {
        std::vector<float> sums((size_t) (x1 - x0) * 4);
        for (int y = firstRow; y < endRow; ++y)
        {
            std::fill(sums.begin(), sums.end(), 0.0f);
            const auto& down = rows[(size_t) y];
            for (size_t r = 0; r < down.shares.size(); ++r)
            {
                const juce::uint8* line = in.getLinePointer(down.first + (int) r);
                const float rowShare = down.shares[r];
                for (int x = x0; x < x1; ++x)
                {
                    const auto& across = columns[(size_t) x];
                    float b = 0, g = 0, red = 0, a = 0;
                    // The step of 4 bytes, with alpha last, relies on ARGB images; average
                    // converts its source and imageFor turns other formats away.
                    const juce::uint8* p = line + (size_t) across.first * 4;
                    for (float share : across.shares)
                    {
                        b += share * (float) p[0];
                        g += share * (float) p[1];
                        red += share * (float) p[2];
                        a += share * (float) p[3];
                        p += 4;
                    }
                    float* s = &sums[(size_t) (x - x0) * 4];
                    s[0] += rowShare * b;
                    s[1] += rowShare * g;
                    s[2] += rowShare * red;
                    s[3] += rowShare * a;
                }
            }
            juce::uint8* target = out.getLinePointer(y) + (size_t) x0 * 4;
            for (size_t i = 0; i < sums.size(); i += 4)
            {
                // Alpha is rounded first because it is the upper limit for the three colours.
                const auto alpha = (juce::uint8) juce::jlimit(0, 255, (int) std::lround(sums[i + 3]));
                for (size_t c = 0; c < 3; ++c) // premultiplied: a colour never exceeds its alpha
                    target[i + c] = (juce::uint8) juce::jlimit(0, (int) alpha, (int) std::lround(sums[i + c]));
                target[i + 3] = alpha;
            }
        }
    });
}

juce::Image AreaAveragedDisplayCopy::average(const juce::Image& source, int width, int height)
{
    // The new image is left uncleared, as averageInto writes every pixel of it.
    juce::Image copy(juce::Image::ARGB, width, height, false);
    averageInto(source.convertedToFormat(juce::Image::ARGB), copy, copy.getBounds());
    return copy;
}

const juce::Image& AreaAveragedDisplayCopy::imageFor(const juce::Image& image, int width, int height)
{
    if (! image.isValid() || width <= 0 || height <= 0 || width >= image.getWidth() || height >= image.getHeight()
        || image.getFormat() != juce::Image::ARGB)
        return image;
    // An edit in place keeps the same pixel data object, so this test cannot notice it; such edits
    // must be announced through sourceChanged.
    if (source.getPixelData() != image.getPixelData() || copy.getWidth() != width || copy.getHeight() != height)
    {
        source = image;
        copy = average(image, width, height);
        changed = {};
    }
    else if (! changed.isEmpty())
    {
        const auto across = touchedBy(changed.getX(), changed.getRight(), image.getWidth(), width);
        const auto down = touchedBy(changed.getY(), changed.getBottom(), image.getHeight(), height);
        averageInto(image, copy, { across.getStart(), down.getStart(), across.getLength(), down.getLength() });
        changed = {};
    }
    return copy;
}

void AreaAveragedDisplayCopy::sourceChanged(juce::Rectangle<int> area)
{
    // Without a copy there is nothing to patch, since the first one is made from the whole image.
    // Several edits grow into one bounding rectangle.
    if (copy.isValid() && ! area.isEmpty())
        changed = changed.isEmpty() ? area : changed.getUnion(area);
}

void AreaAveragedDisplayCopy::reset()
{
    source = {};
    copy = {};
    changed = {};
}
