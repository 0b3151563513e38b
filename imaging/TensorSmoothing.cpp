/*
 * Smooths images and masks along their local structure. One stage turns pixels into a three-plane
 * tensor field, often at a reduced working size; another averages pixels along streamlines that
 * follow such a field. smoothAlongTensors can derive its own field from a grey copy before calling
 * anisotropicSmoothPass, which chooses between a scalar walk and an AVX2 walk of the same
 * arithmetic. Results are built in separate buffers and handed over at the end, so an ordinary
 * failure leaves the target as it was, while a cancellation is passed on to the caller.
 */
#include "imaging/TensorSmoothing.h"

#include "core/RowBands.h"
#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"
#include "imaging/EdgePreservingFilters.h"
#include "imaging/InkLines.h"
#include "imaging/Median.h"

#include <CImg.h>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <vector>

using cimg_library::CImg;

namespace
{
float resolutionScale(int width, int height)
{
    // Gives 1 for a longer side of 1024 and 2 for 2048, so that settings tuned at one size can
    // follow the image.
    return (float) std::max(width, height) / 1024.0f;
}

// The diffusion tensors of an image (CImg's get_diffusion_tensors with
// sharpness 0, anisotropy 1, no square root), computed in bands.
CImg<float> tensorsOf(const CImg<unsigned char>& image, float alpha, float sigma)
{
    const int w = image.width(), h = image.height(), planes = image.spectrum();
    CImg<float> work((unsigned) w, (unsigned) h, 1, (unsigned) planes);
    const unsigned char* in = image.data();
    float* values = work.data();
    parallelSpans(work.size(), [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i)
            values[i] = (float) in[i];
    });
    // Three planes hold the distinct entries xx, xy and yy of a symmetric 2 x 2 tensor per pixel.
    CImg<float> field((unsigned) w, (unsigned) h, 1, 3);
    edgefilters::diffusionTensors(values, w, h, planes, alpha, sigma, field.data());
    return field;
}

// CImg's nearest-neighbour resize (type 1) to width x height: pixel (x, y)
// reads (x * W / width, y * H / height), every plane kept.
template <typename T>
CImg<T> nearestResized(const CImg<T>& image, int width, int height)
{
    const int w = image.width(), h = image.height(), planes = image.spectrum();
    if (width == w && height == h)
        return image;
    CImg<T> out((unsigned) width, (unsigned) height, 1, (unsigned) planes);
    // The source columns are the same for each row, so they are worked out once. Shrinking 4
    // columns to 2 reads columns 0 and 2.
    std::vector<size_t> columns((size_t) width);
    for (int x = 0; x < width; ++x)
        columns[(size_t) x] = (size_t) ((uint64_t) x * (uint64_t) w / (uint64_t) width);
    parallelRows(0, height * planes, (int64_t) width, [&](int r0, int r1) {
        for (int r = r0; r < r1; ++r)
        {
            // The rows of all planes are numbered in one run so that they can be shared out
            // together. With a height of 10, row 23 is row 3 of plane 2.
            const int c = r / height, y = r % height;
            const size_t sy = (size_t) ((uint64_t) y * (uint64_t) h / (uint64_t) height);
            const T* in = image.data() + ((size_t) c * (size_t) h + sy) * (size_t) w;
            T* o = out.data() + ((size_t) c * (size_t) height + (size_t) y) * (size_t) width;
            for (int x = 0, end = width; x < end; ++x)
                o[x] = in[columns[(size_t) x]];
        }
    });
    return out;
}

void scaleField(CImg<float>& field, float s)
{
    // anisotropicSmoothPass normalises its directions, so there this factor matters only for
    // tensors weak enough for the 0.00001 term to count.
    float* values = field.data();
    parallelSpans(field.size(), [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i)
            values[i] = values[i] * s;
    });
}

CImg<unsigned char> toCImgMask(const SxImageAlphaByte& mask)
{
    CImg<unsigned char> plane((unsigned) mask.width, (unsigned) mask.height, 1, 1);
    // A flat copy, which relies on the mask rows lying without gaps so that byteCount equals width
    // x height.
    std::copy(mask.data, mask.data + mask.byteCount(), plane.data());
    return plane;
}

// Writes three planes back into R, G, B; alpha is kept.
void writeRgbPlanes(SxImageRgbaBytes& image, const CImg<unsigned char>& rgb)
{
    const size_t plane = (size_t) image.width * (size_t) image.height;
    const unsigned char* r = rgb.data();
    const unsigned char* g = r + plane;
    const unsigned char* b = g + plane;
    parallelSpans(plane, [&](size_t begin, size_t end) {
        // Each span starts at its own pixel, 4 bytes apart, so spans do not depend on one another.
        // Byte 0 is the alpha and is skipped.
        uint8_t* p = image.data + 4 * begin;
        for (size_t i = begin; i < end; ++i, p += 4)
        {
            p[1] = r[i];
            p[2] = g[i];
            p[3] = b[i];
        }
    });
}

