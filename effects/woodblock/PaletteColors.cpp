#include "effects/woodblock/PaletteColors.h"

#include "core/ResourceArchive.h"
#include "effects/shared/StyleColours.h"
#include "imaging/Palette.h"
#include "imaging/RandomNumbers.h"
#include "imaging/Toning.h"
#include "layers/EffectStyleFactory.h"
#include "layers/FactoryPresets.h"
#include "layers/LayerAppServices.h"
#include "ui/PackedColour.h"
#include "ui/SxComponent.h"
#include "ui/SxComponentOperations.h"
#include "ui/SxLayoutController.h"
#include "ui/SxMainTabComponent.h"
#include "ui/controls/SxColorPicker.h"
#include "ui/controls/SxLabelFiveColorPickers.h"
#include "ui/controls/SxThreeImageButton.h"

#include <algorithm>

VARN_REGISTER_EFFECT_STYLE(PaletteColors);

namespace
{
// R + G + B of a packed colour.
int channelSum(uint32_t c)
{
    return packedRed(c) + packedGreen(c) + packedBlue(c);
}

// Each byte of the two colours mixed: trunc(a x (1 - f) + b x f), held in 0..255.
uint32_t mixColours(uint32_t a, uint32_t b, float f)
{
    uint32_t mixed = 0;
    for (int shift = 0; shift < 32; shift += 8)
    {
        const float v = (float) ((a >> shift) & 0xFFu) * (1.0f - f) + (float) ((b >> shift) & 0xFFu) * f;
        mixed |= (uint32_t) juce::jlimit(0, 255, (int) v) << shift;
    }
    return mixed;
}
}

PaletteColors::PaletteColors()
{
    paletteColor1 = paletteColor2 = paletteColor3 = paletteColor4 = paletteColor5 = 0;
    randomColorsButton = nullptr;
    palettePickers = nullptr;
    PaletteColors::resetParameters();
}

PaletteColors::~PaletteColors() = default;

Layer* PaletteColors::newInstance()
{
    return new PaletteColors();
}

void PaletteColors::resetParameters()
{
    GraphicNovel::resetParameters();
    resetCommonSettings();
    paletteColor1 = packedFromChannels(0, 0, 255, 255);
    paletteColor2 = packedFromChannels(255, 0, 248, 255);
    paletteColor3 = packedFromChannels(0, 255, 0, 255);
    paletteColor4 = packedFromChannels(255, 127, 0, 255);
    paletteColor5 = packedFromChannels(127, 0, 127, 255);
    paperTintStrength = 0.0f;
    paperTintColor = packedFromChannels(128, 128, 50, 255);
    randomizeParameters();
}

void PaletteColors::randomizeParameters()
{
    GraphicNovel::randomizeParameters();
    randomizeCommonSettings();
    pickPaletteColors();
    if (!mainTabs.isEmpty())
        syncControls();
}

void PaletteColors::pickPaletteColors()
{
    const SxImageRgbaBytes* source = LayerAppServices::get().getSourceImage();
    if (source == nullptr || source->width <= 0 || source->height <= 0)
        return;
    std::vector<uint32_t> palette;
    extractPalette(palette, *source, (int) (randomFloat() * 10.0f + 5.0f), false, 3);
    // A photo of fewer distinct colours than five repeats its first one; an
    // empty palette keeps the colours.
    if (palette.empty())
        return;
    const uint32_t first = palette.front();
    for (uint32_t* colour : { &paletteColor1, &paletteColor2, &paletteColor3, &paletteColor4, &paletteColor5 })
    {
        const float r = randomFloat();
        if (palette.empty())
        {
            *colour = first;
            continue;
        }
        const int index = juce::jlimit(0, (int) palette.size() - 1, (int) (r * (float) palette.size()));
        *colour = palette[(size_t) index];
        palette.erase(palette.begin() + index);
    }
}

juce::String PaletteColors::getStyleName() const
{
    return "Multi-Block";
}

void PaletteColors::installFactoryPresets()
{
    FactoryPresets::install(*this);
}

void PaletteColors::controlChanged(juce::Component* control)
{
    if (control == nullptr || control != randomColorsButton)
    {
        GraphicNovel::controlChanged(control);
        return;
    }
    pickPaletteColors();
    reportChange();
}

