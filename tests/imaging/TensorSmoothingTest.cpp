/*
 * Checks tensor-field and bilateral smoothing in three ways: against hand-worked values on small
 * or constant images, against CImg's own filters on photographs and drawn line masks, and against
 * a plain streamline walk written out here. The generated colour images carry a pattern in alpha,
 * so a filter that touches alpha shows up. Filtered bytes may differ from CImg's by one grey
 * level, while the plain walk must be matched exactly. For masks above the working size the
 * reference takes the field from a reduced mask, scales its values, resizes it and then blurs.
 */
#include "ToolkitTestImages.h"

#include "core/Helpers.h"
#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"
#include "imaging/TensorSmoothing.h"

#include <CImg.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

using cimg_library::CImg;

namespace
{
SxImageRgbaBytes constantImage(int w, int h, uint8_t value)
{
    SxImageRgbaBytes image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(SxImageRgbaBytes::packPixel((uint32_t) ((x * 7 + y) & 255), value, value, value), x, y);
    return image;
}

// A step edge with deterministic noise, alpha a pattern.
SxImageRgbaBytes noisyStep(int w, int h)
{
    SxImageRgbaBytes image(w, h);
    uint32_t s = 12345;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            // Unsigned overflow wraps modulo 2^32, so the noise is the same on each run. Only the
            // top four bits are used: s >> 28 is 0 to 15, the noise is -8 to 7, and the two sides
            // hold 52 to 67 and 182 to 197, well inside the clamp.
            s = s * 1664525u + 1013904223u;
            const int base = x < w / 2 ? 60 : 190;
            const int v = std::clamp(base + (int) (s >> 28) - 8, 0, 255);
            image.setPixel(SxImageRgbaBytes::packPixel((uint32_t) (x ^ y) & 255, (uint32_t) v, (uint32_t) v, (uint32_t) v), x, y);
        }
    return image;
}

// Standard deviation of the first colour channel over columns x0 to x1 - 1. The range must not be
// empty, since n divides both sums, and it must stay on one side of the step, or the step itself
// counts as noise.
double sideNoise(const SxImageRgbaBytes& image, int x0, int x1)
{
    double sum = 0, sum2 = 0;
    int n = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = x0; x < x1; ++x)
        {
            const double v = (image.getPixel(x, y) >> 8) & 255;
            sum += v;
            sum2 += v * v;
            ++n;
        }
    const double mean = sum / n;
    return std::sqrt(sum2 / n - mean * mean);
}

int channel(uint32_t pixel, int c)
{
    return (int) ((pixel >> (8 * c)) & 255);
}
}

TEST(TensorSmoothing, WorkingSizes)
{
    struct Case
    {
        int w, h, ew, eh;
    };
    // The long side is scaled to 1000, upwards too, and then each side gets one more: 500 x 400
    // becomes 1000 x 800 and then 1001 x 801. With a zero side nothing is scaled, so 0 x 7 gives 1
    // x 8.
    for (const Case& c : { Case { 2000, 1000, 1001, 501 }, Case { 1000, 2000, 501, 1001 },
                           Case { 500, 400, 1001, 801 }, Case { 1000, 1000, 1001, 1001 }, Case { 0, 7, 1, 8 } })
    {
        int w, h;
        tensorWorkingSize(c.w, c.h, w, h);
        EXPECT_EQ(w, c.ew) << c.w << "x" << c.h;
        EXPECT_EQ(h, c.eh) << c.w << "x" << c.h;
    }
}

