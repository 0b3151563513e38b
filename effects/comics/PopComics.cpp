/*
 * Turns a picture into flat comic colour: a blurred copy is snapped to a ramp built from six
 * ordered colours, then sharpened and saturated. The live colorList is edited by loading, random
 * draws and the pickers; publishSettings passes it on to colourSnapshot, and reduceColors takes
 * its colours from that snapshot. The pickers hold the addresses of the first six entries, so
 * while they exist the list must keep six entries and its storage must not move.
 */
#include "effects/comics/PopComics.h"

#include "effects/shared/StyleColours.h"
#include "imaging/Blurs.h"
#include "imaging/ColorSpaces.h"
#include "imaging/PaletteMapping.h"
#include "imaging/RandomNumbers.h"
#include "layers/EffectStyleFactory.h"
#include "layers/FactoryPresets.h"
#include "layers/LayerRenderContext.h"
#include "ui/PackedColour.h"
#include "ui/SxComponentOperations.h"
#include "ui/SxMainTabComponent.h"
#include "ui/controls/SxLabelSixColorPickers.h"
#include "ui/controls/SxThreeImageButton.h"

VARN_REGISTER_EFFECT_STYLE(PopComics);

const uint32_t PopComics::defaultColors[6] = {
    packedFromChannels(247, 0, 0, 255),    packedFromChannels(255, 255, 0, 255), packedFromChannels(250, 198, 187, 255),
    packedFromChannels(0, 157, 220, 255),  packedFromChannels(17, 32, 145, 255), packedFromChannels(46, 146, 110, 255),
};

PopComics::PopComics() : PopComicsSettings(), colourSnapshot(*this, getSettingsLock())
{
    // Registered before resetParameters, which publishes: a snapshot added later would miss that
    // first publish. The reserve gives setColors room to refill the list without moving its
    // entries.
    addSnapshot(colourSnapshot);
    colorList.reserve(64);
    resetParameters();
}

Layer* PopComics::newInstance()
{
    return new PopComics();
}

juce::String PopComics::getStyleName() const
{
    return "Pop Comics";
}

// clear keeps the capacity, so up to 64 colours land in the same storage and the pickers'
// addresses stay good. Assigning a moved vector would swap the buffer and leave them dangling.
void PopComics::setColors(const std::vector<uint32_t>& colours)
{
    colorList.clear();
    colorList.insert(colorList.end(), colours.begin(), colours.end());
}

void PopComics::resetParameters()
{
    Comic::resetParameters();
    setColors({ std::begin(defaultColors), std::end(defaultColors) });
    randomizeParameters();
}

void PopComics::randomizeParameters()
{
    Comic::randomizeParameters();
    randomizeColors();
    publishSettings();
    if (!mainTabs.isEmpty())
        syncControls();
}

void PopComics::randomizeColors()
{
    setColors({ std::begin(defaultColors), std::end(defaultColors) });
    for (size_t i = 0; i < 6; ++i)
    {
        const size_t j = (size_t) juce::jlimit(0, 5, (int) (6.0f * randomFloat()));
        std::swap(colorList[i], colorList[j]);
    }
}

void PopComics::releaseRenderCaches(SxImageRgbaBytes* image, bool flag)
{
    Comic::releaseRenderCaches(image, flag);
    // Virtual: a subclass that takes its colours from the picture draws them anew here. The
    // publish has to follow the draw for a render to see it.
    randomizeColors();
    publishSettings();
}

void PopComics::controlChanged(juce::Component* control)
{
    // randomButton is null while no controls are built, so a null control must not count as a
    // match. The colours change before the base handles the event.
    if (control != nullptr && control == randomButton)
        randomizeColors();
    Comic::controlChanged(control);
}

