/*
 * Shared set-up and rendering for box blurs with fixed taps: a subclass passes its texts to
 * initWithTexts, which builds both passes and resets the spread to 1, and rendering repeats them
 * by the pass count.
 */
#include "layers/gpu/GPUImageBox4BlurFilter.h"

#include "layers/gpu/GLProgram.h"

void GPUImageBox4BlurFilter::initWithTexts(bool premultipliedAlpha, const juce::String& vertexText,
                                           const juce::String& fragmentText)
{
    premultiplied = premultipliedAlpha;
    initBothPassesWith(premultiplied, vertexText, fragmentText);
    // The uniforms can be looked up once initBothPassesWith has created the two programs.
    blurSpreadUniform = filterProgram->uniformIndex("blurSpread");
    secondBlurSpreadUniform = secondFilterProgram->uniformIndex("blurSpread");
    setBlurSpread(1.0f);
}

void GPUImageBox4BlurFilter::setBlurSpread(float value)
{
    blurSpread = value;
    setFloatInBothPasses("blurSpread", value);
}

void GPUImageBox4BlurFilter::setPasses(int count)
{
    passes = count;
}

void GPUImageBox4BlurFilter::renderToTexture(const float* positions, const float* textureCoordinates,
                                             uint32_t sourceTexture)
{
    renderRepeatedPasses(passes, positions, textureCoordinates, sourceTexture);
}
