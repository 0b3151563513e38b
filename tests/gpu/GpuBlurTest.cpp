/*
 * Checks the gaussian blur from four sides: its pixels against a CPU model, the filters it picks
 * for a radius, the shader text it generates, and its premultiplied form on transparent pixels.
 * For the pixel check, gaussianModel turns a radius into a chain of BoxModels, and applyModel runs
 * each over one channel at a time through blurLine. The radius limits stand both in gaussianModel
 * and in the case table of RadiusChoosesTheChain, so a change to the chain has to be made in both.
 */
#include "GpuTestSupport.h"

#include "layers/gpu/GPUImageBox12BlurFilter.h"
#include "layers/gpu/GPUImageBox8BlurFilter.h"
#include "layers/gpu/GPUImageBoxBlur.h"
#include "layers/gpu/GPUImageFractionalBoxBlurFilter.h"
#include "layers/gpu/GPUImageGaussianBlur.h"
#include "layers/gpu/GPUPipelines.h"

#include <cmath>
#include <typeinfo>

using namespace gputest;

namespace
{
class GpuBlurTest : public GpuTest {};

// CPU model of one box filter: taps (offset in texels, weight) sampled with linear
// filtering and clamp-to-edge, divided by the divisor, rounded to bytes after every
// stage; columns first, then rows; the two stages repeated `passes` times.
struct BoxModel
{
    // Both sides of the centre are listed, so a mirrored pair takes two entries.
    std::vector<std::pair<double, double>> taps;
    // Equals the sum of the tap weights, which keeps a flat area at its level.
    double divisor = 1.0;
    int passes = 1;
};

std::vector<double> blurLine(const std::vector<double>& line, const BoxModel& model)
{
    const int n = (int) line.size();
    // Splits the position before clamping, so both neighbours land on the edge texel outside the
    // line: -1.5 gives base -2 and frac 0.5, and both indices become 0.
    auto sample = [&] (double position) {
        const double base = std::floor(position);
        const double frac = position - base;
        const int i0 = juce::jlimit(0, n - 1, (int) base);
        const int i1 = juce::jlimit(0, n - 1, (int) base + 1);
        return line[(size_t) i0] * (1.0 - frac) + line[(size_t) i1] * frac;
    };
    std::vector<double> out((size_t) n);
    for (int x = 0; x < n; ++x)
    {
        double sum = 0.0;
        for (const auto& tap : model.taps)
            sum += tap.second * sample(x + tap.first);
        // Rounding to whole levels stands for the byte texture between stages. Without it the
        // model would carry fractions the filters lose, and the final cast to uint8_t would
        // truncate.
        out[(size_t) x] = juce::jlimit(0.0, 255.0, std::floor(sum / model.divisor + 0.5));
    }
    return out;
}

void applyModel(std::vector<double>& plane, int width, int height, const BoxModel& model)
{
    // A pass count of 0 still filters once.
    for (int pass = 0; pass < juce::jmax(1, model.passes); ++pass)
    {
        // The columns are written back before the rows read them. Since each stage rounds,
        // swapping the two could change bytes.
        for (int x = 0; x < width; ++x)
        {
            std::vector<double> column((size_t) height);
            for (int y = 0; y < height; ++y)
                column[(size_t) y] = plane[(size_t) (y * width + x)];
            column = blurLine(column, model);
            for (int y = 0; y < height; ++y)
                plane[(size_t) (y * width + x)] = column[(size_t) y];
        }
        for (int y = 0; y < height; ++y)
        {
            std::vector<double> row(plane.begin() + y * width, plane.begin() + (y + 1) * width);
            row = blurLine(row, model);
            std::copy(row.begin(), row.end(), plane.begin() + y * width);
        }
    }
}

// Mirrors each pair around one centre tap, so a pair's weight counts twice towards the divisor:
// centre 0.2 with one pair of 0.4 sums to 1.0.
BoxModel symmetric(double centre, const std::vector<std::pair<double, double>>& pairs, double divisor, int passes)
{
    BoxModel model;
    model.taps.push_back({ 0.0, centre });
    for (const auto& p : pairs)
    {
        model.taps.push_back({ p.first, p.second });
        model.taps.push_back({ -p.first, p.second });
    }
    model.divisor = divisor;
    model.passes = passes;
    return model;
}

// The chain the gaussian group builds for a radius, written out from the tap rules.
std::vector<BoxModel> gaussianModel(float radius)
{
    const double b = radius * 0.5;
    auto box8 = [] (double spread, int passes) {
        std::vector<std::pair<double, double>> pairs;
        for (double d : { 1.5, 3.5, 5.5, 7.5 })
            pairs.push_back({ d * spread, 1.0 });
        // Four pairs of weight 1 and the half-weight centre give 0.5 + 2 x 4 = 8.5. The spread
        // moves the taps apart without changing the divisor.
        return symmetric(0.5, pairs, 8.5, passes);
    };
    // Up to radius 3 inclusive: three taps at 0 and +/-b, fractional offsets being left to linear
    // sampling.
    if (b <= 1.5)
        return { symmetric(0.2, { { b, 0.4 } }, 1.0, 2) };
    if (b <= 12.0)
    {
        // The outermost pair takes a partial weight so that the width grows smoothly with the
        // radius. Radius 10 gives b = 5, h = 2.5, n = 3 and f = 0.5: pairs at 1.5, 3.5 and 5.5
        // weighted 1, 1 and 0.5, divisor 0.5 + 4 + 1 = 5.5.
        const double h = std::min(b, 12.0) * 0.5;
        const int n = (int) std::ceil(h);
        const double f = 1.0 - (n - h);
        std::vector<std::pair<double, double>> pairs;
        for (int i = 0; i < n; ++i)
            pairs.push_back({ 2.0 * i + 1.5, i < n - 1 ? 1.0 : f });
        return { symmetric(0.5, pairs, 0.5 + 2.0 * (n - 1) + 2.0 * f, 2) };
    }
    // A widely spread filter leaves gaps between its taps, which the second one at spread 1 fills
    // in. Radius 40 gives b = 20 and spread 2, so taps at 3, 7, 11 and 15.
    if (2.0 * b <= 175.0)
        return { box8(b / 10.0, 2), box8(1.0, 2) };
    std::vector<std::pair<double, double>> pairs12;
    for (double d : { 1.5, 3.5, 5.5, 7.5, 9.5, 11.5 })
        pairs12.push_back({ d, 1.0 });
    // Radius 200 gives b = 100 and a spread of 7 over four passes, then three passes of the wider
    // twelve-tap filter.
    return { box8(b / 10.0 * 0.7, 4), symmetric(0.5, pairs12, 12.5, 3) };
}

TEST_F(GpuBlurTest, GaussianBlurMatchesACpuModelOfItsTaps)
{
    // The radii reach every branch of gaussianModel: 2 and 3 the first, 10 and 23 the second, 40
    // the third, 200 the last.
    for (float sigma : { 2.0f, 3.0f, 10.0f, 23.0f, 40.0f, 200.0f })
    {
        SCOPED_TRACE(sigma);
        const int width = 120, height = 90;
        ImagePtr image = makePatternImage(width, height);
        ImagePtr expected = makeImage(width, height);
        for (int channel = 0; channel < 4; ++channel)
        {
            std::vector<double> plane((size_t) (width * height));
            for (int i = 0; i < width * height; ++i)
                plane[(size_t) i] = image->data[4 * i + channel];
            // Order matters: each filter reads the rounded result of the one before.
            for (const auto& model : gaussianModel(sigma))
                applyModel(plane, width, height, model);
            for (int i = 0; i < width * height; ++i)
                expected->data[4 * i + channel] = (uint8_t) plane[(size_t) i];
        }
        // The blur works in place, so the expected image has to be finished from the source pixels
        // before this call.
        ASSERT_TRUE(runGaussianBlur(*image, false, sigma));
        EXPECT_LE(maxByteDifference(*expected, *image), 2);
    }
}

TEST_F(GpuBlurTest, RadiusChoosesTheChain)
{
    struct Case
    {
        float radius;
        std::vector<const std::type_info*> types;
        std::vector<float> sizes;   // blur size, or spread per filter
        std::vector<int> passes;
    };
    // Radii sit on and just past the limits: 3 still takes the fractional filter and 3.2 does not,
    // 24 is the widest single box, and 176 gives 88 / 10 x 0.7 = 6.16.
    const Case cases[] = {
        { 3.0f, { &typeid(GPUImageFractionalBoxBlurFilter) }, { 1.5f }, { 2 } },
        { 3.2f, { &typeid(GPUImageBoxBlur) }, { 1.6f }, { 2 } },
        { 24.0f, { &typeid(GPUImageBoxBlur) }, { 12.0f }, { 2 } },
        { 175.0f, { &typeid(GPUImageBox8BlurFilter), &typeid(GPUImageBox8BlurFilter) }, { 8.75f, 1.0f }, { 2, 2 } },
        { 176.0f, { &typeid(GPUImageBox8BlurFilter), &typeid(GPUImageBox12BlurFilter) }, { 6.16f, 1.0f }, { 4, 3 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.radius);
        GPUImageGaussianBlur group;
        group.initWithRadius(2, false, c.radius);
        // Has to stop the test on a mismatch, because the loop indexes the group's filters by the
        // expected count.
        ASSERT_EQ((int) c.types.size(), group.filters.size());
        for (size_t i = 0; i < c.types.size(); ++i)
        {
            GPUImageOutput* filter = group.filters[(int) i];
            // Compares the exact dynamic type; the casts below would also accept a derived class.
            EXPECT_TRUE(typeid(*filter) == *c.types[i]);
            if (auto* fractional = dynamic_cast<GPUImageFractionalBoxBlurFilter*>(filter))
            {
                EXPECT_FLOAT_EQ(c.sizes[i], fractional->blurSize);
                EXPECT_EQ(c.passes[i], fractional->passes);
            }
            if (auto* box = dynamic_cast<GPUImageBoxBlur*>(filter))
            {
                EXPECT_FLOAT_EQ(c.sizes[i], box->blurSize);
                EXPECT_EQ(c.passes[i], box->passes);
            }
            if (auto* box = dynamic_cast<GPUImageBox4BlurFilter*>(filter))
            {
                EXPECT_FLOAT_EQ(c.sizes[i], box->blurSpread);
                EXPECT_EQ(c.passes[i], box->passes);
            }
        }
        EXPECT_EQ(group.filters.getFirst(), group.initialFilters.getFirst());
        EXPECT_EQ(group.filters.getLast(), group.terminalFilter);
        if (group.filters.size() == 2)
        {
            // The second filter is fed by the first, not by the group's input.
            EXPECT_EQ(group.filters[1], group.inputFilterToIgnoreForUpdates);
            EXPECT_TRUE(group.filters[0]->targets.contains(group.filters[1]));
        }
        group.cleanUp();
    }
}

TEST_F(GpuBlurTest, GeneratedBoxTextsCarryTheirTapsInTheCLocale)
{
    GPUImageBoxBlur blur;
    // Size 5 gives three pairs, the last at half weight, and divisor 5.5, as in gaussianModel. A
    // decimal comma from another locale would break the GLSL numbers.
    blur.setBlurSize(5.0f);   // radius 10
    const juce::String text = blur.fragmentShaderText();
    EXPECT_TRUE(text.startsWith(GPUShaders::kSwizzleShaderText));
    EXPECT_TRUE(text.contains(" void main(){ highp vec4 fragmentColor = texture2D(inputImageTexture, centerTextureCoordinate) * 0.5;"));
    EXPECT_TRUE(text.contains("centerTextureCoordinate + texelOffset * 1.500000);\r\n"));
    EXPECT_TRUE(text.contains("centerTextureCoordinate - texelOffset * 3.500000);\r\n"));
    EXPECT_TRUE(text.contains("centerTextureCoordinate + texelOffset * 5.500000) * 0.500000;\r\n"));
    EXPECT_FALSE(text.contains("7.500000"));
    EXPECT_TRUE(text.endsWith(" gl_FragColor = fragmentColor/5.500000;}"));

    blur.setBlurSize(30.0f);   // generated as 12
    const juce::String wide = blur.fragmentShaderText();
    EXPECT_TRUE(wide.contains("texelOffset * 11.500000) * 1.000000;\r\n"));
    EXPECT_FALSE(wide.contains("13.500000"));
    EXPECT_TRUE(wide.endsWith("fragmentColor/12.500000;}"));

    // The spacing scales the texel offsets in the vertex shader, not the tap positions in the
    // fragment text.
    blur.setTexelSpacing(2.5f);
    EXPECT_TRUE(blur.vertexShaderText().contains("vec2(texelWidthOffset*2.500000, texelHeightOffset*2.500000)"));
}

TEST_F(GpuBlurTest, PremultipliedFormsNeverDivideByZero)
{
    // Transparent everywhere except a bright opaque block; no NaN may leak into
    // the transparent pixels and the centre alpha is kept.
    ImagePtr image = makeFlatImage(64, 48, 0, 0, 0, 0);
    for (int y = 20; y < 28; ++y)
        for (int x = 28; x < 36; ++x)
            image->setPixel(SxImageRgbaBytes::packPixel(255, 250, 120, 10), x, y);
    for (float sigma : { 2.0f, 9.0f, 40.0f, 200.0f })
    {
        SCOPED_TRACE(sigma);
        // The plain form runs first: both forms live in the program cache side by side.
        ImagePtr plain(image->clone());
        ASSERT_TRUE(runGaussianBlur(*plain, false, sigma));
        ImagePtr blurred(image->clone());
        ASSERT_TRUE(runGaussianBlur(*blurred, true, sigma));
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x)
            {
                // The low byte of a packed pixel is the alpha here: 255 in the block and 0 around
                // it. Outside the block the whole pixel must be 0, so no colour may spread there
                // either.
                const uint32_t original = image->getPixel(x, y);
                const uint32_t result = blurred->getPixel(x, y);
                if ((original & 0xff) == 0)
                    EXPECT_EQ(0u, result) << x << "," << y;
                else
                    EXPECT_EQ(original & 0xff, result & 0xff) << x << "," << y;
            }
    }
}
}
