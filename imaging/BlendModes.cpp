/*
 * Blends a top image onto a base, pixel by pixel, with the alpha in byte 0 and the colours in
 * bytes 1 to 3. Most modes run through threeStage, which blends the channels, mixes the result
 * towards the top where the base is translucent, and lays it over the base with the top's alpha.
 * Modes whose result depends on two bytes alone read it from a table, and runs opaque in both
 * images skip the alpha stages. Lighten, the colour screen and the masked blends have loops of
 * their own that write onto what the output already holds. applyCompositeMode picks a blend by
 * index, with the destination as both base and output.
 */
#include "imaging/BlendModes.h"

#include "core/Helpers.h"
#include "core/PixelMath.h"
#include "core/RectRange.h"
#include "core/RowBands.h"
#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"
#include "imaging/BlurSupport.h"

#include <algorithm>
#include <cstring>

namespace
{
inline int clampTrunc(float v)
{
    // Truncates rather than rounds, so 254.9 gives 254; the limits are tested before the cast,
    // which keeps it within the range of int.
    return v <= 0.0f ? 0 : (v >= 255.0f ? 255 : (int) v);
}

// row(y) for the rows y0..y1 (inclusive) in bands; every pixel is blended from
// the pixels at its own position.
template <typename Row>
void forEachRow(int y0, int y1, int width, Row row)
{
    // The end row is exclusive here, hence y1 + 1. Bands may run side by side, so row must write
    // nothing outside its own row.
    parallelRows(y0, y1 + 1, (int64_t) std::max(width, 1) * 8, [&](int first, int end) {
        for (int y = first; y < end; ++y)
            row(y);
    });
}

inline int channelOf(uint32_t packed, int c)
{
    // Channel 0 is the low byte, the alpha: 0x112233FF gives 255 for c = 0 and 0x33 for c = 1.
    return (int) ((packed >> (8 * c)) & 0xFFu);
}

// ---------------------------------------------------------------------------
// Channel functions z = f(b, t): b the base channel, t the top channel.

inline int darkenChannel(int b, int t)
{
    return minInt(b, t);
}

inline int multiplyChannel(int b, int t)
{
    // The shift divides by 256, not 255, so a white top lowers each non-zero base value by one:
    // 255 x 255 >> 8 = 254.
    return (t * b) >> 8;
}

inline int colorBurnChannel(int b, int t)
{
    // Avoids the division by zero below; a top of 0 gives 0 even on a white base.
    if (t == 0)
        return 0;
    const float bp = (float) b / 255.0f, tp = (float) t / 255.0f;
    // For b = 200 and t = 128 this is 1 - 55/128 = 0.5703, which becomes 145 after scaling and
    // truncation.
    const double v = 1.0 - (1.0 - (double) bp) / (double) tp;
    if (v <= 0.0)
        return 0;
    return minInt((int) (v * 255.0), 255);
}

inline int screenChannel(int b, int t)
{
    // For b = t = 128, 127 x 127 / 255 = 63.25 is taken from 255 and 191.75 truncates to 191.
    return (int) (255.0f - (float) ((255 - t) * (255 - b)) / 255.0f);
}

inline int colorDodgeChannel(int b, int t)
{
    // The divisor is 256 - t, at least 1 for a byte, so no zero test is needed. With t = 128 the
    // base doubles: 100 gives 200, and 200 gives 400, capped at 255.
    return (int) std::min((unsigned) (b * 256) / (unsigned) (256 - t), 255u);
}

// The first operand decides.
inline int overlayChannel(int decides, int other)
{
    // A dark deciding channel multiplies and a light one screens, both doubled. With other = 100,
    // a deciding 64 gives 12800 / 255 = 50, and a deciding 200 gives 255 - 17050 / 255 = 255 - 66
    // = 189.
    if (decides < 128)
        return minInt(floorDiv255(2 * decides * other), 255);
    return maxInt(255 - floorDiv255(2 * (255 - decides) * (255 - other)), 0);
}

inline int softLightChannel(int b, int t)
{
    // Mixes the product p and the screen s, with the base as the weight of s. For b = 100 and t =
    // 200, p = 78 and s = 222, and the rounded parts 47 + 87 give 134.
    const int p = round255(t * b);
    const int s = 255 - round255((255 - b) * (255 - t));
    return round255((255 - b) * p) + round255(s * b);
}

inline int hardLightChannel(int b, int t)
{
    // Overlay with the operands swapped, so the top channel chooses between multiply and screen.
    return overlayChannel(t, b);
}

inline int vividLightChannel(int b, int t)
{
    // Each half of the top range is stretched to 0..254: t = 127 burns with 254, while t = 128
    // dodges with 0, which leaves the base as it is.
    return t < 128 ? colorBurnChannel(b, 2 * t) : colorDodgeChannel(b, 2 * (t - 128));
}

// Linear light also depends on the top alpha a = t_A / 255.
inline int linearLightChannel(int b, int t, float a)
{
    // Takes a dodge and a burn, each scaled by a, and mixes them with the top channel as the
    // weight of the dodge. For b = 100, t = 128 and a = 1 the dodge is 200 and the burn is 100 -
    // 155 x 127 / 255, truncated to 22; the mix of 111.3 gives 111.
    const int dodge = clampTrunc((float) colorDodgeChannel(b, t) * a);
    const int burn = clampTrunc(clampTrunc(((float) b / -255.0f + 1.0f) * -255.0f * ((float) t / -255.0f + 1.0f)
                                           + (float) b)
                                * a);
    const float tf = (float) t / 255.0f;
    return (int) ((float) dodge * tf + (float) burn * (1.0f - tf));
}

// 256 x 256 results of one channel function, built on first use (static
// initialisation of a local is thread-safe).
struct ChannelTable
{
    uint8_t z[256 * 256]; // [b * 256 + t]
};

// Each channel function F gets a table of its own, 64 KB in size. F must return 0..255, since the
// result is stored as a byte.
template <int (*F)(int, int)>
const ChannelTable& channelTable()
{
    static const ChannelTable table = [] {
        ChannelTable t {};
        for (int b = 0; b < 256; ++b)
            for (int top = 0; top < 256; ++top)
                t.z[b * 256 + top] = (uint8_t) F(b, top);
        return t;
    }();
    return table;
}

// ---------------------------------------------------------------------------
// The three stages: channel blend, base-alpha mix, over with the top alpha.

inline void readPixel(const SxImageRgbaBytes& image, int x, int y, uint8_t p[4])
{
    // A position outside the image reads as fully transparent, so threeStage leaves the base
    // unchanged beyond the edge of a smaller top.
    if (x >= 0 && y >= 0 && x < image.width && y < image.height && image.data != nullptr)
        std::memcpy(p, image.data + ((size_t) y * (size_t) image.width + (size_t) x) * 4, 4);
    else
        std::memset(p, 0, 4);
}

// z' = clamp(trunc(z (1 - w) + t w)) with w = 1 - b_A / 255; an opaque base
// keeps z (w = 0 leaves it exact).
inline void baseAlphaMix(int bA, const uint8_t* t, int z[3])
{
    if (bA == 255)
        return;
    const float w = 1.0f - (float) bA / 255.0f;
    const float keep = 1.0f - w;
    // t is read at c + 1 because its byte 0 is the alpha, while z holds colours only. With b_A =
    // 51, w is 0.8, so z = 101 and t = 200 give 20.2 + 160, truncated to 180. At b_A = 0 the top's
    // own colour replaces the blend.
    for (int c = 0; c < 3; ++c)
        z[c] = clampTrunc((float) z[c] * keep + (float) t[c + 1] * w);
}

// Stage four: out = base pixel laid under the blended colour with coverage t_A.
inline void overStage(uint8_t* out, const uint8_t* b, int a, const int z[3])
{
    // Starts from the whole base pixel, alpha included, because the over step works on what out
    // already holds.
    std::memcpy(out, b, 4);
    overWithCoverage(out, a, z[0], z[1], z[2]);
}

// Alpha 255, the low byte of each packed pixel.
VARN_VECTOR_CLONES
void setOpaque(uint8_t* pixels, int n)
{
    for (int i = 0; i < n; ++i)
    {
        uint32_t word;
        // Going through memcpy lets the row start at any address. The low byte is the alpha only
        // where it comes first in memory, as on little-endian machines.
        std::memcpy(&word, pixels + 4 * i, 4);
        word |= 0xFFu;
        std::memcpy(pixels + 4 * i, &word, 4);
    }
}

// True when every pixel of the run has alpha 255 in both rows (whole pixels
// and-ed together, which vectorises; the alpha is the low byte).
VARN_VECTOR_CLONES
bool bothOpaque(const uint8_t* b, const uint8_t* t, int pixels)
{
    // Starting from 0xFF discards the colour bits, so only the alphas count. A single alpha of 254
    // clears the lowest bit and the test fails.
    uint32_t all = 0xFFu;
    for (int i = 0; i < pixels; ++i)
    {
        uint32_t wb, wt;
        std::memcpy(&wb, b + 4 * i, 4);
        std::memcpy(&wt, t + 4 * i, 4);
        all &= wb & wt;
    }
    return all == 0xFFu;
}

// Opaque base under opaque top: stage three keeps z and stage four writes
// (255, z). fill(b, t, out, n) writes the blended colour bytes of n pixels
// (out is the base or the top row itself, or apart from both, so the
// element-wise loops stay vectorised), then every alpha becomes 255.
template <typename Fill>
void opaqueRun(const uint8_t* b, const uint8_t* t, uint8_t* out, int pixels, Fill fill)
{
    // The fill comes first because it may write the alpha bytes too: multiplying 255 by 255 leaves
    // 254 there, which setOpaque then puts right.
    fill(b, t, out, pixels);
    setOpaque(out, pixels);
}

// Walks the rectangle (the whole base when null); blend(b, t, z) gives the
// three blended colour channels of base pixel b and top pixel t, and
// fill(b, t, z, n) the blended bytes of a run of opaque pixels. With
// stretchTop a top of another size is sampled at the scaled position.
template <typename Blend, typename Fill>
void threeStage(SxImageRgbaBytes& out, const SxImageRgbaBytes& base, const SxImageRgbaBytes& top, const float* rect,
                bool stretchTop, Blend blend, Fill fill)
{
    if (base.data == nullptr || out.data == nullptr)
        return;
    // Clipping to the output as well keeps the writes inside out when it is smaller than the base.
    const RectRange r = RectRange::of(rect, base.width, base.height).clippedTo(out.width, out.height);
    const bool scaled = stretchTop && (top.width != base.width || top.height != base.height);
    const float sx = (float) top.width / (float) base.width, sy = (float) top.height / (float) base.height;
    auto blendRow = [&](int y) {
        const uint8_t* baseRow = base.rowPointer(y);
        uint8_t* outRow = out.rowPointer(y);
        // With a top half as high as the base, sy is 0.5 and row 51 reads top row 25; the position
        // is truncated, with no interpolation.
        const int ty = scaled ? (int) ((float) y * sy) : y;
        int x = r.x0;
        if (!scaled && top.data != nullptr && y < top.height && r.x0 < top.width)
        {
            // The part of the row under the top, when both are opaque there.
            const int last = std::min(r.x1, top.width - 1);
            const uint8_t* b = baseRow + 4 * x;
            const uint8_t* t = top.rowPointer(y) + 4 * x;
            // The test covers the whole run, so one translucent pixel in either row sends the
            // entire row through the loop below.
            if (bothOpaque(b, t, last - x + 1))
            {
                opaqueRun(b, t, outRow + 4 * x, last - x + 1, fill);
                // The loop below goes on with the pixels to the right of the top, which read as
                // transparent and take the base.
                x = last + 1;
            }
        }
        for (; x <= r.x1; ++x)
        {
            uint8_t b[4], t[4];
            // Both pixels are copied before anything is written, since out may be the same image
            // as the base or the top.
            std::memcpy(b, baseRow + 4 * x, 4);
            readPixel(top, scaled ? (int) ((float) x * sx) : x, ty, t);
            uint8_t* o = outRow + 4 * x;
            // A transparent top pixel leaves the base, but it must still be copied for an output
            // that is a separate image.
            if (t[0] == 0)
            {
                std::memcpy(o, b, 4);
                continue;
            }
            int z[3];
            blend(b, t, z);
            // The mix has to come before the over step, which uses up z; it needs the base's alpha
            // as it was before blending.
            baseAlphaMix(b[0], t, z);
            overStage(o, b, t[0], z);
        }
    };
    // A stretched top that is also the output is read where rows were
    // written before: that keeps its row order on this thread.
    if (scaled && out.data == top.data)
    {
        for (int y = r.y0; y <= r.y1; ++y)
            blendRow(y);
        return;
    }
    forEachRow(r.y0, r.y1, r.x1 - r.x0 + 1, blendRow);
}

// A blend whose channel function is a 256 x 256 table.
template <const ChannelTable& (*Table)()>
void tableThreeStage(SxImageRgbaBytes& out, const SxImageRgbaBytes& base, const SxImageRgbaBytes& top,
                     const float* rect, bool stretchTop = false)
{
    // Fetched once before the rows start, so a first use builds the table here and not inside the
    // row loop.
    const uint8_t* z = Table().z;
    threeStage(
        out, base, top, rect, stretchTop,
        [z](const uint8_t* b, const uint8_t* t, int out[3]) {
            for (int c = 0; c < 3; ++c)
                out[c] = z[b[c + 1] * 256 + t[c + 1]];
        },
        [z](const uint8_t* b, const uint8_t* t, uint8_t* out, int n) {
            // Byte 0 of each pixel is left unwritten here; opaqueRun sets it afterwards.
            for (int i = 0; i < n; ++i)
                for (int c = 1; c < 4; ++c)
                    out[4 * i + c] = z[b[4 * i + c] * 256 + t[4 * i + c]];
        });
}

template <int (*F)(int, int)>
void tableBlend(SxImageRgbaBytes& out, const SxImageRgbaBytes& base, const SxImageRgbaBytes& top, const float* rect,
                bool stretchTop = false)
{
    tableThreeStage<channelTable<F>>(out, base, top, rect, stretchTop);
}

// Overlay of colour channels with the other's deciding, and the over step
// onto the current out pixel with coverage u (no base-alpha mix).
inline void overlayOver(uint8_t* o, const uint8_t* decides, const uint8_t* other, int u)
{
    const int z[3] = { overlayChannel(decides[1], other[1]), overlayChannel(decides[2], other[2]),
                       overlayChannel(decides[3], other[3]) };
    overWithCoverage(o, u, z[0], z[1], z[2]);
}

inline uint8_t maskValue(const SxImageAlphaByte& mask, int x, int y)
{
    return mask.getPixel(x, y);
}
}