// CImg's blur_anisotropic(G, amplitude, dl, da, precision, 0, true) of a
// mask plane; a field of another size is refused as CImg refuses it.
void blurAlongField(CImg<unsigned char>& mask, const CImg<float>& field, float amplitude, float dl, float da,
                    float precision)
{
    // Checked up front because the blur receives only the mask's dimensions. smoothMaskAnisotropic
    // catches the exception and keeps its mask unchanged.
    if (field.width() != mask.width() || field.height() != mask.height() || field.depth() != mask.depth()
        || field.spectrum() != 3)
        throw std::invalid_argument("tensor field does not fit the image");
    edgefilters::lineIntegralBlur(mask.data(), mask.width(), mask.height(), mask.spectrum(), field.data(), amplitude,
                                  dl, da, precision);
}

bool isEmpty(const SxImageRgbaBytes& image)
{
    return image.data == nullptr || image.width <= 0 || image.height <= 0;
}

bool isEmpty(const SxImageAlphaByte& mask)
{
    return mask.data == nullptr || mask.width <= 0 || mask.height <= 0;
}

// Grid count of the old interface: cells along an axis, a negative count a
// percentage of the side; at least one cell.
float gridSampling(int count, int side)
{
    // A count of -25 on a side of 800 gives 200 cells of 4 pixels. A count of 0 becomes one cell
    // spanning the whole side.
    const int cells = count >= 0 ? count : side * -count / 100;
    return (float) side / (float) std::max(cells, 1);
}

void anisotropicBlurParameters(int mode, float& da, float& gaussPrecision)
{
    // da is the angle in degrees between blur directions, so 70 takes more directions than 130 and
    // costs more time. Modes other than 1 and 2 share the default.
    switch (mode)
    {
        case 1: da = 95.0f; gaussPrecision = 1.1f; break;
        case 2: da = 70.0f; gaussPrecision = 1.1f; break;
        default: da = 130.0f; gaussPrecision = 0.65f; break;
    }
}
}

void tensorWorkingSize(int width, int height, int& workingWidth, int& workingHeight)
{
    // Handled apart because the ratios below divide by the width and the height.
    if (width <= 0 || height <= 0)
    {
        workingWidth = width + 1;
        workingHeight = height + 1;
        return;
    }
    // Fits the longer side to 1000 in proportion and adds one to both: 4000 x 3000 gives 1001 x
    // 751, and 2000 x 4000 gives 501 x 1001. The added one also keeps a very thin image from
    // getting a side of 0. Small images are enlarged by the same rule.
    int nw = 1000;
    int nh = (int) ((int64_t) height * 1000 / width);
    if (nh > 1000)
    {
        nh = 1000;
        nw = (int) ((int64_t) width * 1000 / height);
    }
    workingWidth = nw + 1;
    workingHeight = nh + 1;
}

SxCImgBytes toCImgRgb(const SxImageRgbaBytes& image)
{
    // An empty image gives an empty result, which callers can test with is_empty.
    if (isEmpty(image))
        return SxCImgBytes();
    const size_t plane = (size_t) image.width * (size_t) image.height;
    SxCImgBytes rgb((unsigned) image.width, (unsigned) image.height, 1, 3);
    // The planes lie one after another, so green starts one plane after red and blue one plane
    // after green.
    unsigned char* r = rgb.data();
    unsigned char* g = r + plane;
    unsigned char* b = g + plane;
    parallelSpans(plane, [&](size_t begin, size_t end) {
        const uint8_t* p = image.data + 4 * begin;
        for (size_t i = begin; i < end; ++i, p += 4)
        {
            r[i] = p[1];
            g[i] = p[2];
            b[i] = p[3];
        }
    });
    return rgb;
}

void computeDiffusionTensors(SxTensorField& result, const SxImageRgbaBytes& image, bool resizeBack,
                             bool fullResolution, float sigmaBase, float alpha)
{
    try
    {
        if (isEmpty(image))
        {
            // assign without arguments empties the field, so an empty image does not leave a stale
            // one behind.
            result.assign();
            return;
        }
        const float s = resolutionScale(image.width, image.height);
        CImg<unsigned char> rgb = toCImgRgb(image);
        CImg<float> field;
        // At full resolution the field has the image's size. Otherwise it has the working size
        // unless resizeBack is set, and a user of it must map pixels to field positions, as
        // anisotropicSmoothPass does.
        if (fullResolution)
        {
            field = tensorsOf(rgb, alpha, sigmaBase + 1.0f);
            scaleField(field, s);
        }
        else
        {
            int nw, nh;
            tensorWorkingSize(image.width, image.height, nw, nh);
            field = tensorsOf(nearestResized(rgb, nw, nh), alpha, sigmaBase + 1.0f);
            // Scaling before the enlargement touches fewer values when the image is larger than
            // the working size. The nearest-neighbour resize copies values unchanged, so the order
            // does not alter the result.
            scaleField(field, s);
            if (resizeBack)
                field = nearestResized(field, image.width, image.height);
        }
        // The finished field is handed over in one step; a failure before this point leaves the
        // caller's field alone.
        result.swap(field);
    }
    catch (const RowBands::Cancelled&)
    {
        // Cancellation has to reach the caller, so its handler stands before the one that swallows
        // everything else.
        throw;
    }
    catch (...)
    {
    }
}

