#include "imaging/TensorSmoothing.h"

#include "core/RowBands.h"
#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"
#include "imaging/EdgePreservingFilters.h"
#include "imaging/InkLines.h"
#include "imaging/Median.h"

#include <CImg.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

using cimg_library::CImg;

namespace
{
float resolutionScale(int width, int height)
{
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
    std::vector<size_t> columns((size_t) width);
    for (int x = 0; x < width; ++x)
        columns[(size_t) x] = (size_t) ((uint64_t) x * (uint64_t) w / (uint64_t) width);
    parallelRows(0, height * planes, (int64_t) width, [&](int r0, int r1) {
        for (int r = r0; r < r1; ++r)
        {
            const int c = r / height, y = r % height;
            const size_t sy = (size_t) ((uint64_t) y * (uint64_t) h / (uint64_t) height);
            const T* in = image.data() + ((size_t) c * (size_t) h + sy) * (size_t) w;
            T* o = out.data() + ((size_t) c * (size_t) height + (size_t) y) * (size_t) width;
            for (int x = 0; x < width; ++x)
                o[x] = in[columns[(size_t) x]];
        }
    });
    return out;
}

void scaleField(CImg<float>& field, float s)
{
    float* values = field.data();
    parallelSpans(field.size(), [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i)
            values[i] = values[i] * s;
    });
}

CImg<unsigned char> toCImgMask(const SxImageAlphaByte& mask)
{
    CImg<unsigned char> plane((unsigned) mask.width, (unsigned) mask.height, 1, 1);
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
    const int cells = count >= 0 ? count : side * -count / 100;
    return (float) side / (float) std::max(cells, 1);
}

// One forward streamline of the smoothing pass: nearest-pixel samples every
// dl along the field until the length is travelled or the walk leaves the image.
struct WalkContext
{
    const float* steps = nullptr; // (du, dv) per field pixel
    const int* fieldRow = nullptr;
    const int* fieldColumn = nullptr;
    size_t fieldWidth = 0;
    size_t width = 0;
    const unsigned char* planes[4] = {};
    int channels = 0;
    float maxX = 0.0f, maxY = 0.0f, dl = 1.0f;
};

struct StreamlineWalk
{
    float px = 0.0f, py = 0.0f, travelled = 0.0f, length = 0.0f;
    int count = 0;
    int64_t sums[4] = {};
    bool active = false;

    void begin(float x, float y, float streamlineLength)
    {
        px = x;
        py = y;
        travelled = 0.0f;
        length = streamlineLength;
        count = 0;
        sums[0] = sums[1] = sums[2] = sums[3] = 0;
        active = true;
    }

    // One sample and one move; false once the walk has ended. Channels is
    // the context's channel count, fixed at compile time for three planes.
    template <int Channels>
    bool step(const WalkContext& c)
    {
        if (!active)
            return false;
        if (!(px >= 0.0f && px <= c.maxX && py >= 0.0f && py <= c.maxY))
            return active = false;
        const int ix = (int) (px + 0.5f), iy = (int) (py + 0.5f);
        const size_t at = (size_t) iy * c.width + (size_t) ix;
        const int channels = Channels > 0 ? Channels : c.channels;
        for (int ch = 0; ch < channels; ++ch)
            sums[ch] += c.planes[ch][at];
        ++count;
        travelled += c.dl;
        if (travelled >= length)
            return active = false;
        const float* move = c.steps + 2 * ((size_t) c.fieldRow[iy] * c.fieldWidth + (size_t) c.fieldColumn[ix]);
        px += move[0];
        py += move[1];
        return true;
    }
};

