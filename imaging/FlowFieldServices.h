#pragma once

#include "core/SxImageRgbaBytes.h"

// Flow-field work on the graphics processor, which the imaging library calls
// but cannot link: the GPU layer implements this and registers one instance
// at start-up.
class FlowFieldServices
{
public:
    virtual ~FlowFieldServices() = default;

    // Replaces the image's pixels by its flow field. Without keepSize the image
    // is first resampled in place to a longer side of 1000 pixels; preBlur 0
    // skips the gaussian pre-blur.
    virtual void computeFlowField(SxImageRgbaBytes& image, bool keepSize, float preBlur, float tensorBlur) = 0;

    // Smooths the image in place along the directions of the flow field (read
    // at the proportional position when it is smaller), passes times.
    virtual void runAnisotropicSmooth(SxImageRgbaBytes& image, const SxImageRgbaBytes& flowField, int passes,
                                      float sigma, float scale) = 0;

    // The registered services, or null. The registrant keeps ownership and
    // unregisters (null) before it goes away.
    static void registerInstance(FlowFieldServices* services);
    static FlowFieldServices* getInstance();
};
