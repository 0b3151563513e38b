/*
 * Generates and runs a box blur whose width can be fractional. boxTapsFor turns the blur size into
 * a number of tap pairs, a weight for the outermost pair and a weight sum, and the text functions
 * write these into the shader as constants. initBlur stores the settings first because the text
 * functions read them from the members.
 */
#include "layers/gpu/GPUImageBoxBlur.h"

#include "layers/gpu/GPUBlurShaders.h"
#include "layers/gpu/GPUShaders.h"

#include <cmath>

namespace
{
// The defaults describe no blur: the centre alone, weighted 0.5 and divided by 0.5, returns the
// input.
struct BoxTaps
{
    int pairs = 0;            // n
    float outerWeight = 1.0f; // f, the weight of the outermost pair
    float total = 0.5f;       // 0.5 + 2 (n - 1) + 2 f
};

// For a size of 5, h is 2.5, which gives 3 pairs, an outer weight of 1 - (3 - 2.5) = 0.5 and a
// total of 0.5 + 4 + 1 = 5.5.
BoxTaps boxTapsFor(float blurSize)
{
    BoxTaps taps;
    // Sizes above 12 act as 12, which limits the shader to 6 pairs.
    const float h = std::fmin(blurSize, 12.0f) * 0.5f;
    taps.pairs = h > 0.0f ? (int) std::ceil(h) : 0;
    if (taps.pairs > 0)
    {
        // Lies above 0 and up to 1, as rounding up adds less than 1. It lets the blur widen
        // gradually with the size instead of jumping by a whole pair.
        taps.outerWeight = 1.0f - ((float) taps.pairs - h);
        taps.total = 0.5f + 2.0f * (float) (taps.pairs - 1) + 2.0f * taps.outerWeight;
    }
    return taps;
}

const char* const kCentreSample = "texture2D(inputImageTexture, centerTextureCoordinate)";
}

void GPUImageBoxBlur::initBlur(int passCount, bool premultipliedAlpha, float size, float spacing)
{
    passes = passCount;
    premultiplied = premultipliedAlpha;
    blurSize = size;
    texelSpacing = spacing;
    const juce::String vertex = vertexShaderText();
    const juce::String fragment = fragmentShaderText();
    // Both passes use the same texts; the direction comes from the texel offset uniforms.
    initWithTwoPrograms(vertex, fragment, vertex, fragment);
}

juce::String GPUImageBoxBlur::vertexShaderText()
{
    // Spacing scales the offset itself, so the tap distances in the fragment text count in
    // spacings: with a spacing of 2 the first pair lies 3 texels out.
    const juce::String spacing = GPUShaders::formatNumber(texelSpacing);
    return juce::String("attribute vec4 position; attribute vec2 inputTextureCoordinate; "
                        "uniform highp float texelWidthOffset;uniform highp float texelHeightOffset; "
                        "varying highp vec2 centerTextureCoordinate; varying highp vec2 texelOffset;")
         + " void main(){ gl_Position = position; highp vec2 offset = vec2(texelWidthOffset*" + spacing
         + ", texelHeightOffset*" + spacing
         + "); texelOffset = offset; centerTextureCoordinate = inputTextureCoordinate;}";
}

juce::String GPUImageBoxBlur::fragmentShaderText()
{
    const BoxTaps taps = boxTapsFor(blurSize);
    const juce::String declarations("uniform highp sampler2D inputImageTexture; varying highp vec2 centerTextureCoordinate;"
                                    "varying highp vec2 texelOffset;");
    juce::String text(GPUShaders::kSwizzleShaderText);

    if (premultiplied)
    {
        std::vector<GPUBlurShaders::TapPair> pairs;
        for (int i = 0; i < taps.pairs; ++i)
        {
            // 2i + 1.5 falls midway between texels 2i + 1 and 2i + 2 at spacing 1. With linear
            // filtering one tap averages both, giving each half the tap's weight, the same 0.5 as
            // the centre.
            const juce::String d = GPUShaders::formatNumber(2.0 * i + 1.5);
            const juce::String weight = GPUShaders::formatNumber(i < taps.pairs - 1 ? 1.0f : taps.outerWeight);
            pairs.push_back({ "centerTextureCoordinate + texelOffset * " + d,
                              "centerTextureCoordinate - texelOffset * " + d, weight });
        }
        text << GPUBlurShaders::kPremultiplyFunctions << " precision highp float;" << declarations
             << GPUBlurShaders::premultipliedMain("centerTextureCoordinate", "0.5", pairs);
        return text;
    }

    text << declarations << " void main(){ highp vec4 fragmentColor = " << kCentreSample << " * 0.5;";
    for (int i = 0; i < taps.pairs; ++i)
    {
        const juce::String d = GPUShaders::formatNumber(2.0 * i + 1.5);
        const juce::String weight = i < taps.pairs - 1 ? juce::String() : " * " + GPUShaders::formatNumber(taps.outerWeight);
        text << " fragmentColor += texture2D(inputImageTexture, centerTextureCoordinate + texelOffset * " << d << ")"
             << weight << ";\r\n";
        text << " fragmentColor += texture2D(inputImageTexture, centerTextureCoordinate - texelOffset * " << d << ")"
             << weight << ";\r\n";
    }
    // Dividing by the weight sum keeps a flat area at its value.
    text << " gl_FragColor = fragmentColor/" << GPUShaders::formatNumber(taps.total) << ";}";
    return text;
}

void GPUImageBoxBlur::setBlurSize(float value)
{
    blurSize = value;
}

void GPUImageBoxBlur::setTexelSpacing(float value)
{
    texelSpacing = value;
}

void GPUImageBoxBlur::setPasses(int count)
{
    passes = count;
}

void GPUImageBoxBlur::renderToTexture(const float* positions, const float* textureCoordinates, uint32_t sourceTexture)
{
    renderRepeatedPasses(passes, positions, textureCoordinates, sourceTexture);
}
