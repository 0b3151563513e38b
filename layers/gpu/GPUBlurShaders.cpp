/*
 * Assembles GLSL source for blur passes that sample a centre texel and pairs of taps on either
 * side of it. fixedVertexText computes the tap coordinates as varyings and fixedFragmentText sums
 * the weighted samples, so both must be given the same number of pairs. For premultiplied images
 * the summing is left to premultipliedMain, which weights each tap by its alpha.
 */
#include "layers/gpu/GPUBlurShaders.h"

#include "layers/gpu/GPUShaders.h"

namespace GPUBlurShaders
{
// Zero alpha gives a zero vector, which avoids dividing by zero. premultipliedMain calls both
// functions, so this text has to precede its output.
const char* const kPremultiplyFunctions =
    " highp vec4 deMultiplyAlpha(highp vec4 c) { if (c.a > 0.0) return vec4(c.rgb / c.a, c.a); return vec4(0.0); }"
    " highp vec4 preMultiplyAlpha(highp vec4 c) { return vec4(c.rgb * c.a, c.a); }";

// Coordinates and weights are pasted in as GLSL expressions. A weight follows a multiplication
// sign, so a sum needs its own parentheses.
juce::String premultipliedMain(const juce::String& centreCoordinate, const juce::String& centreWeight,
                               const std::vector<TapPair>& pairs)
{
    juce::String text;
    // tot gathers weight times alpha, so transparent taps add neither colour nor weight. With
    // centre weight 0.5, pair weight 0.25, an opaque centre, one opaque and one transparent tap,
    // tot is 0.75 and the colour sum is divided by that, which keeps the edge from darkening.
    text << " void main(){ highp float tot = 0.0; highp vec4 texelColor; highp vec4 texelColor2;"
         << " highp vec4 fragmentColor = vec4(0.0);"
         << " texelColor = deMultiplyAlpha(swizzleIn(texture2D(inputImageTexture, " << centreCoordinate << ")));"
         << " highp float centerAlpha = texelColor.a;"
         << " fragmentColor += texelColor * texelColor.a * " << centreWeight << ";"
         << " tot += texelColor.a * " << centreWeight << ";\r\n";
    for (const auto& pair : pairs)
    {
        text << " texelColor = deMultiplyAlpha(swizzleIn(texture2D(inputImageTexture, " << pair.plusCoordinate << ")));"
             << " texelColor2 = deMultiplyAlpha(swizzleIn(texture2D(inputImageTexture, " << pair.minusCoordinate << ")));"
             << " fragmentColor += texelColor * texelColor.a * " << pair.weight << ";"
             << " fragmentColor += texelColor2 * texelColor2.a * " << pair.weight << ";"
             << " tot += (texelColor.a + texelColor2.a) * " << pair.weight << ";\r\n";
    }
    // tot stays zero when all taps are transparent. The centre's own alpha replaces the averaged
    // one, so the blur changes colours but not the shape of the alpha channel.
    text << " if (tot > 0.0) fragmentColor /= tot; else fragmentColor = vec4(0.0);"
         << " fragmentColor.a = centerAlpha;"
         << " gl_FragColor = swizzleOut(preMultiplyAlpha(fragmentColor));}";
    return text;
}

juce::String fixedVertexText(const juce::String& spacingUniform, bool applySpacing, const std::vector<float>& offsets)
{
    juce::String text("attribute vec4 position; attribute vec4 inputTextureCoordinate;"
                      " uniform highp float texelWidthOffset; uniform highp float texelHeightOffset;");
    // Declared even when applySpacing is false; the step is then left unscaled.
    if (spacingUniform.isNotEmpty())
        text << " uniform highp float " << spacingUniform << ";";
    text << " varying highp vec2 centerTextureCoordinate;";
    for (size_t i = 0; i < offsets.size(); ++i)
        text << " varying highp vec2 leftCoordinate" << (int) i << "; varying highp vec2 rightCoordinate" << (int) i << ";";
    text << " void main() { gl_Position = position; centerTextureCoordinate = inputTextureCoordinate.xy;"
         << " highp vec2 tapStep = vec2(texelWidthOffset, texelHeightOffset)";
    if (applySpacing && spacingUniform.isNotEmpty())
        text << " * " << spacingUniform;
    text << ";";
    for (size_t i = 0; i < offsets.size(); ++i)
    {
        // Each offset counts in steps: with texelWidthOffset 0.01, texelHeightOffset 0, spacing 2
        // and offset 1.5, the taps lie 0.03 to the left and right of the centre.
        const juce::String offset = GPUShaders::formatNumber(offsets[i]);
        text << " leftCoordinate" << (int) i << " = inputTextureCoordinate.xy - tapStep * " << offset << ";"
             << " rightCoordinate" << (int) i << " = inputTextureCoordinate.xy + tapStep * " << offset << ";";
    }
    text << " }";
    return text;
}

juce::String fixedFragmentText(bool premultiplied, const juce::String& centreWeight, const juce::String& pairWeight,
                               const juce::String& divisor, int pairCount)
{
    juce::String text(GPUShaders::kSwizzleShaderText);
    if (premultiplied)
        text << kPremultiplyFunctions;
    text << " uniform highp sampler2D inputImageTexture; varying highp vec2 centerTextureCoordinate;";
    for (int i = 0; i < pairCount; ++i)
        text << " varying highp vec2 leftCoordinate" << i << "; varying highp vec2 rightCoordinate" << i << ";";

    // This branch does not use divisor, since dividing by tot already normalises the sum.
    if (premultiplied)
    {
        std::vector<TapPair> pairs;
        for (int i = 0; i < pairCount; ++i)
            pairs.push_back({ "rightCoordinate" + juce::String(i), "leftCoordinate" + juce::String(i), pairWeight });
        return text + premultipliedMain("centerTextureCoordinate", centreWeight, pairs);
    }

    text << " void main() { highp vec4 fragmentColor = texture2D(inputImageTexture, centerTextureCoordinate) * "
         << centreWeight << ";";
    for (int i = 0; i < pairCount; ++i)
        text << " fragmentColor += texture2D(inputImageTexture, leftCoordinate" << i << ") * " << pairWeight << ";"
             << " fragmentColor += texture2D(inputImageTexture, rightCoordinate" << i << ") * " << pairWeight << ";";
    // The divisor brings the weights back to a sum of one: centre 2.0, one pair at 1.0 and divisor
    // 4.0 give (2c + l + r) / 4. When it is empty, the weights must already add up to one to keep
    // the brightness.
    text << " gl_FragColor = fragmentColor";
    if (divisor.isNotEmpty())
        text << " / " << divisor;
    text << "; }";
    return text;
}
}
