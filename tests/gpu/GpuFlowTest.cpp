/*
 * Checks the flow pipelines, from decoding shader text and building direction images on the CPU to
 * whole GPU runs. computeFlowField() turns an image into its flow field in place, and
 * runAnisotropicSmooth() then smooths another image along that field; runAnisotropicFilter() takes
 * a tensor field directly. As the pipelines overwrite their image, the tests clone or rebuild the
 * input before comparing. Several tests lower the context's texture size limit to force tiling and
 * expect the same picture as without it.
 */
#include "GpuTestSupport.h"

#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaFloat.h"
#include "layers/gpu/GPUFlowFieldServices.h"
#include "layers/gpu/GPUImageAnisotropic.h"
#include "layers/gpu/GPUImageAnisotropicSmooth.h"
#include "layers/gpu/GPUPipelines.h"
#include "layers/gpu/GPUShaderDecoding.h"

#include <CImg.h>

#include <cmath>

using namespace gputest;

namespace
{
class GpuFlowTest : public GpuTest {};

// The scheme decodeShaderSource undoes, written with the framework's encoder.
juce::String scramble(const juce::String& text, const juce::String& key)
{
    // The byte count leaves out the terminating zero, so an empty text gives an empty block and an
    // empty result.
    juce::MemoryBlock bytes(text.toRawUTF8(), text.getNumBytesAsUTF8());
    // XORs each byte with the key character at i modulo the key length, so byte 10 meets the first
    // character of a ten-character key again. The key must not be empty, or the modulo divides by
    // zero.
    for (size_t i = 0; i < bytes.getSize(); ++i)
        bytes[i] = (char) ((uint8_t) bytes[i] ^ (uint8_t) key[(int) (i % (size_t) key.length())]);
    return juce::Base64::toBase64(bytes.getData(), bytes.getSize());
}

TEST(GpuShaderDecoding, RoundTripsAndStopsAtPadding)
{
    const juce::String key = "Qv7#kP2x!z";
    // Lengths 0 to 4 cover each way a base64 text can end: no padding, two "=", one "=", none,
    // then two again. The long text runs past the key's length, so the key has to wrap.
    for (const char* text : { "", "a", "ab", "abc", "abcd",
                              "void main() { gl_FragColor = swizzleOut(vec4(0.25, 0.5, 0.75, 1.0)); }" })
    {
        SCOPED_TRACE(text);
        EXPECT_EQ(juce::String(text), decodeShaderSource(scramble(text, key), key));
    }
    // "TWFu" is "Man"; decoding ends at "=" and at characters outside the alphabet.
    EXPECT_EQ(juce::String("Man"), decodeShaderSource("TWFu", {}));
    EXPECT_EQ(juce::String("Ma"), decodeShaderSource("TWE=TWFu", {}));
    // Missing padding is accepted: two characters carry 12 bits, of which the first 8 make "M" and
    // the remaining 4 are dropped.
    EXPECT_EQ(juce::String("M"), decodeShaderSource("TQ", {}));
    EXPECT_EQ(juce::String("Man"), decodeShaderSource("TWFu\nTWFu", {}));
    EXPECT_TRUE(decodeShaderSource("", key).isEmpty());
}

TEST(GpuAnisotropic, DirectionImageEncodesTheTurnedTensor)
{
    SxImageRgbaFloat field(2, 1);
    // Component 0 is not part of the tensor; its three values sit in components 1 to 3, so the
    // second pixel holds (1, 0, 1).
    const float flat[4] = { 0.0f, 0.0f, 0.0f, 0.0f };
    const float identity[4] = { 0.0f, 1.0f, 0.0f, 1.0f };
    field.setPixel(0, 0, flat);
    field.setPixel(1, 0, identity);
    GPUImageAnisotropic filter;
    filter.tensorField = &field;

    // (1, 0, 1) turned by theta gives (cos, sin) x 1.1 / sqrt(1.00001): 64 x 1.0999945 + 128 = 198.4.
    const struct { float angle; int u; int v; } cases[] = { { 0.0f, 198, 128 }, { 90.0f, 128, 198 }, { 180.0f, 57, 128 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.angle);
        // The caller owns the returned image and releases it at the end of each round.
        SxImageRgbaBytes* directions = filter.makeDirectionImage(c.angle);
        ASSERT_EQ(2, directions->width);
        // The zero tensor has no direction and must give the neutral 128, 128 instead of dividing
        // by a zero length. Values are cut, not rounded: at 180 degrees 128 - 70.4 = 57.6 is
        // stored as 57.
        const uint8_t expected[8] = { 128, 128, 0, 0, (uint8_t) c.u, (uint8_t) c.v, 0, 0 };
        EXPECT_EQ(0, std::memcmp(expected, directions->data, 8));
        directions->release();
    }
}

// A field with one tensor everywhere, as three planes.
cimg_library::CImg<float> uniformField(int width, int height, float a, float b, float c)
{
    cimg_library::CImg<float> field(width, height, 1, 3);
    // A shared channel is a view into the field's own memory, so filling the temporary fills the
    // plane itself.
    field.get_shared_channel(0).fill(a);
    field.get_shared_channel(1).fill(b);
    field.get_shared_channel(2).fill(c);
    return field;
}

ImagePtr stripes(int width, int height, bool vertical)
{
    ImagePtr image = makeImage(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            // Stripes are one pixel wide, so neighbours differ by 160 across them and by 0 along
            // them. That is the strongest contrast averaging can remove.
            const uint32_t v = ((vertical ? x : y) % 2) != 0 ? 200 : 40;
            image->setPixel(SxImageRgbaBytes::packPixel(255, v, v, v), x, y);
        }
    return image;
}

// Mean difference of channel byte 3 (blue) between pixels (dx, dy) apart.
// Share of the bytes that differ by more than 1.
double shareDiffering(const SxImageRgbaBytes& a, const SxImageRgbaBytes& b)
{
    size_t count = 0;
    // Counts bytes, not pixels, so a pixel that is off in three channels counts three times. Both
    // images must have the same size, as only the first one's byte count bounds the loop.
    for (size_t i = 0; i < a.byteCount(); ++i)
        count += std::abs((int) a.data[i] - (int) b.data[i]) > 1 ? 1 : 0;
    return (double) count / (double) a.byteCount();
}

// One channel is enough because the images measured are grey or noisy in all channels alike for
// this purpose. Vertical stripes give 160 for (1, 0) and 0 for (0, 1). Offsets must not be
// negative and must be smaller than the image, or no pair is left to divide by.
double meanStep(const SxImageRgbaBytes& image, int dx, int dy)
{
    double total = 0.0;
    int count = 0;
    for (int y = 0; y + dy < image.height; ++y)
        for (int x = 0; x + dx < image.width; ++x)
        {
            total += std::abs((int) image.rowPointer(y)[4 * x + 3] - (int) image.rowPointer(y + dy)[4 * (x + dx) + 3]);
            ++count;
        }
    return total / count;
}

TEST_F(GpuFlowTest, AnisotropicFilterAveragesAlongTheFieldOnly)
{
    // Tensor (1, 0, 0): every direction of the fan becomes horizontal (or vanishes at 90 degrees).
    const auto field = uniformField(60, 40, 1.0f, 0.0f, 0.0f);
    // The images are twice the field's size in both directions, so the filter also has to stretch
    // the field over them.
    ImagePtr columns = stripes(120, 80, true);
    ImagePtr rows = stripes(120, 80, false);
    ASSERT_TRUE(runAnisotropicFilter(*columns, field, nullptr, 8.0f, 1.1f, 60.0f, 1.0f));
    ASSERT_TRUE(runAnisotropicFilter(*rows, field, nullptr, 8.0f, 1.1f, 60.0f, 1.0f));
    // The direction bytes put v = 0 at 128, a drift of 1/128 texel a step.
    EXPECT_GT(meanStep(*rows, 0, 1), 0.9 * meanStep(*stripes(120, 80, false), 0, 1));
    // Columns change along the filtering direction and must blend: the mean step drops from 160 to
    // below 40. Rows lie along it and keep more than 144.
    EXPECT_LT(meanStep(*columns, 1, 0), 0.25 * meanStep(*stripes(120, 80, true), 1, 0));
}

TEST_F(GpuFlowTest, AnisotropicFilterKeepsFlatColoursExactly)
{
    // Six passes each add a sixth: float sums keep 100 at 100 where byte sums would give 102.
    const auto field = uniformField(50, 40, 0.6f, 0.3f, 0.8f);
    SxImageAlphaByte weights(100, 80);
    // As 7 and 256 share no factor, the weights run through all 256 byte values, including 0 and
    // 255, before they repeat.
    for (size_t i = 0; i < weights.byteCount(); ++i)
        weights.data[i] = (uint8_t) (i * 7);
    for (int limit : { 0, 64 })
        for (bool masked : { false, true })
        {
            SCOPED_TRACE(juce::String(limit) + (masked ? " masked" : ""));
            GPUImageOpenGLESContext::setTextureSizeLimit(limit);
            // Rebuilt for every case because the filter writes into it. Alpha goes in as 90 and is
            // expected back as 255, so this filter makes its result opaque.
            ImagePtr image = makeFlatImage(100, 80, 90, 100, 7, 250);
            ASSERT_TRUE(runAnisotropicFilter(*image, field, masked ? &weights : nullptr, 30.0f, 1.1f, 60.0f, 1.0f));
            EXPECT_TRUE(sameBytes(*makeFlatImage(100, 80, 255, 100, 7, 250), *image));
        }
}

TEST_F(GpuFlowTest, ZeroAmplitudeLeavesTheImageAsItIs)
{
    ImagePtr image = makePatternImage(90, 70);
    const int usesBefore = GPUImageOpenGLESContext::getUseCount();
    EXPECT_TRUE(runAnisotropicFilter(*image, uniformField(90, 70, 1.0f, 0.0f, 1.0f), nullptr, 0.0f, 1.1f, 60.0f, 1.0f));
    EXPECT_TRUE(sameBytes(*makePatternImage(90, 70), *image));
    // With zero amplitude the call succeeds without using the GL context at all, not merely with a
    // result that looks the same.
    EXPECT_EQ(usesBefore, GPUImageOpenGLESContext::getUseCount());
}

TEST_F(GpuFlowTest, FlowFieldWorksAtAThousandPixelsUnlessTheSizeIsKept)
{
    // Unless the size is kept, the longer side becomes 1000 and the other follows: 3000 x 1000 /
    // 4000 = 750. Small images are enlarged too, as 300 x 300 shows.
    const struct { int width, height; bool keep; int flowWidth, flowHeight; } cases[] = {
        { 4000, 3000, false, 1000, 750 },
        { 3000, 4000, false, 750, 1000 },
        { 300, 300, false, 1000, 1000 },
        { 320, 200, true, 320, 200 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.width) + " x " + juce::String(c.height));
        ImagePtr image = makePatternImage(c.width, c.height, true);
        ASSERT_TRUE(computeFlowField(*image, c.keep, 0.0f, 12.0f));
        EXPECT_EQ(c.flowWidth, image->width);
        EXPECT_EQ(c.flowHeight, image->height);
        EXPECT_EQ(255, image->data[0]);
    }
}