void maskDiffusionTensors(SxTensorField& result, const SxImageAlphaByte& mask)
{
    try
    {
        if (isEmpty(mask))
        {
            result.assign();
            return;
        }
        const float s = resolutionScale(mask.width, mask.height);
        // Both settings follow the mask size: a longer side of 2048 gives an alpha of 2 and a
        // sigma of 2.2.
        CImg<float> field = tensorsOf(toCImgMask(mask), s, 1.1f * s);
        result.swap(field);
    }
    catch (const RowBands::Cancelled&)
    {
        throw;
    }
    catch (...)
    {
    }
}

void smoothMaskAnisotropic(SxImageAlphaByte& mask, bool prePass, int mode, int passes, float sigmaBase,
                           float inkAmount)
{
    if (isEmpty(mask))
        return;
    try
    {
        const int w = mask.width, h = mask.height;
        const float s = resolutionScale(w, h);
        const float sigma = sigmaBase + 1.0f;

        // Everything runs on a copy, so a failure leaves the mask as it was.
        SxImageAlphaByte work(mask);
        if (prePass)
        {
            // The median reads neighbouring pixels while it writes, so its input must be a
            // separate copy.
            const SxImageAlphaByte before(work);
            // The factor is truncated: a longer side below 1024 passes 0, and 3000 passes 2.
            medianFilterAlpha(before, work, (int) s);
            inkLinesFromAlpha(work, work, inkAmount * s, 1.0f, 0.2f, 0.2f);
        }

        CImg<unsigned char> m = toCImgMask(work);
        CImg<float> g;
        int nw, nh;
        tensorWorkingSize(w, h, nw, nh);
        // Comparing widths is enough because both sides are scaled in proportion. A mask with a
        // longer side of 1000 would be enlarged to 1001 and so takes the full-size branch.
        if (nw < w)
        {
            g = tensorsOf(nearestResized(m, nw, nh), 0.0f, sigma);
            scaleField(g, s);
            // The field is brought back to the mask's size because blurAlongField refuses a
            // different one.
            g = nearestResized(g, w, h);
        }
        else
        {
            g = tensorsOf(m, 0.0f, sigma);
        }

        float da, gaussPrecision;
        anisotropicBlurParameters(mode, da, gaussPrecision);
        blurAlongField(m, g, 30.0f, 2.0f, da, gaussPrecision);
        // Later passes take a new field from the blurred mask, so that the directions follow the
        // current shape. The first blur has already run, so a passes value of 0 or less still
        // gives one.
        for (int pass = 1; pass < passes; ++pass)
        {
            g = tensorsOf(m, 0.0f, sigma);
            blurAlongField(m, g, 30.0f, 2.0f, da, gaussPrecision);
        }
        // The caller's mask is first written here, once all passes have succeeded.
        std::copy(m.data(), m.data() + mask.byteCount(), mask.data);
    }
    catch (const RowBands::Cancelled&)
    {
        throw;
    }
    catch (...)
    {
    }
}

void bilateralSmoothRgb(SxImageRgbaBytes& image, int passes, float spatialSigma, float rangeSigma, float grid)
{
    if (isEmpty(image) || passes <= 0)
        return;
    try
    {
        const int w = image.width, h = image.height;
        // A negative sigma is a percentage of the longer side: -2 on a side of 1500 gives 30
        // pixels.
        const float spatial =
            spatialSigma >= 0.0f ? spatialSigma : (float) std::max({ w, h, 1 }) * -spatialSigma / 100.0f;
        // The sign is turned round for gridSampling, where negative counts are percentages. A grid
        // of 25 becomes -25, a quarter of the side in cells, and a grid of -50 becomes 50 cells.
        const int cells = (int) -grid;
        const float samplingX = gridSampling(cells, w);
        const float samplingY = gridSampling(cells, h);

        CImg<unsigned char> rgb = toCImgRgb(image);
        for (int pass = 0; pass < passes; ++pass)
        {
            unsigned char low;
            // The range is measured again in each pass because the previous one may have narrowed
            // it. A span of 0 to 255 gives cells of 8 levels; a flat image gives 1/32, so the
            // divisor stays above 0.
            const unsigned char high = rgb.max_min(low);
            const float samplingR = (1.0f + (float) high - (float) low) / 32.0f;
            edgefilters::bilateralGrid(rgb.data(), w, h, 3, spatial, rangeSigma, samplingX, samplingY, samplingR);
        }
        writeRgbPlanes(image, rgb);
    }
    catch (const RowBands::Cancelled&)
    {
        throw;
    }
    catch (...)
    {
    }
}

