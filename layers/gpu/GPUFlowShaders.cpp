/*
 * Holds the GLSL of two separate filter chains. In the flow chain, colour gradients become a
 * packed tensor image, blur passes smooth it, the angle stage turns it into a flow image, and the
 * smoothing stage walks along that. Orientation travels as a doubled angle because opposite
 * gradients mean the same edge, and plain vectors would cancel when averaged. Stages meet only
 * through textures, so packSigned16, its copy in the blur body and both decoders must change
 * together. The anisotropic pass reads its directions in another coding, the one
 * GPUImageAnisotropic writes on the CPU.
 */
#include "layers/gpu/GPUFlowShaders.h"

namespace GPUFlowShaders
{
// Places the four neighbour taps one texel from the centre, so texelWidth and texelHeight must be
// the reciprocals of the input size. Taps 0 and 1 are left and right; 2 and 3 are the next and
// previous row, and their order sets the sign of gy and so of f. If the three channels rise from
// 0.2 on the left to 0.6 on the right and the rows are flat, gx is 0.2 per channel, e is 0.12 and
// the first value is 0.16. Its code is 5243 + 32768 = 38011, stored as bytes 148 and 123. Zero is
// stored as 128 and 0.
const char* const kGetTensorsVertexShader = R"glsl(
precision highp float;
attribute vec4 position;
attribute vec2 inputTextureCoordinate;
uniform float texelWidth;
uniform float texelHeight;
varying vec2 textureCoordinate;
varying vec2 textureCoordinate0;
varying vec2 textureCoordinate1;
varying vec2 textureCoordinate2;
varying vec2 textureCoordinate3;
void main()
{
    gl_Position = position;
    textureCoordinate = inputTextureCoordinate;
    textureCoordinate0 = inputTextureCoordinate + vec2(-texelWidth, 0.0);
    textureCoordinate1 = inputTextureCoordinate + vec2(texelWidth, 0.0);
    textureCoordinate2 = inputTextureCoordinate + vec2(0.0, texelHeight);
    textureCoordinate3 = inputTextureCoordinate + vec2(0.0, -texelHeight);
}
)glsl";

// Structure tensor of the colour gradients (central differences, summed over
// R, G and B). Only its orientation part is kept; see the header for the codes.
const char* const kGetTensorsFragmentBody = R"glsl(
varying highp vec2 textureCoordinate0;
varying highp vec2 textureCoordinate1;
varying highp vec2 textureCoordinate2;
varying highp vec2 textureCoordinate3;
uniform sampler2D inputImageTexture;

highp vec2 packSigned16(highp float value)
{
    highp float code = floor(clamp(value, -1.0, 1.0) * 32767.0 + 0.5) + 32768.0;
    highp float high = floor(code / 256.0);
    return vec2(high, code - high * 256.0) / 255.0;
}

void main()
{
    highp vec3 left = swizzleIn(texture2D(inputImageTexture, textureCoordinate0)).rgb;
    highp vec3 right = swizzleIn(texture2D(inputImageTexture, textureCoordinate1)).rgb;
    highp vec3 below = swizzleIn(texture2D(inputImageTexture, textureCoordinate2)).rgb;
    highp vec3 above = swizzleIn(texture2D(inputImageTexture, textureCoordinate3)).rgb;
    highp vec3 gx = (right - left) * 0.5;
    highp vec3 gy = (below - above) * 0.5;
    highp float e = dot(gx, gx);
    highp float f = dot(gx, gy);
    highp float g = dot(gy, gy);
    // e - g lies within [-0.75, 0.75], 2f within [-1.5, 1.5].
    gl_FragColor = swizzleOut(vec4(packSigned16((e - g) / 0.75), packSigned16(f / 0.75)));
}
)glsl";