TEST(TensorSmoothing, DiffusionTensorSizesAndScale)
{
    const SxImageRgbaBytes image = noisyStep(512, 200);
    SxTensorField reduced, back, full;
    // With both flags false the field stays at the working size. The short side truncates: 200 *
    // 1000 / 512 = 390.6, so the height is 390 + 1 = 391. The three planes are the xx, xy and yy
    // entries of a symmetric tensor.
    computeDiffusionTensors(reduced, image, false, false, 1.75f, 1.0f);
    EXPECT_EQ(reduced.width(), 1001);
    EXPECT_EQ(reduced.height(), 391);
    EXPECT_EQ(reduced.spectrum(), 3);
    computeDiffusionTensors(back, image, true, false, 1.75f, 1.0f);
    EXPECT_EQ(back.width(), 512);
    EXPECT_EQ(back.height(), 200);

    // Full size: CImg's own field of the R, G, B planes, times 512 / 1024.
    computeDiffusionTensors(full, image, false, true, 1.75f, 1.0f);
    const CImg<float> reference = toCImgRgb(image).get_diffusion_tensors(0.0f, 1.0f, 1.0f, 2.75f, false) * 0.5f;
    // Sizes are asserted before the subtraction because CImg repeats a smaller operand instead of
    // failing.
    ASSERT_TRUE(full.is_sameXYZC(reference));
    EXPECT_LE((full - reference).abs().max(), 1e-4f);

    SxTensorField maskField;
    SxImageAlphaByte mask(300, 100);
    maskDiffusionTensors(maskField, mask);
    EXPECT_EQ(maskField.width(), 300);
    EXPECT_EQ(maskField.spectrum(), 3);
}

TEST(TensorSmoothing, AnisotropicMaskSmoothing)
{
    // Constant masks stay constant, at full size and through the reduced field.
    for (int w : { 120, 1100 })
    {
        // A width of 1100 is above the working size and takes the reduced field, 120 is not.
        // Averaging equal bytes must not lose a level to truncation, even over two passes.
        SxImageAlphaByte mask(w, 40);
        std::fill(mask.data, mask.data + mask.byteCount(), (uint8_t) 170);
        smoothMaskAnisotropic(mask, false, 0, 2, 1.0f, 1.0f);
        for (size_t i = 0; i < mask.byteCount(); ++i)
            ASSERT_EQ(mask.data[i], 170) << w;
    }

    // With the pre-pass a flat mask stays flat too.
    SxImageAlphaByte flat(200, 150);
    std::fill(flat.data, flat.data + flat.byteCount(), (uint8_t) 90);
    smoothMaskAnisotropic(flat, true, 1, 1, 1.0f, 2.0f);
    // The comparison is with the first byte and not with 90: this case demands a uniform result
    // and leaves its level open.
    for (size_t i = 1; i < flat.byteCount(); ++i)
        ASSERT_EQ(flat.data[i], flat.data[0]);

    // A ragged vertical edge is smoothed along its direction.
    SxImageAlphaByte mask(96, 96);
    // The offset (y * 37) % 5 runs 0, 2, 4, 1, 3 and repeats, so row 0 is white up to x = 47 and
    // row 2 up to x = 43.
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 96; ++x)
            mask.setPixel((x + ((y * 37) % 5) < 48) ? 255 : 0, x, y);
    // Sums the differences between vertical neighbours. A straight vertical edge scores 0 however
    // soft it is, so this measures raggedness and not sharpness.
    auto roughness = [](const SxImageAlphaByte& m) {
        long total = 0;
        for (int y = 1; y < m.height; ++y)
            for (int x = 0; x < m.width; ++x)
                total += std::abs((int) m.getPixel(x, y) - (int) m.getPixel(x, y - 1));
        return total;
    };
    const long before = roughness(mask);
    for (int mode : { 0, 1, 2 })
    {
        SxImageAlphaByte copy(mask);
        smoothMaskAnisotropic(copy, false, mode, 1, 1.0f, 1.0f);
        EXPECT_LT(roughness(copy), before * 4 / 5) << mode;
    }
}