void smoothAlongTensors(SxImageRgbaBytes& image, const SxTensorField* field, float amplitude, float dl, float da,
                        float lengthFactor)
{
    if (isEmpty(image))
        return;
    try
    {
        // Declared outside the branch because field may point to it until the smoothing pass has
        // finished.
        CImg<float> own;
        if (field == nullptr || field->is_empty())
        {
            SxImageAlphaByte grey(image.width, image.height);
            parallelSpans(grey.byteCount(), [&](size_t begin, size_t end) {
                const uint8_t* p = image.data + 4 * begin;
                // The sum is taken as int, since three bytes can reach 765, and the mean fits a
                // byte again.
                for (size_t i = begin; i < end; ++i, p += 4)
                    grey.data[i] = (uint8_t) (((int) p[1] + p[2] + p[3]) / 3);
            });
            maskDiffusionTensors(own, grey);
            // maskDiffusionTensors swallows ordinary failures, so an empty field is the sign that
            // it could not be built; the image then stays as it is.
            if (own.is_empty())
                return;
            field = &own;
        }
        CImg<unsigned char> rgb = toCImgRgb(image);
        // The pass also accepts a field of another size than the image and scales positions into
        // it.
        anisotropicSmoothPass(rgb, *field, amplitude, dl, da, lengthFactor);
        writeRgbPlanes(image, rgb);
    }
    catch (const RowBands::Cancelled&)
    {
        throw;
    }
    catch (...)
    {
    }
}

namespace
{
// What every streamline of one direction reads.
struct PassContext
{
    // w and h are the image size, gw and gh the field size. The pointers below are borrowed from
    // buffers of anisotropicSmoothPass, so a context must not outlive that call.
    int w = 0, h = 0, gw = 0, gh = 0, channels = 0;
    // rx and ry turn image positions into field positions. share divides each direction's mean
    // before it is added to the result.
    float rx = 1.0f, ry = 1.0f, dl = 1.0f, reach = 1.0f, lengthFactor = 1.0f, share = 1.0f;
    // One pointer per channel, at most four; anisotropicSmoothPass refuses images with more
    // channels.
    const unsigned char* planes[4] = {};
    const uint32_t* pixels = nullptr; // the channels of a pixel packed into one word
    const float* du = nullptr;        // the step of the direction per field pixel
    const float* dv = nullptr;
    const int32_t* steps = nullptr;   // the same as 64 x (du, dv) in the two 16-bit halves of a word
    const int* fieldRow = nullptr;
    const int* fieldColumn = nullptr;
    // Shared by the bands, which stay apart because each writes only the rows it was given.
    unsigned char* result = nullptr;
};

// Mean along the streamline added into the running result of the pixel.
inline void addStreamlineMean(const PassContext& c, size_t at, const int64_t* sums, int count)
{
    const size_t plane = (size_t) c.w * (size_t) c.h;
    for (int ch = 0; ch < c.channels; ++ch)
    {
        unsigned char& out = c.result[plane * (size_t) ch + at];
        // With da = 90 the share is 4, so a mean of 200 adds 50 in each of four directions. The
        // fraction is dropped every time: a mean of 201 also adds 50 to a whole number.
        const float value = (float) sums[ch] / (float) count / c.share + (float) out;
        out = (unsigned char) std::clamp((int) value, 0, 255);
    }
}

inline float streamlineLength(const PassContext& c, int x, int y)
{
    const size_t f = (size_t) c.fieldRow[y] * (size_t) c.gw + (size_t) c.fieldColumn[x];
    // The step is about 1.1 long, so a reach of 10 and a length factor of 1 give a length near 11.
    // The small constant keeps the length above 0 where the field has no direction.
    return std::sqrt(c.du[f] * c.du[f] + c.dv[f] * c.dv[f] + 0.00001f) * c.reach * c.lengthFactor;
}

// One streamline at a time.
void walkRowsScalar(const PassContext& c, int y0, int y1)
{
    const float maxX = (float) (c.w - 1), maxY = (float) (c.h - 1);
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < c.w; ++x)
        {
            float px = (float) x, py = (float) y, travelled = 0.0f;
            const float length = streamlineLength(c, x, y);
            int64_t sums[4] = {};
            int count = 0;
            // The starting pixel lies inside, so at least one sample is counted and the mean does
            // not divide by 0.
            while (px >= 0.0f && px <= maxX && py >= 0.0f && py <= maxY)
            {
                // Rounds to the nearest pixel. At the far edge maxX + 0.5 truncates back to maxX,
                // so the index stays in the row.
                const int ix = (int) (px + 0.5f), iy = (int) (py + 0.5f);
                const size_t at = (size_t) iy * (size_t) c.w + (size_t) ix;
                for (int ch = 0; ch < c.channels; ++ch)
                    sums[ch] += c.planes[ch][at];
                ++count;
                // dl limits the number of samples, not their spacing, which comes from du and dv.
                // A length of 11 with a dl of 2 takes 6 samples, the sixth bringing travelled to
                // 12.
                travelled += c.dl;
                if (travelled >= length)
                    break;
                // The direction is read again at each position, so the path bends with the field.
                const size_t f = (size_t) c.fieldRow[iy] * (size_t) c.gw + (size_t) c.fieldColumn[ix];
                px += c.du[f];
                py += c.dv[f];
            }
            addStreamlineMean(c, (size_t) y * (size_t) c.w + (size_t) x, sums, count);
        }
}