// A sine ramp whose gradient points along (dx, dy).
ImagePtr ramp(int width, int height, float dx, float dy)
{
    ImagePtr image = makeImage(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            // The values stay between about 28 and 228, so nothing clips and the cast never sees a
            // negative number. Along x with dx = 1 a wave is 2 pi / 0.35, about 18 pixels long.
            const auto v = (uint32_t) std::lround(127.5 + 100.0 * std::sin(((double) x * dx + (double) y * dy) * 0.35));
            image->setPixel(SxImageRgbaBytes::packPixel(255, v, v, v), x, y);
        }
    return image;
}

TEST_F(GpuFlowTest, FlowRunsAlongTheEdges)
{
    // R, G carry 128 + 127 (cos 2a, sin 2a) of the flow angle a, with y running down the rows.
    const struct { const char* name; float dx, dy, preBlur; int red, green; } cases[] = {
        { "vertical edges", 1.0f, 0.0f, 0.0f, 1, 128 },
        { "horizontal edges", 0.0f, 1.0f, 0.0f, 255, 128 },
        { "edges rising to the right", 1.0f, 1.0f, 0.0f, 128, 1 },
        { "edges falling to the right", 1.0f, -1.0f, 0.0f, 128, 255 },
        { "vertical edges, pre-blurred", 1.0f, 0.0f, 2.0f, 1, 128 },
    };
    // Doubling the angle makes opposite directions equal. Vertical edges flow at 90 degrees, so
    // cos 180 = -1 gives red 1 and sin 180 = 0 gives green 128. Edges rising to the right run at
    // -45 degrees because y points down, so sin -90 = -1 gives green 1.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ImagePtr image = ramp(120, 100, c.dx, c.dy);
        ASSERT_TRUE(computeFlowField(*image, true, c.preBlur, 8.0f));
        // Reads the centre pixel, away from the borders where the neighbourhood is incomplete.
        // Byte 0 is alpha, so red and green are bytes 1 and 2.
        const uint8_t* p = image->rowPointer(50) + 4 * 60;
        EXPECT_NEAR(c.red, p[1], 3);
        EXPECT_NEAR(c.green, p[2], 3);
    }
}

