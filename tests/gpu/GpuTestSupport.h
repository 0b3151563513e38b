/*
 * Gives the GPU tests their fixture, repeatable test images, byte comparisons and a way to run a
 * filter chain once. The fixture keeps an engine choice and a context binding alive for the length
 * of a test, so filters may be created and cleaned up anywhere in its body. Images travel as
 * ImagePtr, and the builders return the same bytes for the same arguments, so a test can rebuild
 * its input as a reference after a pipeline has overwritten it.
 */
#pragma once

#include "core/SxImageRgbaBytes.h"
#include "layers/gpu/GPUFilterEngine.h"
#include "layers/gpu/GPUImageFilter.h"
#include "layers/gpu/GPUImageOpenGLESContext.h"
#include "layers/gpu/GPUImageRawDataInput.h"
#include "layers/gpu/GPUShaders.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace gputest
{
// Each GPU test holds the context for its whole run and runs the pipelines on
// the OpenGL filters, whatever the renderer.
class GpuTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The engine is chosen before the context is bound, and TearDown undoes the two in
        // reverse. If no context is available, the assertion ends SetUp, GoogleTest skips the test
        // body, and TearDown still runs.
        engine = std::make_unique<GPUFilterEngine::ScopedChoice>(GPUFilterEngine::Choice::gpu);
        binding = std::make_unique<GPUImageOpenGLESContext::Binding>();
        ASSERT_TRUE(binding->isValid()) << "no OpenGL context";
        GPUImageOpenGLESContext::setTextureSizeLimit(0);
    }
    void TearDown() override
    {
        // The limit is global, so a test may leave it lowered or return early from a failed ASSERT
        // without affecting the next one.
        GPUImageOpenGLESContext::setTextureSizeLimit(0);
        binding.reset();
        engine.reset();
    }

    std::unique_ptr<GPUFilterEngine::ScopedChoice> engine;
    std::unique_ptr<GPUImageOpenGLESContext::Binding> binding;
};

struct ImageDeleter
{
    // Images are given up through release() instead of delete; clones are wrapped in the same
    // pointer type.
    void operator()(SxImageRgbaBytes* image) const { image->release(); }
};
using ImagePtr = std::unique_ptr<SxImageRgbaBytes, ImageDeleter>;

inline ImagePtr makeImage(int width, int height) { return ImagePtr(new SxImageRgbaBytes(width, height)); }

// Deterministic content with edges, gradients and varied alpha.
inline ImagePtr makePatternImage(int width, int height, bool opaque = false)
{
    ImagePtr image = makeImage(width, height);
    uint32_t state = 12345u;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            // Advances once per pixel in row order, so the noise depends on the width: a crop of a
            // larger pattern isn't the smaller pattern. Blue takes the top byte because the low
            // bits of such a generator repeat after short periods.
            state = state * 1664525u + 1013904223u;
            uint8_t* p = image->rowPointer(y) + 4 * x;
            p[0] = opaque ? 255 : (uint8_t) (128 + (x * 3 + y) % 128);
            // Runs from 0 at the left to 255 at the right edge; at width 301, x = 150 gives 127.
            // The jmax avoids dividing by zero for a width of one.
            p[1] = (uint8_t) ((x * 255) / juce::jmax(1, width - 1));
            p[2] = (uint8_t) (((x / 9 + y / 7) % 2) ? 220 : 30);
            p[3] = (uint8_t) (state >> 24);
        }
    return image;
}

inline ImagePtr makeFlatImage(int width, int height, uint8_t a, uint8_t r, uint8_t g, uint8_t b)
{
    ImagePtr image = makeImage(width, height);
    image->fill(SxImageRgbaBytes::packPixel(a, r, g, b));
    return image;
}

inline int maxByteDifference(const SxImageRgbaBytes& a, const SxImageRgbaBytes& b)
{
    int worst = 0;
    // Walks the byte count of a without comparing sizes, so both images must have the same
    // dimensions.
    for (size_t i = 0; i < a.byteCount(); ++i)
        worst = juce::jmax(worst, std::abs((int) a.data[i] - (int) b.data[i]));
    return worst;
}

inline bool sameBytes(const SxImageRgbaBytes& a, const SxImageRgbaBytes& b)
{
    // The sizes are compared first, which keeps memcmp from reading past a smaller b.
    return a.width == b.width && a.height == b.height && std::memcmp(a.data, b.data, a.byteCount()) == 0;
}

// Fragment text that copies its input unchanged through the swizzle functions.
inline juce::String passThroughFragmentShader()
{
    // The swizzle text comes first because GLSL needs swizzleIn and swizzleOut declared before
    // main calls them.
    return juce::String(GPUShaders::kSwizzleShaderText)
         + " varying highp vec2 textureCoordinate; uniform highp sampler2D inputImageTexture;"
           " void main() { gl_FragColor = swizzleOut(swizzleIn(texture2D(inputImageTexture, textureCoordinate))); }";
}

// Uploads the image, runs the chain from first to last and reads the result back
// into a new image of the last filter's frame size.
inline ImagePtr runChainOnce(const SxImageRgbaBytes& image, GPUImageInput* first, GPUImageOutput* last)
{
    auto* input = new GPUImageRawDataInput();
    input->uploadBytes(image.data, GPUSize((float) image.width, (float) image.height));
    // The target has to be attached before processData, which sends the uploaded image down the
    // chain.
    input->addTarget(first);
    input->processData();
    const GPUSize size = last->readBackSize();
    ImagePtr result = makeImage((int) size.width, (int) size.height);
    int bytesPerRow = 0;
    const uint8_t* pixels = last->readPixels(bytesPerRow);
    // The pixels are copied before releasePixels, in one block, which requires rows without
    // padding. If the read fails, the new image is returned without them. The input belongs to
    // this function, the filters to the caller.
    if (pixels != nullptr)
        std::memcpy(result->data, pixels, result->byteCount());
    last->releasePixels();
    input->cleanUp();
    delete input;
    return result;
}
}