#if defined(__x86_64__) || defined(__i386__)
// Streamlines eight at a time in AVX2 lanes, each lane doing the scalar
// walk's arithmetic: a group of eight neighbouring pixels walks until all of
// its lanes have ended, then adds its means and takes the next eight. Two
// groups run side by side so that their gathers overlap. The channel sums
// are kept in 16-bit halves of 32-bit lanes, which the caller allows only
// when no walk can take more than 257 samples.
struct WalkGroup
{
    __m256 x, y, travelled, length;
    // evenSums holds channel 0 in the low halves and channel 2 in the high ones; oddSums holds 1
    // and 3 likewise. running has all bits set in lanes still walking and 0 in ended ones.
    __m256i evenSums, oddSums, count, running;
    int row, column; // first pixel of the group
};

struct WalkConstants
{
    // Values that stay the same for a whole band, spread over the lanes once instead of at each
    // step.
    __m256 maxX, maxY, zero, half, dl, rx, ry, reach, lengthFactor, share, epsilon, laneOffsets, sixtyFourth;
    __m256i width, fieldWidth, lastColumn, lastRow, evenBytes, lanes;
    // The words and steps are viewed as int because the gather instructions take that pointer
    // type.
    const int* pixelWords;
    const int* steps;
};

// du and dv of packed steps, as (b - 128) / 64 in floats.
__attribute__((target("avx2"), always_inline)) inline void unpackSteps(const WalkConstants& k, __m256i words, __m256& du,
                                                                       __m256& dv)
{
    // Shifting left and then arithmetically right extends the sign of the low half: 0xFFC0 becomes
    // -64 and so a du of -1. The high half needs only the right shift.
    du = _mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_srai_epi32(_mm256_slli_epi32(words, 16), 16)), k.sixtyFourth);
    dv = _mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_srai_epi32(words, 16)), k.sixtyFourth);
}

// The field index of the pixels (ix, iy), as the scalar tables give it.
__attribute__((target("avx2"), always_inline)) inline __m256i fieldIndex(const WalkConstants& k, __m256i ix, __m256i iy)
{
    // Multiplies in float, truncates and then limits to the last column, in the same order as the
    // lookup tables, so both walks reach the same field pixel.
    const __m256i fx = _mm256_min_epi32(_mm256_cvttps_epi32(_mm256_mul_ps(_mm256_cvtepi32_ps(ix), k.rx)), k.lastColumn);
    const __m256i fy = _mm256_min_epi32(_mm256_cvttps_epi32(_mm256_mul_ps(_mm256_cvtepi32_ps(iy), k.ry)), k.lastRow);
    return _mm256_add_epi32(_mm256_mullo_epi32(fy, k.fieldWidth), fx);
}

// Starts a group at (column, row): lanes past the row's end stay idle.
__attribute__((target("avx2"), always_inline)) inline void startGroup(const WalkConstants& k, WalkGroup& g, int column,
                                                                      int row, int width)
{
    g.row = row;
    g.column = column;
    g.x = _mm256_add_ps(_mm256_set1_ps((float) column), k.laneOffsets);
    g.y = _mm256_set1_ps((float) row);
    g.travelled = k.zero;
    g.evenSums = g.oddSums = g.count = _mm256_setzero_si256();
    // In a row 10 wide, the group at column 8 compares 2 with the lane numbers and starts lanes 0
    // and 1 only.
    g.running = _mm256_cmpgt_epi32(_mm256_set1_epi32(width - column), k.lanes);
    const __m256i f = fieldIndex(k, _mm256_add_epi32(_mm256_set1_epi32(column), k.lanes), _mm256_set1_epi32(row));
    __m256 du, dv;
    // The mask keeps idle lanes from loading memory and leaves their steps at 0.
    unpackSteps(k, _mm256_mask_i32gather_epi32(_mm256_setzero_si256(), k.steps, f, g.running, 4), du, dv);
    const __m256 norm = _mm256_sqrt_ps(_mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(du, du), _mm256_mul_ps(dv, dv)), k.epsilon));
    // Multiplies in the order of streamlineLength, so that rounding does not end a lane one sample
    // earlier or later than the scalar walk.
    g.length = _mm256_mul_ps(_mm256_mul_ps(norm, k.reach), k.lengthFactor);
}

// Starts the next group of the band in g (false when the band has none left).
__attribute__((target("avx2"), always_inline)) inline bool takeGroup(const WalkConstants& k, WalkGroup& g,
                                                                     long long& next, long long groups, int perRow,
                                                                     int y0, int width)
{
    if (next >= groups)
        return false;
    // With 3 groups a row, group 4 starts at column 8 of the band's second row.
    startGroup(k, g, (int) (next % perRow) * 8, y0 + (int) (next / perRow), width);
    ++next;
    return true;
}