void anisotropicBlurParameters(int mode, float& da, float& gaussPrecision)
{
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
    if (width <= 0 || height <= 0)
    {
        workingWidth = width + 1;
        workingHeight = height + 1;
        return;
    }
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
    if (isEmpty(image))
        return SxCImgBytes();
    const size_t plane = (size_t) image.width * (size_t) image.height;
    SxCImgBytes rgb((unsigned) image.width, (unsigned) image.height, 1, 3);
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
            result.assign();
            return;
        }
        const float s = resolutionScale(image.width, image.height);
        CImg<unsigned char> rgb = toCImgRgb(image);
        CImg<float> field;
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
            scaleField(field, s);
            if (resizeBack)
                field = nearestResized(field, image.width, image.height);
        }
        result.swap(field);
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
        CImg<float> field = tensorsOf(toCImgMask(mask), s, 1.1f * s);
        result.swap(field);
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
            const SxImageAlphaByte before(work);
            medianFilterAlpha(before, work, (int) s);
            inkLinesFromAlpha(work, work, inkAmount * s, 1.0f, 0.2f, 0.2f);
        }

        CImg<unsigned char> m = toCImgMask(work);
        CImg<float> g;
        int nw, nh;
        tensorWorkingSize(w, h, nw, nh);
        if (nw < w)
        {
            g = tensorsOf(nearestResized(m, nw, nh), 0.0f, sigma);
            scaleField(g, s);
            g = nearestResized(g, w, h);
        }
        else
        {
            g = tensorsOf(m, 0.0f, sigma);
        }

        float da, gaussPrecision;
        anisotropicBlurParameters(mode, da, gaussPrecision);
        blurAlongField(m, g, 30.0f, 2.0f, da, gaussPrecision);
        for (int pass = 1; pass < passes; ++pass)
        {
            g = tensorsOf(m, 0.0f, sigma);
            blurAlongField(m, g, 30.0f, 2.0f, da, gaussPrecision);
        }
        std::copy(m.data(), m.data() + mask.byteCount(), mask.data);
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
        const float spatial =
            spatialSigma >= 0.0f ? spatialSigma : (float) std::max({ w, h, 1 }) * -spatialSigma / 100.0f;
        const int cells = (int) -grid;
        const float samplingX = gridSampling(cells, w);
        const float samplingY = gridSampling(cells, h);

        CImg<unsigned char> rgb = toCImgRgb(image);
        for (int pass = 0; pass < passes; ++pass)
        {
            unsigned char low;
            const unsigned char high = rgb.max_min(low);
            const float samplingR = (1.0f + (float) high - (float) low) / 32.0f;
            edgefilters::bilateralGrid(rgb.data(), w, h, 3, spatial, rangeSigma, samplingX, samplingY, samplingR);
        }
        writeRgbPlanes(image, rgb);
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
        CImg<float> own;
        if (field == nullptr || field->is_empty())
        {
            SxImageAlphaByte grey(image.width, image.height);
            parallelSpans(grey.byteCount(), [&](size_t begin, size_t end) {
                const uint8_t* p = image.data + 4 * begin;
                for (size_t i = begin; i < end; ++i, p += 4)
                    grey.data[i] = (uint8_t) (((int) p[1] + p[2] + p[3]) / 3);
            });
            maskDiffusionTensors(own, grey);
            if (own.is_empty())
                return;
            field = &own;
        }
        CImg<unsigned char> rgb = toCImgRgb(image);
        anisotropicSmoothPass(rgb, *field, amplitude, dl, da, lengthFactor);
        writeRgbPlanes(image, rgb);
    }
    catch (...)
    {
    }
}