void blendDarken(SxImageRgbaBytes& out, const SxImageRgbaBytes& base, const SxImageRgbaBytes& top)
{
    threeStage(
        out, base, top, nullptr, false,
        [](const uint8_t* b, const uint8_t* t, int z[3]) {
            for (int c = 0; c < 3; ++c)
                z[c] = darkenChannel(b[c + 1], t[c + 1]);
        },
        [](const uint8_t* b, const uint8_t* t, uint8_t* z, int n) {
            // Runs over the alpha bytes as well, to keep the loop plain; the lesser of 255 and 255
            // is still 255.
            for (int i = 0; i < 4 * n; ++i)
                z[i] = b[i] < t[i] ? b[i] : t[i];
        });
}

namespace
{
// (t x b) >> 8 for 4 n bytes.
VARN_VECTOR_CLONES
void multiplyBytes(const uint8_t* b, const uint8_t* t, uint8_t* z, int n)
{
    // Must give the same colours as multiplyChannel, or opaque and translucent rows of one picture
    // would differ.
    for (int i = 0; i < 4 * n; ++i)
        z[i] = (uint8_t) (((unsigned) t[i] * (unsigned) b[i]) >> 8);
}
}

void blendMultiply(SxImageRgbaBytes& out, const SxImageRgbaBytes& base, const SxImageRgbaBytes& top, const float* rect)
{
    threeStage(
        out, base, top, rect, false,
        [](const uint8_t* b, const uint8_t* t, int z[3]) {
            for (int c = 0; c < 3; ++c)
                z[c] = multiplyChannel(b[c + 1], t[c + 1]);
        },
        multiplyBytes);
}