void PopComics::buildControls()
{
    Comic::buildControls();
    auto* page = adjustPage();
    if (page == nullptr)
        return;
    const int width = panelWidth();
    auto* holder = new SxComponent("randomButtonParent");
    holder->setSize(width - 5, 27);
    randomButton = new SxThreeImageButton("randomButton", "Randomize Colors", true);
    randomButton->setSize(width - 5 - 12, 27);
    randomButton->addListener(this);
    randomButton->setTooltip("Randomly chooses 6 colors depending on which style is chosen. Pop Comics uses random "
                             "Pop colors while Pulp Comic uses colors in the image.");
    holder->addAndMakeVisible(randomButton);
    sxSetBounds(*randomButton, "10, 0, left + parent.width - 12, top + parent.height");
    page->addControl(holder);
    page->refreshList.addIfNotAlreadyThere(randomButton);

    // The list is filled up before the addresses of entries 0 to 5 are taken.
    while (colorList.size() < 6)
        colorList.push_back(defaultColors[colorList.size()]);
    colorPickersComponent = new SxLabelSixColorPickers("colorPickersComponent", "Palette Colors", &colorList[0],
                                                       &colorList[1], &colorList[2], &colorList[3], &colorList[4],
                                                       &colorList[5], false);
    colorPickersComponent->listener = this;
    colorPickersComponent->setPickersTooltip("Choose the colors to use in your image. The image will change depending "
                                             "on the order of the colors chosen. ");
    page->addControl(colorPickersComponent);
    page->layoutControls();
    syncControls();
}

void PopComics::releaseControls()
{
    Comic::releaseControls();
    randomButton = nullptr;
    colorPickersComponent = nullptr;
}

void PopComics::installFactoryPresets()
{
    FactoryPresets::install(*this);
}

void PopComics::saveParameters(SxPropertySet& set, const LayerSaveOptions* options)
{
    set.setInt("ColorListSize", (int) colorList.size());
    for (size_t i = 0; i < colorList.size(); ++i)
        saveDottedColourKeys(set, "colorListColor" + juce::String((int) i), colorList[i]);
    Comic::saveParameters(set, options);
}

void PopComics::loadParameters(const SxPropertySet& set, const LayerSaveOptions* options)
{
    // Six colours whatever the file holds: missing ones take the defaults.
    const int stored = juce::jlimit(0, 6, set.getIntValue("ColorListSize", 0));
    std::vector<uint32_t> colours;
    for (int i = 0; i < stored; ++i)
        colours.push_back(loadDottedColourKeys(set, "colorListColor" + juce::String(i)));
    while (colours.size() < 6)
        colours.push_back(defaultColors[colours.size()]);
    setColors(colours);
    Comic::loadParameters(set, options);
}

void PopComics::reduceColors(SxImageRgbaBytes& out, LayerRenderContext* context)
{
    const float scale = context->scale;
    const int steps = (int) (6.0f * rendered().numColors);
    const float contrast = rendered().contrast;
    const std::vector<uint32_t>& colorList = colourSnapshot.rendering().colorList;
    std::vector<uint32_t> palette;
    for (size_t i = 0; i + 1 < colorList.size(); ++i)
    {
        const uint32_t a = colorList[i], b = colorList[i + 1];
        palette.push_back(a);
        for (int e = 1; e <= steps; ++e)
        {
            // With numColors 0.5, steps is 3 and t runs 0.25, 0.5, 0.75. Each pair adds both ends,
            // so six colours give 5 x 5 = 25 entries, with the inner colours present twice. A
            // channel going from 247 to 255 is 251 at the middle.
            const double t = (double) e / (double) (steps + 1);
            uint32_t mixed = 0;
            for (int shift = 0; shift < 32; shift += 8)
            {
                const double ca = (double) ((a >> shift) & 0xFFu), cb = (double) ((b >> shift) & 0xFFu);
                mixed |= (uint32_t) juce::jlimit(0, 255, (int) (ca * (1.0 - t) + cb * t)) << shift;
            }
            palette.push_back(mixed);
        }
        palette.push_back(b);
    }
    blurRgba(*context->inputImage, out, 8.0f * scale);
    mapToNearestPaletteColor(out, palette, true);
    {
        // The sharpening reads an untouched copy while it writes out.
        const SxImageRgbaBytes copy(out);
        sharpenRgba(out, copy, (double) (80.0f * scale), (double) contrast);
    }
    adjustSaturation(out, out, 1.0f);
}