TEST(TensorSmoothing, BilateralSmoothing)
{
    SxImageRgbaBytes flat = constantImage(150, 100, 93);
    const SxImageRgbaBytes flatBefore(flat);
    bilateralSmoothRgb(flat, 2, 4.0f, 18.0f, 15.0f);
    EXPECT_EQ(std::memcmp(flat.data, flatBefore.data, flat.byteCount()), 0);

    SxImageRgbaBytes image = noisyStep(150, 100);
    const SxImageRgbaBytes before(image);
    bilateralSmoothRgb(image, 0, 4.0f, 18.0f, 15.0f);
    EXPECT_EQ(std::memcmp(image.data, before.data, image.byteCount()), 0);

    bilateralSmoothRgb(image, 2, -2.0f, 18.0f, 15.0f); // sigma 2 % of 150 = 3
    // Columns 70 to 79 are left out of both measurements because the step lies at x = 75.
    EXPECT_LT(sideNoise(image, 0, 70), sideNoise(before, 0, 70) / 2);
    EXPECT_LT(sideNoise(image, 80, 150), sideNoise(before, 80, 150) / 2);
    for (int y = 0; y < image.height; ++y)
    {
        // The step stays sharp and alpha is untouched.
        EXPECT_LT(channel(image.getPixel(70, y), 1), 80);
        EXPECT_GT(channel(image.getPixel(80, y), 1), 170);
        for (int x = 0; x < image.width; ++x)
            ASSERT_EQ(channel(image.getPixel(x, y), 0), channel(before.getPixel(x, y), 0));
    }
}

namespace
{
int largestDifference(const uint8_t* a, const uint8_t* b, size_t n)
{
    int most = 0;
    for (size_t i = 0; i < n; ++i)
        most = std::max(most, std::abs((int) a[i] - (int) b[i]));
    return most;
}

// CImg's blur_bilateral as the smoothing used to call it, on R, G, B.
void cimgBilateral(SxImageRgbaBytes& image, float spatial, float range, int gridPercent)
{
    CImg<unsigned char> rgb = toCImgRgb(image);
    const CImg<unsigned char> guide(rgb);
    unsigned char low;
    const unsigned char high = guide.max_min(low);
    // Turns the percentage into pixels per grid cell: a width of 600 at 15 percent gives 90 cells
    // of 6.67 pixels. The max keeps at least one cell; a width of 6 would otherwise give 90 / 100
    // = 0 and a division by zero.
    const float sx = (float) image.width / (float) std::max(image.width * gridPercent / 100, 1);
    const float sy = (float) image.height / (float) std::max(image.height * gridPercent / 100, 1);
    // The grey range is cut into 32 steps, 8 levels each when the values span 0 to 255. The added
    // 1 keeps the step above zero on a flat picture, where high equals low.
    rgb.blur_bilateral(guide, spatial, spatial, spatial, range, sx, sy, 1.0f, (1.0f + high - low) / 32.0f);
    const size_t plane = (size_t) image.width * (size_t) image.height;
    // CImg stores one plane per channel, the image four bytes per pixel with alpha first. The
    // offset of 1 skips alpha, which keeps its bytes.
    for (size_t i = 0; i < plane; ++i)
        for (int c = 0; c < 3; ++c)
            image.data[4 * i + 1 + (size_t) c] = rgb.data()[plane * (size_t) c + i];
}
}

