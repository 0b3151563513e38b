/*
 * Defines the GLSL pieces that filters share, a number formatter that ignores the user's locale,
 * and the single lock for whole renders.
 */
#include "layers/gpu/GPUShaders.h"

#include <iomanip>
#include <locale>
#include <sstream>

namespace GPUShaders
{
// The two functions are inverses: swizzleIn turns a sampled (A, R, G, B) into (R, G, B, A) and
// swizzleOut turns it back, so they must change together.
const char* const kSwizzleShaderText =
    "highp vec4 swizzleOut(in highp vec4 c) { return vec4 (c.a, c.r, c.g, c.b);} "
    "highp vec4 swizzleIn(in highp vec4 c) { return vec4 (c.g, c.b, c.a, c.r);}";

const char* const kDefaultVertexShader =
    "attribute vec4 position; attribute vec4 inputTextureCoordinate; varying vec2 textureCoordinate; "
    "void main() { gl_Position = position; textureCoordinate = inputTextureCoordinate.xy; }";

const char* const kTwoInputVertexShader =
    "attribute vec4 position; attribute vec4 inputTextureCoordinate; attribute vec4 inputTextureCoordinate2; "
    "varying vec2 textureCoordinate; varying vec2 textureCoordinate2; "
    "void main() { gl_Position = position; textureCoordinate = inputTextureCoordinate.xy; "
    "textureCoordinate2 = inputTextureCoordinate2.xy; }";

juce::String formatNumber(double value)
{
    std::ostringstream stream;
    // The classic locale fixes the decimal point as a dot, which GLSL needs, and omits digit
    // grouping: 0.5 gives "0.500000".
    stream.imbue(std::locale::classic());
    stream << std::fixed << std::setprecision(6) << value;
    return juce::String(stream.str());
}
}

juce::CriticalSection gpuRenderLock;