TEST_F(GpuFlowTest, FlowFieldTilesMatchTheWholeImage)
{
    ImagePtr whole = makePatternImage(300, 220, true);
    ImagePtr tiled(whole->clone());
    ASSERT_TRUE(computeFlowField(*whole, true, 0.0f, 12.0f));
    // Set only after the whole image is done, since the limit applies to all later runs. At 128
    // neither side of 300 x 220 fits into one texture.
    GPUImageOpenGLESContext::setTextureSizeLimit(128);
    ASSERT_TRUE(computeFlowField(*tiled, true, 0.0f, 12.0f));
    // Near-isotropic pixels turn with the last bit of their tensors; no seams.
    EXPECT_LT(shareDiffering(*whole, *tiled), 0.001);
}

TEST_F(GpuFlowTest, SmoothingKeepsAFlatImageFlat)
{
    ImagePtr flow = makePatternImage(300, 200, true);
    // The size is not kept here, so the flow's longer side is 1000 while the image is 300 wide.
    // Smoothing must cope with a flow larger than its image.
    ASSERT_TRUE(computeFlowField(*flow, false, 0.0f, 12.0f));
    for (int limit : { 0, 128 })
    {
        SCOPED_TRACE(limit);
        GPUImageOpenGLESContext::setTextureSizeLimit(limit);
        ImagePtr image = makeFlatImage(300, 200, 77, 31, 160, 222);
        ASSERT_TRUE(runAnisotropicSmooth(*image, *flow, 6, 7.5f, 1.5f));
        // Averaging equal colours must give the same colour without rounding drift, and alpha
        // stays at 77 instead of turning opaque.
        EXPECT_TRUE(sameBytes(*makeFlatImage(300, 200, 77, 31, 160, 222), *image));
    }
}

