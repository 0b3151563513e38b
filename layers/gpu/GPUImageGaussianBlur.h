#pragma once

#include "layers/gpu/GPUImageFilterGroup.h"

// Approximate Gaussian blur made of chained box filters chosen by the radius:
// half radius B <= 1.5 the three-tap fractional filter; up to 12 a generated box
// filter; above that two eight-tap filters, or for 2B > 175 an eight-tap filter
// followed by a twelve-tap filter.
class GPUImageGaussianBlur : public GPUImageFilterGroup
{
public:
    virtual void initWithRadius(int passes, bool premultipliedAlpha, float radius);
    // Rebuilds the chain from scratch.
    virtual void setBlurRadius(int passes, float radius);

    float halfRadius = 0.0f;
    bool premultiplied = false;
};