void anisotropicSmoothPass(SxCImgBytes& image, const SxTensorField& field, float amplitude, float dl, float da,
                           float lengthFactor)
{
    const int w = image.width(), h = image.height();
    const int gw = field.width(), gh = field.height();
    const int channels = image.spectrum();
    if (w <= 0 || h <= 0 || gw <= 0 || gh <= 0 || field.spectrum() < 3 || channels < 1 || channels > 4 || !(da > 0.0f)
        || !(dl > 0.0f) || !(amplitude > 0.0f) || !(lengthFactor > 0.0f))
        return;

    try
    {
        const size_t plane = (size_t) w * (size_t) h;
        const size_t fieldPlane = (size_t) gw * (size_t) gh;
        const CImg<unsigned char>& source = image;
        CImg<unsigned char> result((unsigned) w, (unsigned) h, 1, (unsigned) channels, 0);

        const float rx = (float) gw / (float) w;
        const float ry = (float) gh / (float) h;
        std::vector<int> fieldColumn((size_t) w), fieldRow((size_t) h);
        for (int x = 0; x < w; ++x)
            fieldColumn[(size_t) x] = std::min((int) ((float) x * rx), gw - 1);
        for (int y = 0; y < h; ++y)
            fieldRow[(size_t) y] = std::min((int) ((float) y * ry), gh - 1);

        const float* xx = field.data();
        const float* xy = xx + fieldPlane;
        const float* yy = xy + fieldPlane;
        // Per field pixel the step (du, dv) of the current direction, side by side.
        std::vector<float> steps(2 * fieldPlane);

        const float reach = std::sqrt(2.0f * amplitude);
        const float share = 360.0f / da;

        WalkContext context;
        context.steps = steps.data();
        context.fieldRow = fieldRow.data();
        context.fieldColumn = fieldColumn.data();
        context.fieldWidth = (size_t) gw;
        context.width = (size_t) w;
        context.channels = channels;
        for (int c = 0; c < channels; ++c)
            context.planes[c] = source.data() + plane * (size_t) c;
        context.maxX = (float) (w - 1);
        context.maxY = (float) (h - 1);
        context.dl = dl;

        for (float theta = (float) (360 % std::max((int) da, 1)) * 0.5f; theta < 360.0f; theta += da)
        {
            const float radians = (float) ((double) theta * M_PI / 180.0);
            const float sn = std::sin(radians), cs = std::cos(radians);

            // Direction bytes (b - 128) / 64, kept as the offsets they stand for.
            for (size_t i = 0; i < fieldPlane; ++i)
            {
                const float u = xx[i] * cs + xy[i] * sn;
                const float v = xy[i] * cs + yy[i] * sn;
                const float k = 1.1f / std::sqrt(u * u + v * v + 0.00001f);
                const int ub = (int) (u * k * 64.0f + 128.0f);
                const int vb = (int) (v * k * 64.0f + 128.0f);
                steps[2 * i] = (float) (ub - 128) / 64.0f;
                steps[2 * i + 1] = (float) (vb - 128) / 64.0f;
            }

            for (int y = 0; y < h; ++y)
            {
                const size_t fieldRowStart = (size_t) fieldRow[(size_t) y] * (size_t) gw;
                const size_t rowStart = (size_t) y * (size_t) w;
                auto start = [&](StreamlineWalk& walk, int x) {
                    const float* first = steps.data() + 2 * (fieldRowStart + (size_t) fieldColumn[(size_t) x]);
                    walk.begin((float) x, (float) y,
                               std::sqrt(first[0] * first[0] + first[1] * first[1] + 0.00001f) * reach
                                   * lengthFactor);
                };
                auto finish = [&](const StreamlineWalk& walk, int x) {
                    const size_t at = rowStart + (size_t) x;
                    for (int c = 0; c < channels; ++c)
                    {
                        unsigned char& out = result.data()[plane * (size_t) c + at];
                        const float value = (float) walk.sums[c] / (float) walk.count / share + (float) out;
                        out = (unsigned char) std::clamp((int) value, 0, 255);
                    }
                };

                // Four walks side by side, so that their dependent steps overlap.
                const bool rgb = channels == 3;
                int x = 0;
                StreamlineWalk walks[4];
                for (; x + 4 <= w; x += 4)
                {
                    for (int k = 0; k < 4; ++k)
                        start(walks[k], x + k);
                    for (bool running = true; running;)
                    {
                        running = false;
                        for (int k = 0; k < 4; ++k)
                            running |= rgb ? walks[k].step<3>(context) : walks[k].step<0>(context);
                    }
                    for (int k = 0; k < 4; ++k)
                        finish(walks[k], x + k);
                }
                for (; x < w; ++x)
                {
                    start(walks[0], x);
                    while (walks[0].step<0>(context))
                    {
                    }
                    finish(walks[0], x);
                }
            }
        }
        image.swap(result);
    }
    catch (...)
    {
    }
}