// The threaded filters against CImg itself on real photographs: within one
// grey level everywhere.
TEST(TensorSmoothing, MatchesCImgOnPhotographs)
{
    for (const char* name : { "chelsea.png", "coffee.png" })
    {
        const RgbaPtr photo = loadTestPhoto(name);
        ASSERT_NE(photo, nullptr) << name;
        const float s = (float) std::max(photo->width, photo->height) / 1024.0f;

        SxImageRgbaBytes ours(*photo), theirs(*photo);
        bilateralSmoothRgb(ours, 1, 5.5f * s * 4.0f, 18.0f, 15.0f);
        cimgBilateral(theirs, 5.5f * s * 4.0f, 18.0f, 15);
        EXPECT_LE(largestDifference(ours.data, theirs.data, ours.byteCount()), 1) << "bilateral, " << name;

        // Mask smoothing along its own structure, two passes, each angle step.
        const AlphaPtr grey = loadTestPhotoGrey(name);
        for (int mode : { 0, 1 })
        {
            SxImageAlphaByte mask(*grey);
            smoothMaskAnisotropic(mask, false, mode, 2, 1.0f, 1.0f);
            CImg<unsigned char> m(grey->data, (unsigned) grey->width, (unsigned) grey->height, 1, 1);
            const float da = mode == 1 ? 95.0f : 130.0f, precision = mode == 1 ? 1.1f : 0.65f;
            // The field is computed anew from m before each pass, so the second pass follows the
            // structure the first one left. Reusing the first field would give other values.
            for (int pass = 0; pass < 2; ++pass)
                m.blur_anisotropic(m.get_diffusion_tensors(0.0f, 1.0f, 0.0f, 2.0f, false), 30.0f, 2.0f, da, precision, 0,
                                   true);
            EXPECT_LE(largestDifference(mask.data, m.data(), mask.byteCount()), 1) << "mode " << mode << ", " << name;
        }

        // The streamline smoothing with the field it makes of the grey,
        // against the same pass along CImg's field of that grey.
        SxImageRgbaBytes own(*photo), withCImgField(*photo);
        smoothAlongTensors(own, nullptr, 20.0f, 1.1f, 60.0f, 1.0f);
        SxImageAlphaByte average(photo->width, photo->height);
        for (size_t i = 0; i < average.byteCount(); ++i)
            average.data[i] = (uint8_t) (((int) photo->data[4 * i + 1] + photo->data[4 * i + 2] + photo->data[4 * i + 3]) / 3);
        const CImg<float> field = CImg<float>(average.data, (unsigned) average.width, (unsigned) average.height, 1, 1)
                                      .get_diffusion_tensors(0.0f, 1.0f, s, 1.1f * s, false);
        smoothAlongTensors(withCImgField, &field, 20.0f, 1.1f, 60.0f, 1.0f);
        EXPECT_LE(largestDifference(own.data, withCImgField.data, own.byteCount()), 1) << "streamlines, " << name;
    }

    // A mask above the working size takes its field at the working size.
    const RgbaPtr coffee = loadTestPhoto("coffee.png");
    ASSERT_NE(coffee, nullptr);
    SxImageRgbaBytes large(coffee->width * 2, coffee->height * 2);
    for (int y = 0; y < large.height; ++y)
        for (int x = 0; x < large.width; ++x)
            large.setPixel(coffee->getPixel(x / 2, y / 2), x, y);
    SxImageAlphaByte mask;
    copyGrayFromRgba(mask, large);
    SxImageAlphaByte ours(mask);
    smoothMaskAnisotropic(ours, false, 2, 1, 1.0f, 1.0f);
    const float s = (float) large.width / 1024.0f;
    int nw, nh;
    tensorWorkingSize(mask.width, mask.height, nw, nh);
    CImg<unsigned char> m(mask.data, (unsigned) mask.width, (unsigned) mask.height, 1, 1);
    // The field comes from the reduced mask while m stays at full size for the blur. Its values
    // are multiplied by s before it is spread back. A size of -100 means 100 percent, which keeps
    // depth and channels, and the last 1 picks nearest neighbour, so tensors are copied and not
    // blended.
    CImg<float> g = m.get_resize(nw, nh, -100, -100, 1).get_diffusion_tensors(0.0f, 1.0f, 0.0f, 2.0f, false) * s;
    g.resize(mask.width, mask.height, -100, -100, 1);
    m.blur_anisotropic(g, 30.0f, 2.0f, 70.0f, 1.1f, 0, true);
    EXPECT_LE(largestDifference(ours.data, m.data(), ours.byteCount()), 1) << "reduced field";
}