void blendColorBurn(SxImageRgbaBytes& out, const SxImageRgbaBytes& base, const SxImageRgbaBytes& top)
{
    tableBlend<colorBurnChannel>(out, base, top, nullptr);
}

void blendScreen(SxImageRgbaBytes& out, const SxImageRgbaBytes& base, const SxImageRgbaBytes& top)
{
    tableBlend<screenChannel>(out, base, top, nullptr);
}

void blendColorDodge(SxImageRgbaBytes& out, const SxImageRgbaBytes& base, const SxImageRgbaBytes& top)
{
    tableBlend<colorDodgeChannel>(out, base, top, nullptr);
}

void blendOverlay(SxImageRgbaBytes& out, const SxImageRgbaBytes& base, const SxImageRgbaBytes& top, const float* rect)
{
    // The one blend here that stretches its top: a top of another size is scaled to cover the
    // base, where the others leave the base bare beyond the top's edge.
    tableBlend<overlayChannel>(out, base, top, rect, true);
}

void blendSoftLight(SxImageRgbaBytes& out, const SxImageRgbaBytes& base, const SxImageRgbaBytes& top, const float* rect)
{
    tableBlend<softLightChannel>(out, base, top, rect);
}

void blendHardLight(SxImageRgbaBytes& out, const SxImageRgbaBytes& base, const SxImageRgbaBytes& top)
{
    tableBlend<hardLightChannel>(out, base, top, nullptr);
}