void PaletteColors::buildControls()
{
    auto* page = setUpAdjustPage();
    if (page == nullptr)
        return;
    addColourRows(page);
    addOutlineRows(page);
    addBlackBoostRow(page);

    // The row spans the page's layout column; the button keeps 5 pixels
    // clear on either side.
    const int width = juce::jmax(page->getController()->getWidth(), 230);
    auto* buttonRow = new SxComponent();
    sxSetSize(*buttonRow, width, 27);
    randomColorsButton = new SxThreeImageButton("randomButton", "Randomize Colors", true);
    randomColorsButton->setBounds(5, 0, width - 10, 27);
    randomColorsButton->setTooltip(
        "Randomly picks five colors from the original image and uses them in the palette below.");
    randomColorsButton->addListener(this);
    buttonRow->addAndMakeVisible(randomColorsButton);
    page->addControl(buttonRow);

    palettePickers = new SxLabelFiveColorPickers("colorPickersComponent", "Palette Colors", &paletteColor1,
                                                 &paletteColor2, &paletteColor3, &paletteColor4, &paletteColor5,
                                                 false);
    palettePickers->listener = this;
    for (auto* picker : palettePickers->pickers)
        if (picker != nullptr)
            picker->setTooltip("Change this color.");
    page->addControl(palettePickers);

    addSliderRow(page, "numberColorsSlider", "Color Smoothing", &numberColors,
                 "Blends the five palette colors by increasing colored areas for each one.");
    addPaperAndEdgeRows(page);
    finishAdjustPage(page);
}

void PaletteColors::releaseControls()
{
    GraphicNovel::releaseControls();
    randomColorsButton = nullptr;
    palettePickers = nullptr;
}

// ---------------------------------------------------------------------------
// Keys.

namespace
{
const char* const kColourKeys[5] = { "color1", "color2", "color3", "color4", "color5" };
}

void PaletteColors::saveParameters(SxPropertySet& set, const LayerSaveOptions* options)
{
    GraphicNovel::saveParameters(set, options);
    const uint32_t colours[5] = { paletteColor1, paletteColor2, paletteColor3, paletteColor4, paletteColor5 };
    for (int i = 0; i < 5; ++i)
        saveColourKeys(set, kColourKeys[i], colours[i], ColourKeyForm::dotted);
}

void PaletteColors::loadParameters(const SxPropertySet& set, const LayerSaveOptions* options)
{
    GraphicNovel::loadParameters(set, options);
    uint32_t* colours[5] = { &paletteColor1, &paletteColor2, &paletteColor3, &paletteColor4, &paletteColor5 };
    for (int i = 0; i < 5; ++i)
        *colours[i] = loadColourKeys(set, kColourKeys[i], ColourKeyForm::dotted);
    syncControls();
}

// ---------------------------------------------------------------------------
// Render.

std::vector<uint32_t> PaletteColors::gradientPalette() const
{
    // Stored settings may lie far outside 0..1: at most 64 steps a pair.
    const float steps = (numberColors * 35.0f + 5.0f) * 0.25f;
    const int n = steps >= 1.0f ? juce::jmin((int) steps, 64) : 0;
    const uint32_t colours[5] = { paletteColor1, paletteColor2, paletteColor3, paletteColor4, paletteColor5 };
    std::vector<uint32_t> palette;
    palette.reserve((size_t) (4 * n + 1));
    for (int pair = 0; pair < 4; ++pair)
        for (int i = 0; i < n; ++i)
            palette.push_back(mixColours(colours[pair], colours[pair + 1], (float) i / (float) n));
    palette.push_back(paletteColor5);
    for (size_t p = 0; p < palette.size(); ++p)
        for (size_t q = p + 1; q < palette.size(); ++q)
            if (channelSum(palette[q]) < channelSum(palette[p]))
                std::swap(palette[p], palette[q]);
    return palette;
}

void PaletteColors::paintCachedPaper(SxImageRgbaBytes& out, bool fullResolution)
{
    const bool fits = paperImage != nullptr && paperImage->width == out.width && paperImage->height == out.height;
    if (!fits)
    {
        dropPaper();
        if (backgroundFileName.isNotEmpty())
            paperImage = loadResourceRgbaImage(backgroundsGroup, backgroundFileName);
        if (paperImage != nullptr && !fullResolution)
            paperImage->resize(out.width, out.height, 1);
    }
    if (paperImage == nullptr)
    {
        out.fill(0xFFFFFFFFu);
        return;
    }
    if (fullResolution)
    {
        const float from[4] = { 0.0f, 0.0f, (float) paperImage->width, (float) paperImage->height };
        const float to[4] = { 0.0f, 0.0f, (float) out.width, (float) out.height };
        out.copyScaledRegion(*paperImage, from, to, 1);
    }
    else
    {
        out.copyPixelsFrom(*paperImage);
    }
    toneWithColor(out, paperTintColor, nullptr, paperTintStrength);
    if (fullResolution)
        dropPaper();
}

void PaletteColors::render(LayerRenderContext* context)
{
    SxImageAlphaByte outline;
    const SxImageRgbaBytes* source = beginPrint(context, outline);
    if (source == nullptr)
        return;
    std::vector<uint32_t> palette = gradientPalette();
    SxRef<SxImageRgbaBytes> colour(buildColourLayer(context, palette));
    paintCachedPaper(*outputImage, context->fullResolution);
    SxRef<SxImageAlphaByte> edge(applyEdgeMask(*colour, 1));
    finishRender(context, *source, colour, outline, edge.get());
}