// Spaces seven taps blurSpread texels apart along the axis whose texel offset is not 0. The
// fragment body divides by the squared offset, so both offsets must not be 0. Averaging bytes
// directly would break the codes: 32767 and 32768 are bytes (127, 255) and (128, 0), whose
// bytewise mean is off by about 128 codes. tapAt therefore decodes two texels before mixing. With
// an offset of 1/100, a tap at 0.124 lies at 11.9 texels from the first centre, giving 10% of
// texel 11 and 90% of texel 12. The divisor 4.6273602 is the sum of the seven weights.
const char* const kBlurTensorsVertexShader = R"glsl(
precision highp float;
attribute vec4 position;
attribute vec4 inputTextureCoordinate;
uniform float texelWidthOffset;
uniform float texelHeightOffset;
uniform float blurSpread;
varying vec2 TextCoordOut0;
varying vec2 TextCoordOut1;
varying vec2 TextCoordOut2;
varying vec2 TextCoordOut3;
varying vec2 TextCoordOut4;
varying vec2 TextCoordOut5;
varying vec2 TextCoordOut6;
void main()
{
    gl_Position = position;
    vec2 step = vec2(texelWidthOffset, texelHeightOffset) * blurSpread;
    vec2 c = inputTextureCoordinate.xy;
    TextCoordOut0 = c - 3.0 * step;
    TextCoordOut1 = c - 2.0 * step;
    TextCoordOut2 = c - step;
    TextCoordOut3 = c;
    TextCoordOut4 = c + step;
    TextCoordOut5 = c + 2.0 * step;
    TextCoordOut6 = c + 3.0 * step;
}
)glsl";

// One separable pass of a seven-tap gaussian (sigma two taps) over the tensor
// codes. Taps between texels are interpolated here from the two texel centres
// around them: the texture unit's own filtering would round the high bytes.
const char* const kBlurTensorsFragmentBody = R"glsl(
varying highp vec2 TextCoordOut0;
varying highp vec2 TextCoordOut1;
varying highp vec2 TextCoordOut2;
varying highp vec2 TextCoordOut3;
varying highp vec2 TextCoordOut4;
varying highp vec2 TextCoordOut5;
varying highp vec2 TextCoordOut6;
uniform sampler2D inputImageTexture;
uniform highp float texelWidthOffset;
uniform highp float texelHeightOffset;

highp vec2 packSigned16(highp float value)
{
    highp float code = floor(clamp(value, -1.0, 1.0) * 32767.0 + 0.5) + 32768.0;
    highp float high = floor(code / 256.0);
    return vec2(high, code - high * 256.0) / 255.0;
}

highp vec2 tensorAt(highp vec2 coordinate)
{
    highp vec4 bytes = floor(swizzleIn(texture2D(inputImageTexture, coordinate)) * 255.0 + 0.5);
    return (vec2(bytes.r * 256.0 + bytes.g, bytes.b * 256.0 + bytes.a) - 32768.0) / 32767.0;
}

highp vec2 tapAt(highp vec2 tap)
{
    highp vec2 axis = vec2(texelWidthOffset, texelHeightOffset);
    highp float axisLength2 = dot(axis, axis);
    highp float along = dot(tap, axis) / axisLength2 - 0.5;   // in texels, 0 at the first centre
    highp float lower = floor(along);
    highp float fraction = along - lower;
    highp vec2 across = tap - axis * (dot(tap, axis) / axisLength2);
    highp vec2 first = across + axis * (lower + 0.5);
    return mix(tensorAt(first), tensorAt(first + axis), fraction);
}

void main()
{
    highp vec2 sum = tapAt(TextCoordOut3)
                   + (tapAt(TextCoordOut2) + tapAt(TextCoordOut4)) * 0.8824969
                   + (tapAt(TextCoordOut1) + tapAt(TextCoordOut5)) * 0.6065307
                   + (tapAt(TextCoordOut0) + tapAt(TextCoordOut6)) * 0.3246525;
    sum = sum / 4.6273602;
    gl_FragColor = swizzleOut(vec4(packSigned16(sum.x), packSigned16(sum.y)));
}
)glsl";

// Tensor codes to the flow image: the flow runs along the edges, across the
// dominant gradient, so its doubled angle is opposite the tensor's.
const char* const kTensorsAngleFragmentBody = R"glsl(
varying highp vec2 textureCoordinate;
uniform sampler2D inputImageTexture;