TEST(TensorSmoothing, StreamlineSmoothingOfConstants)
{
    struct Case
    {
        uint8_t value;
        float da;
        int expected;
    };
    // The results differ from the input because each direction's share is truncated into a byte.
    // At 60 degrees there are six directions: 200 / 6 = 33.3 adds 33 each time, giving 198. At 50
    // degrees the fan has eight directions but the divisor is 360 / 50 = 7.2: 200 / 7.2 = 27.8
    // adds 27 eight times, giving 216.
    for (const Case& c : { Case { 200, 60.0f, 198 }, Case { 255, 60.0f, 252 }, Case { 100, 60.0f, 96 },
                           Case { 200, 50.0f, 216 } })
    {
        SxImageRgbaBytes image = constantImage(40, 30, c.value);
        smoothAlongTensors(image, nullptr, 30.24f, 1.1f, c.da, 1.0f);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x)
            {
                const uint32_t p = image.getPixel(x, y);
                ASSERT_EQ(channel(p, 1), c.expected) << (int) c.value << " da " << c.da;
                ASSERT_EQ(channel(p, 3), c.expected);
                ASSERT_EQ(channel(p, 0), (x * 7 + y) & 255);
            }
    }
}

TEST(TensorSmoothing, StreamlineWalkAlongAField)
{
    // Field [[1, 0], [0, 0]]: with da 360 the one direction is 0 degrees, the
    // step (198 - 128) / 64 = 1.09375 pixels to the right, and with amplitude 2
    // the length 2.1875 allows three samples about one pixel apart.
    const int w = 12, h = 3;
    CImg<unsigned char> image(w, h, 1, 3);
    cimg_forXYC(image, x, y, c) image(x, y, 0, c) = (unsigned char) (10 * x + c);
    for (int fw : { w, w / 2 })
    {
        CImg<float> field(fw, h, 1, 3, 0.0f);
        field.get_shared_channel(0).fill(1.0f);
        CImg<unsigned char> out(image);
        anisotropicSmoothPass(out, field, 2.0f, 1.0f, 360.0f, 1.0f);
        for (int x = 0; x < w; ++x)
        {
            // With w = 12, x = 8 visits 8, 9.09 and 10.19, read as columns 8, 9 and 10, with mean
            // 90. From x = 9 the third position is 11.19, past column 11, so columns 9 and 10 give
            // 95. From x = 10 the second position is already outside.
            int expected;
            if (x <= w - 4)
                expected = 10 * x + 10; // mean of x, x + 1, x + 2
            else if (x == w - 3)
                expected = 10 * x + 5; // the third sample lies past the last column
            else
                expected = 10 * x; // the edge pixel samples only itself
            EXPECT_EQ(out(x, 1, 0, 0), expected) << "x " << x << " field width " << fw;
            EXPECT_EQ(out(x, 1, 0, 2), expected + 2);
        }
    }

    // A field that is not three planes leaves the image alone.
    CImg<unsigned char> out(image);
    anisotropicSmoothPass(out, CImg<float>(w, h, 1, 2, 1.0f), 2.0f, 1.0f, 360.0f, 1.0f);
    EXPECT_EQ(out, image);
}