void blendVividLight(SxImageRgbaBytes& out, const SxImageRgbaBytes& base, const SxImageRgbaBytes& top)
{
    tableBlend<vividLightChannel>(out, base, top, nullptr);
}

namespace
{
// Linear light under an opaque top (a = 1).
inline int opaqueLinearLightChannel(int b, int t)
{
    // Fixing a at 1 leaves a function of two bytes, which is what a table needs.
    return linearLightChannel(b, t, 1.0f);
}
}

void blendLinearLight(SxImageRgbaBytes& out, const SxImageRgbaBytes& base, const SxImageRgbaBytes& top)
{
    const uint8_t* opaque = channelTable<opaqueLinearLightChannel>().z;
    threeStage(
        out, base, top, nullptr, false,
        [](const uint8_t* b, const uint8_t* t, int z[3]) {
            // A translucent top is computed directly, because its alpha changes the channel result
            // and the table has no index for it.
            const float a = (float) t[0] / 255.0f;
            for (int c = 0; c < 3; ++c)
                z[c] = linearLightChannel(b[c + 1], t[c + 1], a);
        },
        [opaque](const uint8_t* b, const uint8_t* t, uint8_t* z, int n) {
            for (int i = 0; i < n; ++i)
                for (int c = 1; c < 4; ++c)
                    z[4 * i + c] = opaque[b[4 * i + c] * 256 + t[4 * i + c]];
        });
}