void main()
{
    highp vec4 bytes = floor(swizzleIn(texture2D(inputImageTexture, textureCoordinate)) * 255.0 + 0.5);
    highp vec2 code = (vec2(bytes.r * 256.0 + bytes.g, bytes.b * 256.0 + bytes.a) - 32768.0) / 32767.0;
    highp vec2 orientation = vec2(code.x * 0.75, code.y * 1.5);   // (e - g, 2f)
    highp float anisotropy = length(orientation);                  // difference of the eigenvalues
    highp vec2 flow = anisotropy > 1.0e-6 ? -orientation / anisotropy : vec2(0.0);
    highp float strength = sqrt(clamp(anisotropy / 0.75, 0.0, 1.0));
    // Bytes 128 + 127 v, so that no direction decodes without drift.
    gl_FragColor = swizzleOut(vec4((flow * 127.0 + 128.0) / 255.0, strength, 1.0));
}
)glsl";

// Line-integral smoothing along the flow: from each pixel the streamline is
// followed HARD_CODED_LENGTH steps of DOC_SCALE pixels each way, the direction
// kept continuous from step to step, and the colours along it are averaged with
// gaussian weights (sigma half the length). Odd passes sample halfway between
// the points of even passes. Alpha is the pixel's own. flowOrigin and flowScale
// map the image tile's coordinates onto the flow tile's.
const char* const kAnisotropicSmoothFragmentBody = R"glsl(
varying highp vec2 textureCoordinate;
uniform sampler2D inputImageTexture;
uniform sampler2D tensorImageTexture;
uniform highp float texelWidth;
uniform highp float texelHeight;
uniform int filterPass;
uniform highp vec2 flowOrigin;
uniform highp vec2 flowScale;

// The flow direction at an image coordinate, as a unit vector of either sign:
// (1 + cos 2a, sin 2a) and (sin 2a, 1 - cos 2a) both point along a.
highp vec2 flowAt(highp vec2 coordinate)
{
    highp vec2 doubled = (swizzleIn(texture2D(tensorImageTexture, flowOrigin + coordinate * flowScale)).rg * 255.0 - 128.0) / 127.0;
    highp vec2 along = doubled.x >= 0.0 ? vec2(1.0 + doubled.x, doubled.y) : vec2(doubled.y, 1.0 - doubled.x);
    return normalize(along);
}

void main()
{
    highp vec4 centre = swizzleIn(texture2D(inputImageTexture, textureCoordinate));
    highp vec2 stepSize = vec2(texelWidth, texelHeight) * DOC_SCALE;
    highp float phase = mod(float(filterPass), 2.0) * 0.5;
    highp float sigma = float(HARD_CODED_LENGTH) * 0.5;
    highp float centreWeight = 1.0 - 2.0 * phase;
    highp vec3 sum = centre.rgb * centreWeight;
    highp float weightSum = centreWeight;
    highp vec2 start = flowAt(textureCoordinate);
    for (int side = 0; side < 2; side++)
    {
        highp vec2 direction = side == 0 ? start : -start;
        highp vec2 position = textureCoordinate;
        for (int i = 0; i < HARD_CODED_LENGTH; i++)
        {
            highp float advance = i == 0 ? 1.0 - phase : 1.0;
            position += direction * stepSize * advance;
            highp vec2 next = flowAt(position);
            direction = dot(next, direction) < 0.0 ? -next : next;
            highp float distance = float(i) + 1.0 - phase;
            highp float weight = exp(-0.5 * distance * distance / (sigma * sigma));
            sum += swizzleIn(texture2D(inputImageTexture, position)).rgb * weight;
            weightSum += weight;
        }
    }
    gl_FragColor = swizzleOut(vec4(sum / weightSum, centre.a));
}
)glsl";

// Hue, saturation, value and lightness all run from 0 to 1. The mix and step pairs sort the
// channels without branches, leaving the largest in q.x and a hue offset in q.z. Pure green gives
// q = (1, 0, -1/3, 0), so d is 1 and the hue is 1/3. The small e keeps the divisions defined for
// greys, black and white, where hue and saturation come out as 0. The vector must stand left of
// rgbToYuv: mat4 is filled by columns, so each written row is then one dot product. Red gives
// (0.701, -0.299, -0.299, 0.299).
const char* const kColourFunctions = R"glsl(
highp vec3 rgb2hsv(highp vec3 c)
{
    highp vec4 K = vec4(0.0, -1.0 / 3.0, 2.0 / 3.0, -1.0);
    highp vec4 p = mix(vec4(c.bg, K.wz), vec4(c.gb, K.xy), step(c.b, c.g));
    highp vec4 q = mix(vec4(p.xyw, c.r), vec4(c.r, p.yzx), step(p.x, c.r));
    highp float d = q.x - min(q.w, q.y);
    highp float e = 1.0e-10;
    return vec3(abs(q.z + (q.w - q.y) / (6.0 * d + e)), d / (q.x + e), q.x);
}

