#include "effects/hdr/ContrastedHDR.h"

#include "core/RowBands.h"
#include "imaging/Levels.h"
#include "imaging/LocalEqualization.h"
#include "imaging/Tone.h"
#include "layers/EffectStyleFactory.h"
#include "layers/FactoryPresets.h"

VARN_REGISTER_EFFECT_STYLE(ContrastedHDR);

namespace
{
// Each pixel of picture takes the hue and saturation of the source's pixel and
// keeps its own lightness (alpha untouched).
void takeHueAndSaturation(SxImageRgbaBytes& picture, const SxImageRgbaBytes& source)
{
    parallelRows(0, picture.height, (int64_t) picture.width * 16, [&](int firstRow, int endRow) {
        for (int y = firstRow; y < endRow; ++y)
        {
            uint8_t* p = picture.rowPointer(y);
            const uint8_t* s = source.rowPointer(y);
            for (int x = 0; x < picture.width; ++x, p += 4, s += 4)
            {
                uint8_t hls[4] = { s[0], s[1], s[2], s[3] };
                rgbToHlsPixel(hls);
                rgbToHlsPixel(p);
                p[1] = hls[1];
                p[3] = hls[3];
                hlsToRgbPixel(p);
            }
        }
    });
}
}

ContrastedHDR::ContrastedHDR()
{
    resetParameters();
}

Layer* ContrastedHDR::newInstance()
{
    return new ContrastedHDR();
}

juce::String ContrastedHDR::getStyleName() const
{
    return "Contrasted HDR";
}

void ContrastedHDR::installFactoryPresets()
{
    FactoryPresets::install(*this);
}

void ContrastedHDR::render(LayerRenderContext* context)
{
    Layer::render(context);
    renderSkeleton(context, [this](SxImageRgbaBytes& picture, const SxImageRgbaBytes& source) {
        if (plainResult != nullptr)
            plainResult->copyPixelsFrom(source);
        mixToGrey(picture, source, nullptr, 0.25f, 0.5f, 0.25f, 1.0f);
        applyHdrLocalContrast(picture, picture, 0.85f, 0.0f, 0.7f, 0.825f);
        equalizeLocalHistogram(picture, picture, radius * 0.55f + 0.25f, strength * 0.8f + 0.2f,
                               strength * 0.7f + 0.2f, 0.0f, 0.0f);
        takeHueAndSaturation(picture, source);
    });
}
