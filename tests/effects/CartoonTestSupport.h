#pragma once

#include "StyleRenderSession.h"
#include "StyleTestSupport.h"

#include "core/SxImageRgbaBytes.h"
#include "effects/cartoon/Vectorize.h"
#include "layers/EffectStyleFactory.h"
#include "layers/LayerAppServices.h"
#include "layers/LayerCallback.h"
#include "layers/gpu/GPUFlowFieldServices.h"

#include <atomic>
#include <memory>
#include <vector>

// Helpers of the cartoon style tests.
namespace cartoontest
{
inline const char* const styleClasses[] = { "Vectorize", "Cartoon", "VevUror", "GreyStepped" };

inline std::unique_ptr<Vectorize> makeStyle(const juce::String& className)
{
    return styletest::makeStyleAs<Vectorize>(className);
}

// The smooth outline follows the photograph's flow on the graphics processor.
inline void useGpuFlow()
{
    GPUFlowFieldServices::registerWithToolkit();
}

// Settings that show every part of the look: a dark, opaque outline of the
// "Cartoon" style (computed without the graphics processor).
inline void setInkLook(Vectorize& style)
{
    style.colorSmoothing = 0.5f;
    style.outlineWidth = 0.4f;
    style.outlineDetail = 0.4f;
    style.outlineStrength = 1.0f;
    style.outlineColor = 0x202020FFu;
    style.outlineMode = 0;
    style.saturation = 0.3f;
    style.outlineStyle = 1;
}

// The owning component: a working and a source image, and the undo snapshots
// it is asked for.
struct Owner : LayerCallback
{
    SxImageRgbaBytes* working = nullptr;
    SxImageRgbaBytes* source = nullptr;
    int snapshots = 0;
    SxImageRgbaBytes* getWorkingImage() override { return working; }
    SxImageRgbaBytes* getSourceImage() override { return source; }
    void layerStackChanged() override { ++snapshots; }
};

// The application's region renders, recorded while it lives.
struct RegionRenders : LayerAppServices
{
    RegionRenders() { LayerAppServices::setInstance(this); }
    ~RegionRenders() override { LayerAppServices::setInstance(nullptr); }
    void renderPreviewRegion(const float* rect, bool) override { regions.push_back({ rect[0], rect[1], rect[2], rect[3] }); }
    std::vector<std::vector<float>> regions;
};

// A style whose band filter is counted.
template <typename Style>
struct Counted : Style
{
    void filterBand(LayerRenderContext* context, SxImageRgbaBytes* bandCopy, SxImageRgbaBytes* bandView) override
    {
        ++bands;
        Style::filterBand(context, bandCopy, bandView);
    }
    std::atomic<int> bands { 0 };
};
}