highp vec3 hsv2rgb(highp vec3 c)
{
    highp vec4 K = vec4(1.0, 2.0 / 3.0, 1.0 / 3.0, 3.0);
    highp vec3 p = abs(fract(c.xxx + K.xyz) * 6.0 - K.www);
    return c.z * mix(K.xxx, clamp(p - K.xxx, 0.0, 1.0), c.y);
}

highp vec3 rgb2hsl(highp vec3 c)
{
    highp vec4 K = vec4(0.0, -1.0 / 3.0, 2.0 / 3.0, -1.0);
    highp vec4 p = mix(vec4(c.bg, K.wz), vec4(c.gb, K.xy), step(c.b, c.g));
    highp vec4 q = mix(vec4(p.xyw, c.r), vec4(c.r, p.yzx), step(p.x, c.r));
    highp float high = q.x;
    highp float low = min(q.w, q.y);
    highp float d = high - low;
    highp float e = 1.0e-10;
    highp float lightness = (high + low) * 0.5;
    highp float saturation = d / (1.0 - abs(high + low - 1.0) + e);
    return vec3(abs(q.z + (q.w - q.y) / (6.0 * d + e)), saturation, lightness);
}

highp vec3 hsl2rgb(highp vec3 c)
{
    highp vec4 K = vec4(1.0, 2.0 / 3.0, 1.0 / 3.0, 3.0);
    highp vec3 p = clamp(abs(fract(c.xxx + K.xyz) * 6.0 - K.www) - K.xxx, 0.0, 1.0);
    highp float chroma = (1.0 - abs(2.0 * c.z - 1.0)) * c.y;
    return c.z + chroma * (p - 0.5);
}

// vec4(r, g, b, 1.0) * rgbToYuv = (R - Y, G - Y, B - Y, Y), Y = 0.299 R + 0.587 G + 0.114 B.
const highp mat4 rgbToYuv = mat4(0.701, -0.587, -0.114, 0.0,
                                 -0.299, 0.413, -0.114, 0.0,
                                 -0.299, -0.587, 0.886, 0.0,
                                 0.299, 0.587, 0.114, 0.0);
)glsl";

const char* const kAnisotropicFragmentBody = R"glsl(
varying highp vec2 textureCoordinate;
uniform sampler2D inputImageTexture;
uniform sampler2D tensorImageTexture;
uniform sampler2D srcImageTexture;
uniform sampler2D maskImageTexture;
uniform highp float texelWidth;
uniform highp float texelHeight;
uniform highp float totalPasses;
uniform highp float dl;
uniform highp float gauss_prec;

highp vec2 directionAt(highp vec2 p)
{
    highp vec4 t = swizzleIn(texture2D(tensorImageTexture, p));
    return vec2((t.a - 0.5) * 4.0, (t.r - 0.5) * 4.0);
}

void main()
{
    highp vec4 inputPixel = swizzleIn(texture2D(inputImageTexture, textureCoordinate));
    highp vec2 uv = directionAt(textureCoordinate);
    highp float n = sqrt(0.000001 + uv.x * uv.x + uv.y * uv.y);
    highp float strength = swizzleIn(texture2D(srcImageTexture, textureCoordinate)).a;
    highp float len = max(gauss_prec * n * strength, 1.0);
    highp vec2 position = textureCoordinate;
    highp vec3 sum = vec3(0.0);
    highp float count = 0.0;
    highp float l = 0.0;
    // The bound only guards against a step of 0.
    for (int i = 0; i < 4096; i++)
    {
        if (l >= len)
            break;
        highp vec2 d = directionAt(position);
        sum += swizzleIn(texture2D(srcImageTexture, position)).rgb;
        count += 1.0;
        position += vec2(d.x * texelWidth, d.y * texelHeight);
        l += dl;
    }
    gl_FragColor = swizzleOut(inputPixel) + swizzleOut(vec4(sum / count / totalPasses, 1.0));
}
)glsl";
}