namespace
{
// The streamline pass written out plainly, one pixel and one sample at a time.
void plainStreamlinePass(CImg<unsigned char>& image, const CImg<float>& field, float amplitude, float dl, float da,
                         float lengthFactor)
{
    const int w = image.width(), h = image.height(), gw = field.width(), gh = field.height();
    // The walk reads this copy while image collects the running sum over the directions, so it
    // must be taken before the fill.
    const CImg<unsigned char> source(image);
    image.fill(0);
    const float rx = (float) gw / (float) w, ry = (float) gh / (float) h;
    CImg<unsigned char> direction(gw, gh, 1, 2);
    // The fan starts at half the remainder of 360 by da: 50 leaves 10, so the angles are 5, 55 and
    // on to 355. The remainder uses da cut to an integer, which must be at least 1; 45.5 counts as
    // 45 and starts at 0.
    for (float theta = (float) (360 % (int) da) * 0.5f; theta < 360.0f; theta += da)
    {
        const float radians = (float) ((double) theta * M_PI / 180.0);
        const float sn = std::sin(radians), cs = std::cos(radians);
        cimg_forXY(direction, x, y)
        {
            const float u = field(x, y, 0, 0) * cs + field(x, y, 0, 1) * sn;
            const float v = field(x, y, 0, 1) * cs + field(x, y, 0, 2) * sn;
            // Scales the direction to 1.1 pixels and stores it as a byte in 1/64 pixel around 128,
            // so full steps lie between 57 and 198. The small constant avoids dividing by zero: a
            // zero tensor gives 128, which is no step at all.
            const float k = 1.1f / std::sqrt(u * u + v * v + 0.00001f);
            direction(x, y, 0, 0) = (unsigned char) (int) (u * k * 64 + 128);
            direction(x, y, 0, 1) = (unsigned char) (int) (v * k * 64 + 128);
        }
        // Decodes the nearest field cell's step back to pixels. As x is at most w - 1, x * gw / w
        // stays below gw, whether the field is smaller or larger than the image.
        auto du = [&](int x, int y) { return (direction((int) (x * rx), (int) (y * ry), 0, 0) - 128) / 64.0f; };
        auto dv = [&](int x, int y) { return (direction((int) (x * rx), (int) (y * ry), 0, 1) - 128) / 64.0f; };
        cimg_forXY(image, x, y)
        {
            // For amplitude 30.24 the root is 7.78, so a step of 1.09375 allows a length of 8.51.
            // Each sample counts as dl, whatever the real step: with dl 1.1 the walk stops after 8
            // samples, at 8.8.
            const float length = std::sqrt(du(x, y) * du(x, y) + dv(x, y) * dv(x, y) + 0.00001f)
                                 * std::sqrt(2 * amplitude) * lengthFactor;
            float px = (float) x, py = (float) y, travelled = 0;
            long sums[3] = { 0, 0, 0 };
            int count = 0;
            // The starting pixel is inside, so count is at least 1 when it divides below. The
            // upper bounds of w - 1 and h - 1 keep the rounded indices inside as well.
            while (px >= 0 && px <= w - 1 && py >= 0 && py <= h - 1)
            {
                const int ix = (int) (px + 0.5f), iy = (int) (py + 0.5f);
                for (int c = 0; c < 3; ++c)
                    sums[c] += source(ix, iy, 0, c);
                ++count;
                travelled += dl;
                if (travelled >= length)
                    break;
                px += du(ix, iy);
                py += dv(ix, iy);
            }
            for (int c = 0; c < 3; ++c)
            {
                // Truncating after each direction is part of the result and cannot be moved to the
                // end. The sum can also pass the source value: at 130 degrees three directions
                // share a divisor of 2.77, so 255 adds 92 each time and reaches 276, which the
                // clamp cuts.
                const int v = (int) ((float) sums[c] / (float) count / (360.0f / da) + image(x, y, 0, c));
                image(x, y, 0, c) = (unsigned char) std::clamp(v, 0, 255);
            }
        }
    }
}
}

