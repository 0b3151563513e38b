/*
 * Sets up the two-pass base with a three-tap kernel and repeats it for the chosen number of
 * passes.
 */
#include "layers/gpu/GPUImageFractionalBoxBlurFilter.h"

#include "layers/gpu/GLProgram.h"
#include "layers/gpu/GPUBlurShaders.h"

juce::String GPUImageFractionalBoxBlurFilter::vertexShaderText()
{
    return GPUBlurShaders::fixedVertexText("blurSize", true, { 1.0f });
}

juce::String GPUImageFractionalBoxBlurFilter::fragmentShaderText(bool premultipliedAlpha)
{
    // The weights add up to one, 0.20 + 2 * 0.40 = 1.0, so flat areas keep their brightness.
    return GPUBlurShaders::fixedFragmentText(premultipliedAlpha, "0.20", "0.40", {}, 1);
}

void GPUImageFractionalBoxBlurFilter::initBlur(bool premultipliedAlpha)
{
    premultiplied = premultipliedAlpha;
    initBothPassesWith(premultiplied, vertexShaderText(), fragmentShaderText(premultiplied));
    // The programs exist only once both passes are initialised, so the look-ups follow that call.
    blurSizeUniform = filterProgram->uniformIndex("blurSize");
    secondBlurSizeUniform = secondFilterProgram->uniformIndex("blurSize");
    // Resets the size to 1, so a caller's own size must be set after initBlur.
    setBlurSize(1.0f);
}

void GPUImageFractionalBoxBlurFilter::setBlurSize(float value)
{
    blurSize = value;
    setFloatInBothPasses("blurSize", value);
}

void GPUImageFractionalBoxBlurFilter::setPasses(int count)
{
    passes = count;
}

void GPUImageFractionalBoxBlurFilter::renderToTexture(const float* positions, const float* textureCoordinates,
                                                      uint32_t sourceTexture)
{
    renderRepeatedPasses(passes, positions, textureCoordinates, sourceTexture);
}