void blendLighten(SxImageRgbaBytes& out, const SxImageRgbaBytes& base, const SxImageRgbaBytes& top, float amount)
{
    if (out.data == nullptr)
        return;
    // Walks the output's full size, with no rectangle, and reads missing base or top pixels as
    // zero.
    forEachRow(0, out.height - 1, out.width, [&](int y) {
        for (int x = 0; x < out.width; ++x)
        {
            uint8_t t[4], b[4];
            readPixel(top, x, y, t);
            readPixel(base, x, y, b);
            uint8_t* o = out.rowPointer(y) + 4 * x;
            uint8_t n[4];
            // The output's own alpha is put in, so the mix below blends it with itself instead of
            // with the top's.
            n[0] = o[0];
            // amount scales the top before the comparison: t = 200 at 0.5 counts as 100 and wins
            // over a base of 80. It should lie in 0..1 so that the result fits a byte.
            for (int c = 1; c < 4; ++c)
                n[c] = (uint8_t) maxInt(b[c], (int) ((float) t[c] * amount));
            const float k = (float) t[0] / 255.0f;
            const float keep = 1.0f - k;
            // The mix is with the current output pixel, not the base; the two agree when the
            // caller passes one image as both.
            for (int c = 0; c < 4; ++c)
                o[c] = (uint8_t) clampTrunc((float) o[c] * keep + (float) n[c] * k);
        }
    });
}

