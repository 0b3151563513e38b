/*
 * Prints the photo in a gradient of five stored colours, where the base style takes its palette
 * from the photo at each render. The five colours are drawn at random from the source photo, on a
 * reset, on a randomize or by a button, and can be changed in pickers. At render time they are
 * widened to a sorted palette, which the inherited steps turn into a colour layer, while the
 * outline is smoothed beside it. Paper, edge and outline then complete the print through
 * finishRender.
 */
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
    // Serves as a measure of brightness for sorting; the alpha byte is left out.
    return packedRed(c) + packedGreen(c) + packedBlue(c);
}

// Each byte of the two colours mixed: trunc(a x (1 - f) + b x f), held in 0..255.
uint32_t mixColours(uint32_t a, uint32_t b, float f)
{
    // The alpha byte is mixed like the others. Bytes 100 and 200 with f = 0.25 give 75 + 50 = 125.
    uint32_t mixed = 0;
    for (int shift = 0; shift < 32; shift += 8)
    {
        const float v = (float) ((a >> shift) & 0xFFu) * (1.0f - f) + (float) ((b >> shift) & 0xFFu) * f;
        mixed |= (uint32_t) juce::jlimit(0, 255, (int) v) << shift;
    }
    return mixed;
}
}

// During construction a virtual call would not reach a further derived class; the qualified name
// makes that plain. The colours are picked here too if a photo is already loaded.
PaletteColors::PaletteColors() : GraphicNovel(true)
{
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
    // Every default again but the names and the seed, which stay as drawn.
    const WoodblockSettings drawn = *this;
    // The copy above must be taken before this line, which overwrites every setting in the table.
    settingsTable(true).reset(*this);
    backgroundFileName = drawn.backgroundFileName;
    edgeImagePath = drawn.edgeImagePath;
    seed = drawn.seed;
    randomizeParameters();
}

// The colours are picked before publishSettings so that they are published with the rest. Without
// tabs, as during construction, there are no controls to bring up to date.
void PaletteColors::randomizeParameters()
{
    GraphicNovel::randomizeParameters();
    randomizeCommonSettings();
    pickPaletteColors();
    publishSettings();
    if (!mainTabs.isEmpty())
        syncControls();
}