// One sample and one move of every running lane of a group.
__attribute__((target("avx2"), always_inline)) inline void stepGroup(const WalkConstants& k, WalkGroup& g)
{
    const __m256 inside = _mm256_and_ps(_mm256_and_ps(_mm256_cmp_ps(g.x, k.zero, _CMP_GE_OQ), _mm256_cmp_ps(g.x, k.maxX, _CMP_LE_OQ)),
                                        _mm256_and_ps(_mm256_cmp_ps(g.y, k.zero, _CMP_GE_OQ), _mm256_cmp_ps(g.y, k.maxY, _CMP_LE_OQ)));
    // A lane must be both running and inside to take part. This mask must be ready before the
    // gather, since positions outside the image would index memory that is not there.
    const __m256i sampling = _mm256_and_si256(g.running, _mm256_castps_si256(inside));
    const __m256i ix = _mm256_cvttps_epi32(_mm256_add_ps(g.x, k.half));
    const __m256i iy = _mm256_cvttps_epi32(_mm256_add_ps(g.y, k.half));
    const __m256i at = _mm256_add_epi32(_mm256_mullo_epi32(iy, k.width), ix);
    const __m256i words = _mm256_mask_i32gather_epi32(_mm256_setzero_si256(), k.pixelWords, at, sampling, 4);
    // Bytes 0 and 2 are added here, and bytes 1 and 3 after a shift by 8. A half holds 257 samples
    // of 255, exactly 65535, before it would carry into its neighbour.
    g.evenSums = _mm256_add_epi32(g.evenSums, _mm256_and_si256(words, k.evenBytes));
    g.oddSums = _mm256_add_epi32(g.oddSums, _mm256_and_si256(_mm256_srli_epi32(words, 8), k.evenBytes));
    // A set mask lane equals -1, so subtracting it adds one sample.
    g.count = _mm256_sub_epi32(g.count, sampling);
    g.travelled = _mm256_blendv_ps(g.travelled, _mm256_add_ps(g.travelled, k.dl), _mm256_castsi256_ps(sampling));
    // Tested after the sample has been added, as in the scalar walk, so a streamline that is
    // already long enough still counts its last pixel.
    const __m256i reached = _mm256_castps_si256(_mm256_cmp_ps(g.travelled, g.length, _CMP_GE_OQ));
    const __m256i moving = _mm256_andnot_si256(reached, sampling);
    // moving is taken from sampling, so a lane that has left the image is switched off here as
    // well.
    g.running = moving;
    const __m256 move = _mm256_castsi256_ps(moving);
    // Uses the pixel just sampled: the step has to come from the position before the move.
    const __m256i f = fieldIndex(k, ix, iy);
    __m256 du, dv;
    unpackSteps(k, _mm256_mask_i32gather_epi32(_mm256_setzero_si256(), k.steps, f, moving, 4), du, dv);
    g.x = _mm256_blendv_ps(g.x, _mm256_add_ps(g.x, du), move);
    g.y = _mm256_blendv_ps(g.y, _mm256_add_ps(g.y, dv), move);
}

// Adds the means of an ended group into the result (as addStreamlineMean).
__attribute__((target("avx2"))) void finishGroup(const PassContext& c, const WalkConstants& k, const WalkGroup& g)
{
    // The last group of a row may be partly filled, such as 2 lanes at column 8 of a row 10 wide.
    // Touching all eight would reach into the next row, which may belong to another band.
    const int lanes = std::min(8, c.w - g.column);
    const size_t plane = (size_t) c.w * (size_t) c.h, at = (size_t) g.row * (size_t) c.w + (size_t) g.column;
    // Idle lanes have a count of 0 and divide to NaN; the loops below copy only the filled lanes,
    // so those values are dropped.
    const __m256 count = _mm256_cvtepi32_ps(g.count);
    const __m256i lowHalf = _mm256_set1_epi32(0xFFFF);
    for (int ch = 0; ch < c.channels; ++ch)
    {
        // Undoes the packing: channels 0 and 1 are the low halves of the even and odd sums, 2 and
        // 3 the high halves.
        const __m256i packed = (ch & 1) == 0 ? g.evenSums : g.oddSums;
        const __m256i sums = ch < 2 ? _mm256_and_si256(packed, lowHalf) : _mm256_srli_epi32(packed, 16);
        unsigned char* out = c.result + plane * (size_t) ch + at;
        alignas(32) int32_t previous[8] = {};
        for (int i = 0; i < lanes; ++i)
            previous[i] = out[i];
        const __m256 value = _mm256_add_ps(_mm256_div_ps(_mm256_div_ps(_mm256_cvtepi32_ps(sums), count), k.share),
                                           _mm256_cvtepi32_ps(_mm256_load_si256(reinterpret_cast<const __m256i*>(previous))));
        // Truncates and then limits to 0..255, as the scalar version does.
        const __m256i clamped = _mm256_min_epi32(_mm256_max_epi32(_mm256_cvttps_epi32(value), _mm256_setzero_si256()),
                                                 _mm256_set1_epi32(255));
        alignas(32) int32_t bytes[8];
        _mm256_store_si256(reinterpret_cast<__m256i*>(bytes), clamped);
        for (int i = 0; i < lanes; ++i)
            out[i] = (unsigned char) bytes[i];
    }
}

