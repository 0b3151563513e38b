#pragma once

#include <juce_core/juce_core.h>

// Shader texts of the structure-tensor, flow-field and anisotropic filters.
//
// Flow-field chain encodings (all in the (R, G, B, A) that swizzleIn gives):
// - tensor images (GPUImageGetTensors, GPUImageBlurTensors): the orientation part
//   of the structure tensor, (e - g) / 0.75 and 2f / 1.5 for the tensor
//   [[e, f], [f, g]] of the colour gradients, each a signed 16-bit code in two
//   channels, high byte first (code = round(v x 32767) + 32768);
// - the flow image (GPUImageGetTensorsAngle, read by GPUImageAnisotropicSmooth):
//   bytes R, G = 128 + 127 x (cos 2a, sin 2a) of the flow angle a (along the
//   edges, y down the rows), 128 where there is no structure; B = 255 x the
//   square root of the normalised anisotropy; A = 255.
// The fragment bodies are prefixed with the swizzle functions before use.
namespace GPUFlowShaders
{
extern const char* const kGetTensorsVertexShader;
extern const char* const kGetTensorsFragmentBody;
extern const char* const kBlurTensorsVertexShader;
extern const char* const kBlurTensorsFragmentBody;
extern const char* const kTensorsAngleFragmentBody;

// Smoothing along the flow; "HARD_CODED_LENGTH" (steps on each side) and
// "DOC_SCALE" (pixels a step) are replaced before compiling.
extern const char* const kAnisotropicSmoothFragmentBody;
// rgb2hsv, hsv2rgb, rgb2hsl, hsl2rgb and the matrix rgbToYuv.
extern const char* const kColourFunctions;

// Line-integral pass of GPUImageAnisotropic (its vertex text is
// GPUImageSourcePixelsFilter::vertexShaderText()).
extern const char* const kAnisotropicFragmentBody;
}