void screenWithColor(SxImageRgbaBytes& out, const SxImageRgbaBytes& source, uint32_t colour)
{
    if (source.data == nullptr || out.data == nullptr)
        return;
    const int cA = channelOf(colour, 0);
    const float k = (float) cA / 255.0f, keep = 1.0f - k;
    // Only the area common to both images is written; the rest of a larger output stays as it was.
    const int width = minInt(source.width, out.width), height = minInt(source.height, out.height);
    forEachRow(0, height - 1, width, [&](int y) {
        const uint8_t* s = source.rowPointer(y);
        uint8_t* o = out.rowPointer(y);
        for (int x = 0; x < width; ++x, s += 4, o += 4)
        {
            for (int c = 1; c < 4; ++c)
            {
                // The screen is taken with the source pixel, then mixed into the current output
                // with the colour's alpha as the weight. The source's alpha is not used.
                const int v = (int) (255.0f - (float) ((255 - s[c]) * (255 - channelOf(colour, c))) / 255.0f);
                o[c] = (uint8_t) clampTrunc((float) v * k + (float) o[c] * keep);
            }
            // The alpha is mixed by the same weight as the colours: a colour alpha of 128 over an
            // output alpha of 255 gives 64.25 + 127, truncated to 191.
            o[0] = (uint8_t) clampTrunc((float) cA * k + (float) o[0] * keep);
        }
    });
}

void overlayPixel(uint8_t* pixel, uint32_t a, uint32_t b)
{
    const uint8_t pa[4] = { (uint8_t) channelOf(a, 0), (uint8_t) channelOf(a, 1), (uint8_t) channelOf(a, 2),
                            (uint8_t) channelOf(a, 3) };
    const uint8_t pb[4] = { (uint8_t) channelOf(b, 0), (uint8_t) channelOf(b, 1), (uint8_t) channelOf(b, 2),
                            (uint8_t) channelOf(b, 3) };
    // Coverage is the product of both alphas, truncated: 128 and 128 give 64. The colours of a
    // decide between multiply and screen, and the result goes over what pixel holds.
    const int q = (int) ((float) (pa[0] * pb[0]) / 255.0f);
    overlayOver(pixel, pa, pb, q);
}

void overlayThroughMask(SxImageRgbaBytes& out, const SxImageRgbaBytes& base, const SxImageRgbaBytes& top,
                        const SxImageAlphaByte& mask, const float* rect)
{
    if (base.data == nullptr || out.data == nullptr)
        return;
    const RectRange r = RectRange::of(rect, base.width, base.height).clippedTo(out.width, out.height);
    forEachRow(r.y0, r.y1, r.x1 - r.x0 + 1, [&](int y) {
        for (int x = r.x0; x <= r.x1; ++x)
        {
            uint8_t b[4], t[4];
            readPixel(base, x, y, b);
            readPixel(top, x, y, t);
            // Mask, top and base alpha all limit the coverage: mask 128, top 128 and an opaque
            // base give 64. Nothing is copied from the base, so out must already hold the picture
            // to be drawn on.
            const int u = round255(maskValue(mask, x, y) * round255(t[0] * b[0]));
            overlayOver(out.rowPointer(y) + 4 * x, b, t, u);
        }
    });
}

void overlayColorThroughMask(SxImageRgbaBytes& out, const SxImageRgbaBytes& image, const SxImageAlphaByte& mask,
                             uint32_t colour, const float* rect)
{
    if (image.data == nullptr || out.data == nullptr)
        return;
    const uint8_t c[4] = { (uint8_t) channelOf(colour, 0), (uint8_t) channelOf(colour, 1),
                           (uint8_t) channelOf(colour, 2), (uint8_t) channelOf(colour, 3) };
    const RectRange r = RectRange::of(rect, image.width, image.height).clippedTo(out.width, out.height);
    forEachRow(r.y0, r.y1, r.x1 - r.x0 + 1, [&](int y) {
        for (int x = r.x0; x <= r.x1; ++x)
        {
            uint8_t p[4];
            readPixel(image, x, y, p);
            // Rounds the first product and truncates the second: mask 128 with an opaque colour
            // gives 128, and an image alpha of 200 makes that 100.39, so 100. Changing either step
            // shifts the output bytes.
            const int u = (int) ((float) (round255(maskValue(mask, x, y) * c[0]) * p[0]) / 255.0f);
            overlayOver(out.rowPointer(y) + 4 * x, p, c, u);
        }
    });
}