TEST(TensorSmoothing, StreamlinePassMatchesThePlainWalk)
{
    // Curved fields of the image's size, half of it and larger, several fans.
    struct Case
    {
        int fieldWidth, fieldHeight;
        float da, lengthFactor;
    };
    const int w = 37, h = 23;
    CImg<unsigned char> image(w, h, 1, 3);
    cimg_forXYC(image, x, y, c) image(x, y, 0, c) = (unsigned char) (((x * 31 + y * 17 + c * 101) % 256) ^ (x * y));
    // The last three fields are 18 x 11, 41 x 22 and 5 x 3, which do not divide 37 x 23 evenly, so
    // the rounding of the field lookup is tested along with the walk.
    for (const Case& k : { Case { w, h, 60.0f, 1.0f }, Case { w / 2, h / 2, 50.0f, 1.3f },
                           Case { w + 4, h - 1, 45.5f, 1.6f }, Case { 5, 3, 130.0f, 0.7f } })
    {
        CImg<float> field(k.fieldWidth, k.fieldHeight, 1, 3);
        cimg_forXYC(field, x, y, c) field(x, y, 0, c) = std::sin(x * 0.3f + y * 0.7f + c * 1.3f) * (c == 1 ? 0.5f : 1.0f);
        CImg<unsigned char> expected(image), actual(image);
        plainStreamlinePass(expected, field, 30.24f, 1.1f, k.da, k.lengthFactor);
        anisotropicSmoothPass(actual, field, 30.24f, 1.1f, k.da, k.lengthFactor);
        EXPECT_EQ(actual, expected) << "field " << k.fieldWidth << " x " << k.fieldHeight << ", da " << k.da;
    }
}

// Ink lines on white, as the woodblock outline is: the walk skips the wide
// flat areas, which must give CImg's values right up to the lines, both at a
// preview size and above the working size, where the field is scaled up and
// the streamlines reach farther.
TEST(TensorSmoothing, LineMasksWithFlatAreasMatchCImg)
{
    for (const auto& [w, h] : { std::pair { 900, 640 }, std::pair { 1700, 1200 } })
    {
        SxImageAlphaByte mask(w, h);
        std::memset(mask.data, 255, mask.byteCount());
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const double dx = x - w * 0.5, dy = y - h * 0.5, r = std::sqrt(dx * dx + dy * dy);
                const bool ring = std::fabs(r - h * 0.3) < 3.0, stroke = std::abs(x - y / 2 - w / 5) < 2;
                // A checkerboard of 140 and white in the top right corner, in cells of 9 x 13
                // pixels; the ring and the stroke take precedence over it.
                const bool grey = x > w * 3 / 4 && y < h / 5 && ((x / 9 + y / 13) & 1) == 0;
                if (ring || stroke)
                    mask.data[(size_t) y * w + x] = 20;
                else if (grey)
                    mask.data[(size_t) y * w + x] = 140;
            }
        const int mode = w > 1000 ? 2 : 1;
        SxImageAlphaByte ours(mask);
        smoothMaskAnisotropic(ours, false, mode, 1, 1.0f, 1.0f);
        const float s = (float) std::max(w, h) / 1024.0f;
        int nw, nh;
        tensorWorkingSize(w, h, nw, nh);
        CImg<unsigned char> m(mask.data, (unsigned) w, (unsigned) h, 1, 1);
        // At 900 the field comes from the mask itself and is not multiplied by s. At 1700 it is
        // made at 1001 x 706, multiplied by 1.66 and resized to the mask.
        CImg<float> g = w > 1000 ? m.get_resize(nw, nh, -100, -100, 1).get_diffusion_tensors(0.0f, 1.0f, 0.0f, 2.0f, false) * s
                                 : m.get_diffusion_tensors(0.0f, 1.0f, 0.0f, 2.0f, false);
        if (w > 1000)
            g.resize(w, h, -100, -100, 1);
        m.blur_anisotropic(g, 30.0f, 2.0f, mode == 1 ? 95.0f : 70.0f, 1.1f, 0, true);
        EXPECT_LE(largestDifference(ours.data, m.data(), ours.byteCount()), 1) << w << " x " << h;
        // The smoothing reaches well past the lines: most of the blurred band is not flat.
        size_t changed = 0;
        for (size_t i = 0; i < ours.byteCount(); ++i)
            changed += ours.data[i] != mask.data[i];
        // At 900 x 640 more than 11520 of the 576000 bytes have to change.
        EXPECT_GT(changed, ours.byteCount() / 50) << w << " x " << h;
    }
}