__attribute__((target("avx2"))) void walkRowsAvx2(const PassContext& c, int y0, int y1)
{
    WalkConstants k;
    k.maxX = _mm256_set1_ps((float) (c.w - 1));
    k.maxY = _mm256_set1_ps((float) (c.h - 1));
    k.zero = _mm256_setzero_ps();
    k.half = _mm256_set1_ps(0.5f);
    k.dl = _mm256_set1_ps(c.dl);
    k.rx = _mm256_set1_ps(c.rx);
    k.ry = _mm256_set1_ps(c.ry);
    k.reach = _mm256_set1_ps(c.reach);
    k.lengthFactor = _mm256_set1_ps(c.lengthFactor);
    k.share = _mm256_set1_ps(c.share);
    k.epsilon = _mm256_set1_ps(0.00001f);
    k.laneOffsets = _mm256_setr_ps(0.0f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f);
    k.width = _mm256_set1_epi32(c.w);
    k.fieldWidth = _mm256_set1_epi32(c.gw);
    k.lastColumn = _mm256_set1_epi32(c.gw - 1);
    k.lastRow = _mm256_set1_epi32(c.gh - 1);
    k.evenBytes = _mm256_set1_epi32(0x00FF00FF);
    k.lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    k.sixtyFourth = _mm256_set1_ps(1.0f / 64.0f);
    k.pixelWords = reinterpret_cast<const int*>(c.pixels);
    k.steps = c.steps;

    // Groups in scan order: group n covers columns 8 (n mod perRow) ... of
    // row y0 + n / perRow.
    const int perRow = (c.w + 7) / 8;
    // Counted in 64 bits, so that groups per row times rows cannot overflow an int.
    const long long groups = (long long) perRow * (y1 - y0);
    long long next = 0;
    WalkGroup a, b;
    bool aLive = takeGroup(k, a, next, groups, perRow, y0, c.w), bLive = takeGroup(k, b, next, groups, perRow, y0, c.w);
    // A finished group is replaced at once by the next one, so a long streamline in one group does
    // not hold up the other.
    while (aLive && bLive)
    {
        stepGroup(k, a);
        stepGroup(k, b);
        // testz is nonzero when no bit of the mask is set, meaning that the last lane has ended.
        if (_mm256_testz_si256(a.running, a.running))
        {
            finishGroup(c, k, a);
            aLive = takeGroup(k, a, next, groups, perRow, y0, c.w);
        }
        if (_mm256_testz_si256(b.running, b.running))
        {
            finishGroup(c, k, b);
            bLive = takeGroup(k, b, next, groups, perRow, y0, c.w);
        }
    }
    // The paired loop ends when a group finds no further work, so at most one is still live here
    // and it is walked to its end alone.
    for (WalkGroup* g : { &a, &b })
        if (g == &a ? aLive : bLive)
        {
            while (!_mm256_testz_si256(g->running, g->running))
                stepGroup(k, *g);
            finishGroup(c, k, *g);
        }
}

bool hasAvx2()
{
    // Asked once and kept. The AVX2 functions must not run on a processor without these
    // instructions.
    static const bool available = __builtin_cpu_supports("avx2");
    return available;
}
#endif
}

