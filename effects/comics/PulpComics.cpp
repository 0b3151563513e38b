/*
 * Variant of the pop comic whose six colours come from the working picture. The rest of the work
 * stays in the base class, which calls randomizeColors on resets, random draws and released
 * caches; without a working image the colours already in the list stay.
 */
#include "effects/comics/PulpComics.h"

#include "imaging/ColorSpaces.h"
#include "imaging/Palette.h"
#include "imaging/RandomNumbers.h"
#include "layers/EffectStyleFactory.h"
#include "layers/FactoryPresets.h"
#include "layers/LayerCallback.h"
#include "ui/PackedColour.h"

VARN_REGISTER_EFFECT_STYLE(PulpComics);

PulpComics::PulpComics()
{
    resetParameters();
}

Layer* PulpComics::newInstance()
{
    return new PulpComics();
}

juce::String PulpComics::getStyleName() const
{
    return "Pulp Comics";
}

void PulpComics::installFactoryPresets()
{
    FactoryPresets::install(*this);
}

void PulpComics::randomizeColors()
{
    const SxImageRgbaBytes* working = ownerCallback != nullptr ? ownerCallback->getWorkingImage() : nullptr;
    if (working == nullptr)
        return;
    std::vector<uint32_t> palette;
    {
        SxImageRgbaBytes saturated(*working);
        adjustSaturation(saturated, saturated, 1.0f);
        // Asks for 15 colours or more: a draw of 0.5 gives 22.
        extractPalette(palette, saturated, (int) (15.0f * randomFloat() + 15.0f), false, 3);
    }
    if (palette.empty())
        palette.push_back(packedFromChannels(0, 0, 0, 255));
    // Each pick below removes its entry, so six are needed; copies of the first colour fill a
    // short palette.
    while (palette.size() < 6)
        palette.push_back(palette.front());
    for (auto& colour : palette)
    {
        // h, s and v hold red, green and blue until rgbToHsv converts them in place, and again
        // after hsvToRgb.
        int h = packedRed(colour), s = packedGreen(colour), v = packedBlue(colour);
        rgbToHsv(h, s, v);
        s = juce::jlimit(0, 255, (int) ((float) s + 25.0f * randomFloat()));
        hsvToRgb(h, s, v);
        colour = packedFromChannels(h, s, v, packedAlpha(colour));
    }
    std::vector<uint32_t> chosen;
    for (int i = 0; i < 6; ++i)
    {
        const size_t j = juce::jmin(palette.size() - 1, (size_t) (randomFloat() * (float) palette.size()));
        chosen.push_back(palette[j]);
        palette.erase(palette.begin() + (std::ptrdiff_t) j);
    }
    setColors(chosen);
}
