/*
 * Sharpens an image by adding back its difference from a blurred copy. initWithBlur wires the
 * group so that the source enters both the blur and the sharpening filter, and the blurred result
 * enters the sharpening filter as its second input. destroyFilters resets the two member pointers
 * along with the group's list.
 */
#include "layers/gpu/GPUImageUnsharpMaskFilter.h"

#include "layers/gpu/GPUImageGaussianBlur.h"
#include "layers/gpu/GPUImageTwoInputFilter.h"
#include "layers/gpu/GPUShaders.h"

juce::String GPUImageUnsharpMaskFilter::sharpeningFragmentShaderText()
{
    // With s = 0.6, b = 0.5 and intensity 2 a channel becomes 0.6 + 0.1 x 2 = 0.8. Flat areas,
    // where s equals b, stay as they are, and alpha is taken from s.
    return juce::String(GPUShaders::kSwizzleShaderText)
         + " varying highp vec2 textureCoordinate; varying highp vec2 textureCoordinate2;"
           " uniform sampler2D inputImageTexture; uniform sampler2D inputImageTexture2; uniform highp float intensity;"
           " void main() {"
           " highp vec4 s = swizzleIn(texture2D(inputImageTexture, textureCoordinate));"
           " highp vec3 b = swizzleIn(texture2D(inputImageTexture2, textureCoordinate2)).rgb;"
           " gl_FragColor = swizzleOut(clamp(vec4(s.rgb + (s.rgb - b) * intensity, s.a), 0.0, 1.0)); }";
}

void GPUImageUnsharpMaskFilter::initWithBlur(float radius, float strength)
{
    if (! filters.isEmpty())
        destroyFilters();
    if (outputTexture == 0)
        initializeOutputTexture();
    blurRadius = radius;
    intensity = strength;

    blurFilter = new GPUImageGaussianBlur();
    if (name.isNotEmpty())
        blurFilter->name = name + "GPUImageGaussianBlur";
    blurFilter->initWithRadius(2, false, radius);
    addFilter(blurFilter);

    sharpeningFilter = new GPUImageTwoInputFilter();
    sharpeningFilter->useProgramCache = true;
    sharpeningFilter->name = "UnsharpMaskFilter";
    sharpeningFilter->initWithFragmentShader(sharpeningFragmentShaderText());
    addFilter(sharpeningFilter);
    sharpeningFilter->setUniformFloat("intensity", intensity);

    // The index is given outright, because nextAvailableTextureIndex still answers 0 here and
    // would put the blur where the source belongs.
    blurFilter->addTargetAtIndex(sharpeningFilter, 1);
    inputFilterToIgnoreForUpdates = sharpeningFilter;
    terminalFilter = sharpeningFilter;
    initialFilters.add(blurFilter);
    initialFilters.add(sharpeningFilter);
}

void GPUImageUnsharpMaskFilter::destroyFilters()
{
    GPUImageFilterGroup::destroyFilters();
    blurFilter = nullptr;
    sharpeningFilter = nullptr;
}