void anisotropicSmoothPass(SxCImgBytes& image, const SxTensorField& field, float amplitude, float dl, float da,
                           float lengthFactor)
{
    const int w = image.width(), h = image.height();
    const int gw = field.width(), gh = field.height();
    const int channels = image.spectrum();
    // The negated tests also turn away NaN. A dl of 0 would leave travelled standing still, and a
    // da of 0 would leave theta standing still.
    if (w <= 0 || h <= 0 || gw <= 0 || gh <= 0 || field.spectrum() < 3 || channels < 1 || channels > 4 || !(da > 0.0f)
        || !(dl > 0.0f) || !(amplitude > 0.0f) || !(lengthFactor > 0.0f))
        return;

    try
    {
        const size_t plane = (size_t) w * (size_t) h;
        const size_t fieldPlane = (size_t) gw * (size_t) gh;
        const CImg<unsigned char>& source = image;
        // Starts at 0 because each direction adds its share to it. The walks keep reading the
        // unchanged source meanwhile.
        CImg<unsigned char> result((unsigned) w, (unsigned) h, 1, (unsigned) channels, 0);

        PassContext context;
        context.w = w;
        context.h = h;
        context.gw = gw;
        context.gh = gh;
        context.channels = channels;
        context.rx = (float) gw / (float) w;
        context.ry = (float) gh / (float) h;
        context.dl = dl;
        // An amplitude of 50 gives a reach of 10.
        context.reach = std::sqrt(2.0f * amplitude);
        context.lengthFactor = lengthFactor;
        context.share = 360.0f / da;
        context.result = result.data();
        for (int c = 0; c < channels; ++c)
            context.planes[c] = source.data() + plane * (size_t) c;

        std::vector<int> fieldColumn((size_t) w), fieldRow((size_t) h);
        // Truncation picks the field column, and the limit guards against a product that rounds up
        // to gw. With an image 4000 wide and a field 1000 wide, x = 10 reads column 2.
        for (int x = 0; x < w; ++x)
            fieldColumn[(size_t) x] = std::min((int) ((float) x * context.rx), gw - 1);
        for (int y = 0; y < h; ++y)
            fieldRow[(size_t) y] = std::min((int) ((float) y * context.ry), gh - 1);
        context.fieldColumn = fieldColumn.data();
        context.fieldRow = fieldRow.data();

        const float* xx = field.data();
        const float* xy = xx + fieldPlane;
        const float* yy = xy + fieldPlane;
        // Per field pixel the step (du, dv) of the current direction.
        std::vector<float> du(fieldPlane), dv(fieldPlane);
        std::vector<int32_t> steps(fieldPlane);
        context.du = du.data();
        context.dv = dv.data();
        context.steps = steps.data();

        // The vector walk keeps 16-bit channel sums: fine while no walk can
        // take more than 257 samples (a step is at most 1.2 long, so a
        // streamline at most 1.2 x reach x length factor, one sample per dl,
        // plus the first).
        bool vectorWalk = false;
        // Declared outside the branch below so that the words outlive it; context.pixels points
        // into them during the walks.
        std::vector<uint32_t> packed;
#if defined(__x86_64__) || defined(__i386__)
        // An amplitude of 50 with a length factor of 1 gives 14 for a dl of 1. A dl of 0.04 gives
        // 302, above the limit, and falls back to the scalar walk.
        const double mostSamples = 1.2 * (double) context.reach * (double) lengthFactor / (double) dl + 2.0;
        // The sizes must fit a signed 32-bit number because the gathers index with 32-bit lanes.
        if (hasAvx2() && mostSamples <= 257.0 && plane < (size_t) INT32_MAX && fieldPlane < (size_t) INT32_MAX)
        {
            vectorWalk = true;
            packed.resize(plane);
            parallelSpans(plane, [&](size_t begin, size_t end) {
                for (size_t i = begin; i < end; ++i)
                {
                    uint32_t word = 0;
                    // Channel c goes to bits 8c and up, the layout that stepGroup takes apart.
                    // Absent channels stay 0.
                    for (int c = 0; c < channels; ++c)
                        word |= (uint32_t) context.planes[c][i] << (8 * c);
                    packed[i] = word;
                }
            });
            context.pixels = packed.data();
        }
#endif

        // Starts at half the remainder, which leaves equal margins: da = 100 gives 30, 130, 230
        // and 330 degrees. The lower bound of 1 prevents a remainder by 0 when da is below 1.
        for (float theta = (float) (360 % std::max((int) da, 1)) * 0.5f; theta < 360.0f; theta += da)
        {
            const float radians = (float) ((double) theta * M_PI / 180.0);
            const float sn = std::sin(radians), cs = std::cos(radians);

            // Direction bytes (b - 128) / 64, kept as the offsets they stand for.
            parallelSpans(fieldPlane, [&](size_t begin, size_t end) {
                for (size_t i = begin; i < end; ++i)
                {
                    // Multiplies the tensor by the direction (cs, sn), which draws the step
                    // towards the tensor's stronger axis.
                    const float u = xx[i] * cs + xy[i] * sn;
                    const float v = xy[i] * cs + yy[i] * sn;
                    // Brings the step to a length of about 1.1. Where the tensor is zero the small
                    // constant avoids a division by 0 and the step stays 0.
                    const float k = 1.1f / std::sqrt(u * u + v * v + 0.00001f);
                    // The offset of 128 makes truncation round downwards on both sides of 0: a
                    // component of -0.3 becomes 108.8, then 108, and so -20 / 64. Components up to
                    // 1.1 stay between 57 and 198.
                    const int ub = (int) (u * k * 64.0f + 128.0f);
                    const int vb = (int) (v * k * 64.0f + 128.0f);
                    du[i] = (float) (ub - 128) / 64.0f;
                    dv[i] = (float) (vb - 128) / 64.0f;
                    // The low half is masked because a negative value would otherwise set the bits
                    // that belong to dv.
                    steps[i] = (int32_t) (((uint32_t) (vb - 128) << 16) | ((uint32_t) (ub - 128) & 0xFFFFu));
                }
            });

            // Every pixel's walk reads the source and writes only its own result.
            parallelRows(0, h, (int64_t) w * 64, [&](int y0, int y1) {
#if defined(__x86_64__) || defined(__i386__)
                // Both walks read the steps of the current direction, so the bands must finish
                // before the next direction overwrites them.
                if (vectorWalk)
                {
                    walkRowsAvx2(context, y0, y1);
                    return;
                }
#endif
                walkRowsScalar(context, y0, y1);
            });
        }
        // The image changes only after the last direction, so a failure or cancellation in between
        // leaves it untouched.
        image.swap(result);
    }
    catch (const RowBands::Cancelled&)
    {
        throw;
    }
    catch (...)
    {
    }
}
