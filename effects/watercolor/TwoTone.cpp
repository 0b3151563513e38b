/*
 * Recolours a watercolour picture with ramps through two chosen colours. Controls, loaded
 * parameters and random draws change the live color1 and color2, while the render reads the
 * snapshot that publishSettings refreshes. A colour change in code therefore has to be followed by
 * publishSettings, and by syncControls where the page must show it. The other settings belong to
 * Watercolor, whose own version runs first when parameters are saved, loaded, reset or randomized.
 */
#include "effects/watercolor/TwoTone.h"

#include "effects/watercolor/RinsewellImaging.h"
#include "imaging/ColorSpaces.h"
#include "imaging/RandomNumbers.h"
#include "layers/EffectStyleFactory.h"
#include "layers/FactoryPresets.h"
#include "ui/PackedColour.h"
#include "ui/SxComponent.h"
#include "ui/SxLayoutController.h"
#include "ui/SxMainTabComponent.h"
#include "ui/controls/SxLabelColorPicker.h"
#include "ui/controls/SxThreeImageButton.h"

#include <cmath>

VARN_REGISTER_EFFECT_STYLE(TwoTone);

namespace
{
// The channel order matches the arrays in saveParameters and the packing in loadParameters, so the
// index alone ties a key to its channel.
const char* const channelKeys[2][4] = {
    { "color1.red", "color1.green", "color1.blue", "color1.alpha" },
    { "color2.red", "color2.green", "color2.blue", "color2.alpha" },
};

// A random hue at saturation 84 and lightness 150; the colour's alpha is kept.
uint32_t randomHue(uint32_t colour)
{
    // hslToRgb works in place: after the call h, s and l hold red, green and blue.
    int h = (int) (randomFloat() * 360.0f), s = 84, l = 150;
    hslToRgb(h, s, l);
    return packedFromChannels(h, s, l, packedAlpha(colour));
}

// A stored channel as a byte; values outside 0..255 (a damaged file) are held
// at the nearer end, and what is not a number reads as 0.
int storedChannel(const SxPropertySet& set, const char* key)
{
    const double value = set.getDoubleValue(key, 0.0);
    // NaN is tested first because the clamp would let it through, and converting it to an integer
    // is undefined.
    return std::isnan(value) ? 0 : (int) juce::jlimit(0.0, 255.0, value);
}
}

TwoTone::TwoTone() : coloursSnapshot(*this, getSettingsLock())
{
    // Registered before the first publish, so the default colours reach the snapshot.
    addSnapshot(coloursSnapshot);
    setDefaultColors();
    publishSettings();
}

TwoTone::~TwoTone() = default;

Layer* TwoTone::newInstance()
{
    return new TwoTone();
}

juce::String TwoTone::getStyleName() const
{
    return "Two Tone";
}

bool TwoTone::usesScrollingTabPages() const
{
    return true;
}

int TwoTone::getMainTabCount() const
{
    return 0;
}

void TwoTone::installFactoryPresets()
{
    FactoryPresets::install(*this);
}

void TwoTone::setDefaultColors()
{
    color1 = packedFromChannels(200, 125, 25, 255);
    color2 = packedFromChannels(255, 245, 82, 255);
}

void TwoTone::randomizeColors()
{
    color1 = randomHue(color1);
    color2 = randomHue(color2);
}

void TwoTone::resetParameters()
{
    Watercolor::resetParameters();
    setDefaultColors();
    publishSettings();
}

void TwoTone::randomizeParameters()
{
    Watercolor::randomizeParameters();
    // Drawn after the base has randomized its own settings, then published so that the snapshot
    // holds the new colours.
    randomizeColors();
    publishSettings();
    syncControls();
}

void TwoTone::saveParameters(SxPropertySet& set, const LayerSaveOptions* options)
{
    Watercolor::saveParameters(set, options);
    const uint32_t colours[2] = { color1, color2 };
    for (int k = 0; k < 2; ++k)
    {
        const int channels[4] = { packedRed(colours[k]), packedGreen(colours[k]), packedBlue(colours[k]),
                                  packedAlpha(colours[k]) };
        for (int c = 0; c < 4; ++c)
            set.setFloat(channelKeys[k][c], (float) channels[c]);
    }
    syncControls();
}

void TwoTone::loadParameters(const SxPropertySet& set, const LayerSaveOptions* options)
{
    Watercolor::loadParameters(set, options);
    uint32_t* colours[2] = { &color1, &color2 };
    // An absent key reads as 0, so a set without these keys turns both colours black and does not
    // bring back the defaults.
    for (int k = 0; k < 2; ++k)
        *colours[k] = packedFromChannels(storedChannel(set, channelKeys[k][0]), storedChannel(set, channelKeys[k][1]),
                                         storedChannel(set, channelKeys[k][2]), storedChannel(set, channelKeys[k][3]));
    publishSettings();
    syncControls();
}

void TwoTone::adjustColors(SxImageRgbaBytes& image)
{
    // Read from the snapshot because the controls can change color1 and color2 while a render
    // runs.
    const TwoToneColours& colours = coloursSnapshot.rendering();
    adjustSaturation(image, image, 1.0f);
    applyTwoToneRamp(image, colours.color1, colours.color2);
    // The setting is shifted so that 0.5 passes 0. It is applied after the ramp, which replaces
    // the pixel's colours and would otherwise overwrite the result.
    adjustSaturation(image, image, rendered().saturation - 0.5f);
}

void TwoTone::buildControls()
{
    Watercolor::buildControls();
    auto* page = dynamic_cast<SxMainTabComponent*>(mainTabs[0]);
    if (page == nullptr)
        return;
    const int width = juce::jmax(page->getController()->getWidth(), 230);

    // The chips are given the addresses of the live colours, so they edit this object's own
    // members.
    auto* mainChip = new SxLabelColorPicker("mainColorChip", "Main Color", &color1, false, false);
    auto* secondaryChip = new SxLabelColorPicker("secondaryColorChip", "Secondary Color", &color2, false, false);
    for (auto* chip : { mainChip, secondaryChip })
    {
        chip->listener = this;
        sxSetSize(*chip, width, 35);
    }
    page->addControlPair(mainChip, secondaryChip, false);

    auto* row = new SxComponent();
    sxSetSize(*row, width, 31);
    randomColorsButton = new SxThreeImageButton("TwoToneRandomButton", "Randomize Colors", true);
    randomColorsButton->setBounds(5, 0, width - 5, 31);
    randomColorsButton->addListener(this);
    row->addAndMakeVisible(randomColorsButton);
    page->addControl(row);

    page->layoutControls();
    syncControls();
}

void TwoTone::releaseControls()
{
    Watercolor::releaseControls();
    // Cleared so that controlChanged cannot match a button that is gone.
    randomColorsButton = nullptr;
}

void TwoTone::controlChanged(juce::Component* control)
{
    // The null test matters while randomColorsButton is null too: without it a null control would
    // compare equal and draw new colours.
    if (control == nullptr || control != randomColorsButton)
    {
        Watercolor::controlChanged(control);
        return;
    }
    randomizeColors();
    // Published before reportChange, so that a render following the report already finds the new
    // colours.
    publishSettings();
    syncControls();
    reportChange();
}