// Picks without putting back, so no palette entry is used twice while entries remain. Without a
// photo the present colours stay.
void PaletteColors::pickPaletteColors()
{
    const SxImageRgbaBytes* source = LayerAppServices::get().getSourceImage();
    if (source == nullptr || source->width <= 0 || source->height <= 0)
        return;
    std::vector<uint32_t> palette;
    // Asks for 5 colours or more: a random value of 0 gives 5 and 0.5 gives 10.
    extractPalette(palette, *source, (int) (randomFloat() * 10.0f + 5.0f), false, 3);
    // A photo of fewer distinct colours than five repeats its first one; an
    // empty palette keeps the colours.
    if (palette.empty())
        return;
    // Saved now, because the loop removes entries and may empty the palette.
    const uint32_t first = palette.front();
    for (uint32_t* colour : { &paletteColor1, &paletteColor2, &paletteColor3, &paletteColor4, &paletteColor5 })
    {
        const float r = randomFloat();
        if (palette.empty())
        {
            *colour = first;
            continue;
        }
        // The limit covers a random value of exactly 1: with 8 entries that would be index 8 and
        // becomes 7, while 0.5 gives 4.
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

// The null test is needed because randomColorsButton is null while no page exists; a null control
// would otherwise match it and pick new colours.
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

// Uses the base's helpers in a different order, with the button and the five pickers placed before
// the number of colours.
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

    addSliderRow(page, "numberColors");
    addPaperAndEdgeRows(page);
    finishAdjustPage(page);
}

// Both pointers are cleared so that controlChanged does not compare against a button from a page
// that is gone.
void PaletteColors::releaseControls()
{
    GraphicNovel::releaseControls();
    randomColorsButton = nullptr;
    palettePickers = nullptr;
}

// ---------------------------------------------------------------------------
// Keys.

// ---------------------------------------------------------------------------
// Render.

std::vector<uint32_t> PaletteColors::gradientPalette() const
{
    // Works from the live settings, whereas render passes its snapshot to gradientPaletteOf.
    return gradientPaletteOf(*this);
}

std::vector<uint32_t> PaletteColors::gradientPaletteOf(const WoodblockSettings& settings)
{
    // Stored settings may lie far outside 0..1: at most 64 steps a pair.
    const float steps = (settings.numberColors * 35.0f + 5.0f) * 0.25f;
    // numberColors 0.5 gives 5.625, so 5 steps a pair and 21 colours in all; 1 gives 10 steps and
    // 41. Below one step, or for a value that is not a number, only the fifth colour remains.
    const int n = steps >= 1.0f ? juce::jmin((int) steps, 64) : 0;
    const uint32_t colours[5] = { settings.paletteColor1, settings.paletteColor2, settings.paletteColor3,
                                  settings.paletteColor4, settings.paletteColor5 };
    std::vector<uint32_t> palette;
    palette.reserve((size_t) (4 * n + 1));
    for (int pair = 0; pair < 4; ++pair)
        for (int i = 0; i < n; ++i)
            palette.push_back(mixColours(colours[pair], colours[pair + 1], (float) i / (float) n));
    // Each pair stops short of its second colour, which the next pair begins with, so the last
    // colour has to be added by itself.
    palette.push_back(settings.paletteColor5);
    // Sorts from the smallest channel sum to the largest. The limit of 64 steps keeps this to 257
    // entries, so comparing all pairs stays cheap.
    for (size_t p = 0; p < palette.size(); ++p)
        for (size_t q = p + 1; q < palette.size(); ++q)
            if (channelSum(palette[q]) < channelSum(palette[p]))
                std::swap(palette[p], palette[q]);
    return palette;
}

// Previews keep the paper already scaled to the output's size and reuse it while that size holds.
// A full-size render scales the paper as it draws and drops it at the end.
void PaletteColors::paintCachedPaper(SxImageRgbaBytes& out, bool fullResolution)
{
    const SxImageRgbaBytes* kept = renderPaper();
    if (kept == nullptr || kept->width != out.width || kept->height != out.height)
    {
        const juce::String& name = rendered().backgroundFileName;
        SxImageRgbaBytes* loaded = name.isNotEmpty() ? loadResourceRgbaImage(backgroundsGroup, name) : nullptr;
        // Resized before keepPaper publishes it, so the shared slot receives the finished size.
        if (loaded != nullptr && !fullResolution)
            loaded->resize(out.width, out.height, 1);
        // A failed load passes null, which drops the old paper, and the output below turns white
        // without a tint.
        keepPaper(loaded);
    }
    const SxImageRgbaBytes* paper = renderPaper();
    if (paper == nullptr)
    {
        out.fill(0xFFFFFFFFu);
        return;
    }
    if (fullResolution)
    {
        const float from[4] = { 0.0f, 0.0f, (float) paper->width, (float) paper->height };
        const float to[4] = { 0.0f, 0.0f, (float) out.width, (float) out.height };
        out.copyScaledRegion(*paper, from, to, 1);
    }
    else
    {
        // In a preview the paper has either passed the size test or just been resized, so a plain
        // copy is enough.
        out.copyPixelsFrom(*paper);
    }
    toneWithColor(out, rendered().paperTintColor, nullptr, rendered().paperTintStrength);
    if (fullResolution)
        keepPaper(nullptr);
}

// Runs like the base render, but beginPrint always prepares the photo before the outline's grey is
// taken, and the palette comes from the settings instead of the photo.
void PaletteColors::render(LayerRenderContext* context)
{
    const PrintScope scope { *this };
    SxImageAlphaByte outline;
    const SxImageRgbaBytes* source = beginPrint(context, outline);
    if (source == nullptr)
        return;
    SxRef<SxImageRgbaBytes> colour;
    SxRef<SxImageAlphaByte> edge;
    colourBesideOutline(context, outline, [&] {
        std::vector<uint32_t> palette = gradientPaletteOf(rendered());
        colour.reset(buildColourLayer(context, palette));
        if (stopped(context))
            return;
        paintCachedPaper(*outputImage, context->fullResolution);
        // Must follow the colour layer, whose alpha it cuts. The edge texture itself is not
        // dropped from the shared slot here, unlike in the base render.
        edge.reset(applyEdgeMask(*colour, 1));
    });
    if (stopped(context))
        return;
    finishRender(context, *source, colour, outline, edge.get());
}
