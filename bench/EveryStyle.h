#pragma once

// The 61 styles by class name, and their first factory preset, for the
// benchmarks that run every style.

#include "StyleRender.h"

#include "layers/EffectStyleFactory.h"
#include "layers/FactoryPresets.h"
#include "layers/Layer.h"

#include <benchmark/benchmark.h>
#include <juce_core/juce_core.h>
#include <opencv2/core.hpp>

#include <algorithm>
#include <memory>

namespace benchstyle
{
constexpr const char* kStyles[] = {
    "AbstractWaterColor", "Antique", "BlackWhite", "Bleach", "Blokkert", "Blokkia_Plane", "CM_BLUR_OVERLAY",
    "CM_UM_BLUR_OVERLAY", "Cartoon", "ChalkboardEffect", "Color_Filter", "Color_Glow", "ColorfulPortrait", "Comic",
    "ContrastedHDR", "ContrastedLight", "DreamRain", "Faded", "GraphicNovel", "GreyStepped", "Grunge",
    "GrungeDistressed", "GrungeGritty", "GrungeWorn", "GrungeWornPop", "HDRBlackWhite", "HDR_Tint", "Halftone",
    "Hard_Glow", "Hard_Light", "Infrared", "NIR", "NoirComics", "OilRealism", "Okkerlapping", "OkkiaShapes",
    "PaletteColors", "PhotoGrid", "PhotoPictoraOil", "PictraSketch", "PopArtGrunge", "PopComics", "PulpComics",
    "RainScreen", "Shadow_Medium_Hardlight", "Shadow_Medium_SoftLight", "ShadowsAndHighlights", "SingleHDR", "Snow",
    "Soft_Glow", "Soft_Vibrancy", "StormtoneBlackWhite", "StormtoneInfrared", "StylizedWatercolor", "TexturedOil",
    "TwoTone", "Vectorize", "VevUror", "Vintage", "VintageRain", "Watercolor",
};

// Applies the first factory preset of a style (its table holds a thumbnail
// before each preset); false when it has none.
inline bool applyFirstFactoryPreset(Layer& style, const char* className)
{
    static const bool registered = (registerFactoryPresetTables(), true);
    (void) registered;
    const FactoryPresets::Tables tables = FactoryPresets::getTables(FactoryPresets::tableKey(className));
    for (int i = 0; i < tables.count; ++i)
        if (juce::String(tables.fileNames[i]).endsWith(".pre"))
            return StyleRender::applyPreset(style, tables.fileData[i], (size_t) tables.fileSizes[i]);
    return false;
}

// A new layer of the style with its settings reset and its first factory
// preset applied; null (and the benchmark skipped) when the style is not
// registered.
inline std::unique_ptr<Layer> makeStyleWithFirstPreset(benchmark::State& state, const char* className)
{
    std::unique_ptr<Layer> style(EffectStyleFactory::create(className));
    if (style == nullptr)
    {
        state.SkipWithError("style not registered");
        return nullptr;
    }
    style->resetParameters();
    applyFirstFactoryPreset(*style, className);
    return style;
}

// Registers "<prefix>/<style>" for every style: one preview of the working
// image (1425 x 1068) on every core, `iterations` times.
inline void registerPreviewOfEveryStyle(const char* prefix, void (*body)(benchmark::State&, const char*), int iterations)
{
    const int all = std::max(1, cv::getNumberOfCPUs());
    for (const char* name : kStyles)
        benchmark::RegisterBenchmark((juce::String(prefix) + "/" + name).toRawUTF8(), body, name)
            ->Args({ 1425, 1068, all })
            ->ArgNames({ "w", "h", "threads" })
            ->Iterations(iterations)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
}
}
