/*
 * Lays shapes in staggered rows that overlap more as the gutter setting grows, and leaves the
 * drawing to the flat renderer of Blokkia_Plane. Resetting, loading and building controls run the
 * base version first and then fit the result to the three shapes of this style. The shape index
 * must stay within 0 to 2 across the random draw, the load limit, the segments and the mask
 * choice.
 */
#include "effects/cubist/Okkerlapping.h"

#include "effects/cubist/CubistPixels.h"
#include "imaging/RandomNumbers.h"
#include "layers/EffectStyleFactory.h"
#include "layers/FactoryPresets.h"
#include "ui/PackedColour.h"
#include "ui/SxLabel.h"
#include "ui/SxMainTabComponent.h"
#include "ui/controls/SxLabelTwoSliders.h"
#include "ui/controls/SxSliderBase.h"

#include <cmath>

VARN_REGISTER_EFFECT_STYLE(Okkerlapping);

Okkerlapping::Okkerlapping()
{
    resetParameters();
}

Layer* Okkerlapping::newInstance()
{
    return new Okkerlapping();
}

juce::String Okkerlapping::getStyleName() const
{
    return "Okkerlapping";
}

void Okkerlapping::installFactoryPresets()
{
    FactoryPresets::install(*this);
}

void Okkerlapping::resetParameters()
{
    Blokkia_Plane::resetParameters();
    resetTones();
    randomizeParameters();
}

void Okkerlapping::randomizeParameters()
{
    Blokkia_Plane::randomizeParameters();
    // Truncation splits the draw into three equal bands, so 0.5 gives 1.5 and then shape 1. The
    // constructor also gets here through resetParameters(), when there may be no tabs to sync.
    tileStyle = (int) (randomFloat() * 3.0f);
    publishSettings();
    if (!mainTabs.isEmpty())
        syncControls();
}

void Okkerlapping::buildControls()
{
    Blokkia_Plane::buildControls();
    setTileStyleSegments(3);
    if (sizeSliders != nullptr)
    {
        if (sizeSliders->secondaryLabel != nullptr)
            sizeSliders->secondaryLabel->setText("Shape Overlap", juce::dontSendNotification);
        if (sizeSliders->secondSlider != nullptr)
            sizeSliders->secondSlider->setTooltip("Change how far the shapes overlap each other.");
    }
    if (auto* page = mainTabs.isEmpty() ? nullptr : dynamic_cast<SxMainTabComponent*>(mainTabs[0]))
        page->layoutControls();
    syncControls();
}

void Okkerlapping::loadParameters(const SxPropertySet& set, const LayerSaveOptions* options)
{
    Blokkia_Plane::loadParameters(set, options);
    // A hand-edited file may name a shape this style lacks.
    tileStyle = juce::jlimit(0, 2, tileStyle);
    publishSettings();
}

// The function-local statics load each mask once, on the first call. An index other than 1 or 2
// falls back to the circle.
const SxImageAlphaByte* Okkerlapping::coverageMask(int tileStyle)
{
    static const SxImageAlphaByte* const circle = loadBlokkiaShape("circle");
    static const SxImageAlphaByte* const rounded = loadBlokkiaShape("square-rounded");
    static const SxImageAlphaByte* const hexagon = loadBlokkiaShape("hexagon");
    switch (tileStyle)
    {
        case 1: return rounded;
        case 2: return hexagon;
        default: return circle;
    }
}

uint8_t Okkerlapping::sampleShapeMask(const ShapeTile& tile, float x, float y, bool fullSize) const
{
    // The leading :: is needed because the member function hides the free function of the same
    // name.
    return ::sampleShapeMask(coverageMask(tileStyle), tile, x, y, fullSize);
}

void Okkerlapping::layOutTiles(const CubistSettings& settings, const SxImageRgbaBytes& image,
                               std::vector<ShapeTile>& tiles) const
{
    const int w = image.width, h = image.height;
    const float u = (float) juce::jmax(w, h) / 1024.0f;
    // Sizes scale with the longer image side. At 1024 pixels, with tileSize and gutterSize both
    // 0.5, s is 117.5 rounded up to 118 and ov is 10, so tiles are 128 wide on a grid still spaced
    // for 118.
    const int s = (int) std::ceil((settings.tileSize * 195.0f + 20.0f) * u);
    const int ov = (int) std::floor(20.0f * settings.gutterSize * u);
    const SxStrokePoint size((float) (s + ov), (float) (s + ov));
    int counter = 0;
    int row = 0;
    // For s = 118 the rows start at -59 and lie 59 apart. Even rows begin at x 0 and odd ones at
    // -88, both with a step of 176, so each row sits half a step beside the last.
    for (int y = (int) (-0.5 * s); (double) h + 0.5 * s > (double) y; y = (int) ((double) y + 0.5 * s), ++row)
        for (int x = row % 2 == 0 ? 0 : (int) (-0.75 * s); (double) w + 0.75 * s > (double) x;
             x = (int) ((double) x + 1.5 * s - 1.0))
        {
            addTileTo(tiles, settings, counter, SxStrokePoint((float) x, (float) y), image, size);
            ++counter;
        }
}

void Okkerlapping::render(LayerRenderContext* context)
{
    // The mask is chosen from the frame's settings, not from the live tileStyle, so a change made
    // during a render cannot mix shapes.
    renderFlat(context, [](const RenderFrame& frame) {
        TileMasks masks;
        masks.coverage = coverageMask(frame.settings.tileStyle);
        return masks;
    });
}
