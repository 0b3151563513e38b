/*
 * Forwards the toolkit's flow-field calls to the GPU pipeline functions and registers one shared
 * instance that does so.
 */
#include "layers/gpu/GPUFlowFieldServices.h"

#include "layers/gpu/GPUPipelines.h"

// The leading :: selects the global function; without it the name would resolve to this method and
// recurse.
void GPUFlowFieldServices::computeFlowField(SxImageRgbaBytes& image, bool keepSize, float preBlur, float tensorBlur)
{
    ::computeFlowField(image, keepSize, preBlur, tensorBlur);
}

void GPUFlowFieldServices::runAnisotropicSmooth(SxImageRgbaBytes& image, const SxImageRgbaBytes& flowField, int passes,
                                                float sigma, float scale)
{
    ::runAnisotropicSmooth(image, flowField, passes, sigma, scale);
}

void GPUFlowFieldServices::registerWithToolkit()
{
    static auto* services = new GPUFlowFieldServices();   // never deleted: workers may use it until exit
    FlowFieldServices::registerInstance(services);
}