TEST_F(GpuFlowTest, SmoothingFollowsTheFlow)
{
    // A flow of vertical edges smooths noise down the columns, not across them.
    ImagePtr flow = ramp(200, 150, 1.0f, 0.0f);
    ASSERT_TRUE(computeFlowField(*flow, true, 0.0f, 8.0f));
    ImagePtr noise = makePatternImage(400, 300, true);
    ImagePtr smoothed(noise->clone());
    ASSERT_TRUE(runAnisotropicSmooth(*smoothed, *flow, 2, 7.5f, 1.0f));
    // Two bounds are needed: the first shows that smoothing has a direction, the second that the
    // noise along the columns really shrank against the input.
    EXPECT_LT(meanStep(*smoothed, 0, 1), 0.3 * meanStep(*smoothed, 1, 0));
    EXPECT_LT(meanStep(*smoothed, 0, 1), 0.2 * meanStep(*noise, 0, 1));
    // Every fourth byte from 0 is alpha, which smoothing must copy through untouched.
    for (size_t i = 0; i < smoothed->byteCount(); i += 4)
        ASSERT_EQ(noise->data[i], smoothed->data[i]);

    // An edge along the flow of its own image stays sharp.
    ImagePtr edge = makeImage(160, 120);
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 160; ++x)
            edge->setPixel(x < 80 ? SxImageRgbaBytes::packPixel(255, 0, 0, 0) : 0xffffffffu, x, y);
    // The flow is computed in place, so it needs a copy; the original edge stays as the reference
    // and as the source for smoothing.
    ImagePtr edgeFlow(edge->clone());
    ASSERT_TRUE(computeFlowField(*edgeFlow, true, 0.0f, 12.0f));
    ImagePtr smoothedEdge(edge->clone());
    ASSERT_TRUE(runAnisotropicSmooth(*smoothedEdge, *edgeFlow, 6, 7.5f, 1.0f));
    // Samples taken across the edge would mix black and white into greys far from both. One level
    // is left for rounding.
    EXPECT_LE(maxByteDifference(*edge, *smoothedEdge), 1);
}