void multiplyThroughMask(SxImageRgbaBytes& image, const SxImageRgbaBytes& other, const SxImageAlphaByte& mask,
                         float amount)
{
    if (image.data == nullptr)
        return;
    forEachRow(0, image.height - 1, image.width, [&](int y) {
        for (int x = 0; x < image.width; ++x)
        {
            const int m = maskValue(mask, x, y);
            // Where the mask is 0 the pixel keeps its bytes without passing through the float mix.
            if (m == 0)
                continue;
            uint8_t* o = image.rowPointer(y) + 4 * x;
            uint8_t g[4];
            readPixel(other, x, y, g);
            uint8_t n[4];
            n[0] = o[0];
            // Divides by 255 with rounding, unlike multiplyChannel, so a white other pixel leaves
            // the image's value unchanged.
            for (int c = 1; c < 4; ++c)
                n[c] = (uint8_t) round255(g[c] * o[c]);
            // Beyond the edge of other its alpha reads as 0, so q is 0 and the pixel keeps its
            // value.
            const int q = round255(g[0] * m);
            // At full strength w would be 0 and the mix would give n anyway, so it is copied
            // directly.
            if (amount == 1.0f && q == 255)
            {
                std::memcpy(o, n, 4);
                continue;
            }
            // w is the share of the old pixel. With q = 128 and amount 0.5 it is about 0.749, so
            // an old value of 200 and a product of 100 give 174.9, truncated to 174.
            const float w = (float) q / -255.0f * amount + 1.0f;
            const float rest = 1.0f - w;
            for (int c = 0; c < 4; ++c)
                o[c] = (uint8_t) clampTrunc(w * (float) o[c] + rest * (float) n[c]);
        }
    });
}

const char* compositeModeName(int mode)
{
    // The order must match the case numbers in applyCompositeMode, because both are indexed by the
    // same mode.
    static const char* const names[kCompositeModeCount] = { "Normal",     "Darken",      "Multiply",   "Color Burn",
                                                            "Lighten",    "Screen",      "Color Dodge", "Overlay",
                                                            "Soft Light", "Hard Light",  "Vivid Light", "Linear Light" };
    return mode >= 0 && mode < kCompositeModeCount ? names[mode] : nullptr;
}

bool applyCompositeMode(int mode, SxImageRgbaBytes& destination, const SxImageRgbaBytes& layerImage, const float* rect)
{
    // The destination is base and output at once, which works because each pixel is read before it
    // is written. The rectangle limits Normal, Multiply, Overlay and Soft Light; the other modes
    // take no rectangle and cover the whole destination.
    switch (mode)
    {
        case 0: destination.compositeOver(layerImage, rect); return true;
        case 1: blendDarken(destination, destination, layerImage); return true;
        case 2: blendMultiply(destination, destination, layerImage, rect); return true;
        case 3: blendColorBurn(destination, destination, layerImage); return true;
        case 4: blendLighten(destination, destination, layerImage, 1.0f); return true;
        case 5: blendScreen(destination, destination, layerImage); return true;
        case 6: blendColorDodge(destination, destination, layerImage); return true;
        case 7: blendOverlay(destination, destination, layerImage, rect); return true;
        case 8: blendSoftLight(destination, destination, layerImage, rect); return true;
        case 9: blendHardLight(destination, destination, layerImage); return true;
        case 10: blendVividLight(destination, destination, layerImage); return true;
        case 11: blendLinearLight(destination, destination, layerImage); return true;
        // An unknown mode leaves the destination untouched, and the return value tells the caller
        // so.
        default: return false;
    }
}
