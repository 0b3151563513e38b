#pragma once

#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"
#include "imaging/TensorSmoothing.h"

// The CPU engine of the GPU filter pipelines (GPUPipelines.h): each function
// computes what the pipeline of the same name computes with the OpenGL filters,
// sample for sample (linear texture reads clamped to the edge, byte results
// rounded as a framebuffer stores them, the same tiles where a pipeline's result
// depends on them), on the toolkit's row engine. Results do not depend on the
// thread count. The pipelines call these when GPUFilterEngine::usesCpu().
namespace CPUFilterEngine
{
void runBilateralFilter(SxImageRgbaBytes& image, int passes, float radius, float range, float blurMultiplier);

// Colours as stored (not premultiplied) only.
void runGaussianBlur(SxImageRgbaBytes& image, float sigma);

void runUnsharpMask(SxImageRgbaBytes& image, float blurRadius, float intensity);

// A new image of the target size (at least 1 x 1), shrinking only (scale at most 1).
SxRef<SxImageRgbaBytes> resized(const SxImageRgbaBytes& image, int width, int height, int type);

void runContrastFilter(SxImageRgbaBytes& image, float radius, float intensity);

// The chain of computeFlowField after its resampling step: tensors, tensor blur
// and flow directions over the image as it is (no pre-blur).
void computeFlowImage(SxImageRgbaBytes& image, float tensorBlurSize);

void runAnisotropicSmooth(SxImageRgbaBytes& image, const SxImageRgbaBytes& flowField, int passes, float length,
                          float scale);

// Whether the filters may take the processor's AVX2 instructions where it
// has them (the default); the portable loops give the same bytes, and tests
// compare the two.
void setVectorInstructions(bool allowed);

void runAnisotropicFilter(SxImageRgbaBytes& image, const SxTensorField& tensorField, const SxImageAlphaByte* mask,
                          float amplitude, float dl, float da, float gaussPrec);
}