TEST_F(GpuFlowTest, SmoothingTilesMatchTheWholeImage)
{
    ImagePtr flow = makePatternImage(260, 180, true);
    ASSERT_TRUE(computeFlowField(*flow, true, 0.0f, 12.0f));
    ImagePtr whole = makePatternImage(520, 360, true);
    ImagePtr tiled(whole->clone());
    ASSERT_TRUE(runAnisotropicSmooth(*whole, *flow, 1, 7.5f, 1.0f));
    // The whole run comes first because the limit stays in force once set. The flow is the same
    // for both runs, so tiling is the only difference.
    GPUImageOpenGLESContext::setTextureSizeLimit(160);
    ASSERT_TRUE(runAnisotropicSmooth(*tiled, *flow, 1, 7.5f, 1.0f));
    // Streamlines that meet the flow at right angles may fork differently; no seams.
    EXPECT_LT(shareDiffering(*whole, *tiled), 0.001);
}

TEST_F(GpuFlowTest, SmoothingLengthAndScaleAreWrittenIntoTheShader)
{
    const juce::String text = GPUImageAnisotropicSmooth::fragmentShaderText(7.9f, 1.005f);
    EXPECT_FALSE(text.contains("HARD_CODED_LENGTH"));
    EXPECT_FALSE(text.contains("DOC_SCALE"));
    // The length becomes the constant bound of a loop and is cut to a whole number, 7.9 to 7. A
    // length below 1 is raised to 1, so at least one step remains.
    EXPECT_TRUE(text.contains("i < 7;"));
    // 1.005 lies on the border between two decimals and has no exact float, so either rounding is
    // accepted.
    EXPECT_TRUE(text.contains("* 1.00;") || text.contains("* 1.01;"));
    EXPECT_TRUE(GPUImageAnisotropicSmooth::fragmentShaderText(0.2f, 2.0f).contains("i < 1;"));
    EXPECT_TRUE(text.contains("rgbToYuv"));
}

TEST_F(GpuFlowTest, ToolkitReachesThePipelinesThroughItsServices)
{
    // Registration has to come before getInstance(), which hands out the registered services.
    GPUFlowFieldServices::registerWithToolkit();
    FlowFieldServices* services = FlowFieldServices::getInstance();
    ASSERT_NE(nullptr, services);
    ImagePtr flow = ramp(1200, 600, 1.0f, 0.0f);
    // The size flag must arrive unchanged: 1200 x 600 shrinks to 1000 x 500 only when the size is
    // not kept.
    services->computeFlowField(*flow, false, 0.0f, 12.0f);
    EXPECT_EQ(1000, flow->width);
    EXPECT_EQ(500, flow->height);
    ImagePtr image = makeFlatImage(1200, 600, 255, 60, 60, 60);
    // Runs with the reduced flow on the full-size image, and success is judged by the pixels
    // alone.
    services->runAnisotropicSmooth(*image, *flow, 2, 3.5f, 1.0f);
    EXPECT_TRUE(sameBytes(*makeFlatImage(1200, 600, 255, 60, 60, 60), *image));
}
}
