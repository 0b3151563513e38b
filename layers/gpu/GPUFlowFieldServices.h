#pragma once

#include "imaging/FlowFieldServices.h"

// The toolkit's flow-field services on the GPU pipelines computeFlowField and
// runAnisotropicSmooth. A failure on the GPU path leaves the images unchanged.
class GPUFlowFieldServices : public FlowFieldServices
{
public:
    void computeFlowField(SxImageRgbaBytes& image, bool keepSize, float preBlur, float tensorBlur) override;
    void runAnisotropicSmooth(SxImageRgbaBytes& image, const SxImageRgbaBytes& flowField, int passes, float sigma,
                              float scale) override;

    // Registers the process-wide instance with the toolkit; the application calls
    // it at start-up. Repeated calls do nothing more.
    static void registerWithToolkit();
};
