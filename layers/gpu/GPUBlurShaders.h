#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// Shader texts of the box blur filters. Every stage samples its input at a centre
// tap and at pairs of taps on either side along the stage's axis.
namespace GPUBlurShaders
{
// Functions "deMultiplyAlpha" and "preMultiplyAlpha"; dividing by a zero alpha gives 0.
extern const char* const kPremultiplyFunctions;

struct TapPair
{
    juce::String plusCoordinate;    // GLSL expression of the tap on the positive side
    juce::String minusCoordinate;
    juce::String weight;            // GLSL expression
};

// The premultiplied rule: samples swizzled in and un-premultiplied, colours
// weighted by their alpha, divided by the alpha total (0 when that is 0), alpha
// from the centre, premultiplied again and swizzled out. Ends with the closing brace.
juce::String premultipliedMain(const juce::String& centreCoordinate, const juce::String& centreWeight,
                               const std::vector<TapPair>& pairs);

// Fixed box filters: the vertex text computes centerTextureCoordinate and the pair
// coordinates leftCoordinateN / rightCoordinateN at offsets[N] x spacing texels,
// where spacing is the uniform named by spacingUniform (or 1 when that is empty).
juce::String fixedVertexText(const juce::String& spacingUniform, bool applySpacing, const std::vector<float>& offsets);
juce::String fixedFragmentText(bool premultiplied, const juce::String& centreWeight, const juce::String& pairWeight,
                               const juce::String& divisor, int pairCount);
}
