/*
 * Fills an image with shapes of differing sizes at seeded random points and draws them flat over
 * paper with a shadow. layOutTiles places one large tile, then tries point after point and gives
 * each the widest circle its surroundings allow, so a new tile depends on those before it. render
 * lays out afresh, reuses the last layout or scales it up to full size, then works out which tiles
 * the brush left on and draws them with the mask coverageMask picks. Randomising and loading end
 * by publishing the settings, and render reads the copy carried by its frame, not the live fields.
 */
#include "effects/cubist/OkkiaShapes.h"

#include "core/Geometry.h"
#include "effects/cubist/CubistPixels.h"
#include "imaging/RandomNumbers.h"
#include "layers/EffectStyleFactory.h"
#include "layers/FactoryPresets.h"
#include "layers/LayerCallback.h"
#include "layers/LayerRenderContext.h"
#include "ui/SxMainTabComponent.h"
#include "ui/controls/SxLabelSlider.h"
#include "ui/controls/SxLabelTwoSliders.h"
#include "ui/controls/SxSliderBase.h"
#include "ui/lists/SxLabelSegmentController.h"

#include <algorithm>
#include <cmath>
#include <memory>

VARN_REGISTER_EFFECT_STYLE(OkkiaShapes);

OkkiaShapes::OkkiaShapes()
{
    randomizeParameters();
}

Layer* OkkiaShapes::newInstance()
{
    return new OkkiaShapes();
}

juce::String OkkiaShapes::getStyleName() const
{
    return "Okkia Shapes";
}

void OkkiaShapes::installFactoryPresets()
{
    FactoryPresets::install(*this);
}

void OkkiaShapes::resetParameters()
{
    Blokkia_Plane::resetParameters();
    // Draws again after the base reset, so a reset ends on a random look and not on fixed
    // defaults.
    randomizeParameters();
}

void OkkiaShapes::randomizeParameters()
{
    Blokkia_Plane::randomizeParameters();
    // Drawn after the base's values so that this style's range wins. Truncation gives 0 to 5 for
    // draws below 1, one for each mask in coverageMask: 0.5 gives 3.
    tileStyle = (int) (randomFloat() * 6.0f);
    publishSettings();
    if (!mainTabs.isEmpty())
        syncControls();
}

void OkkiaShapes::loadParameters(const SxPropertySet& set, const LayerSaveOptions* options)
{
    Blokkia_Plane::loadParameters(set, options);
    // A hand-edited file may name a shape this style lacks.
    tileStyle = juce::jlimit(0, 5, tileStyle);
    publishSettings();
}

void OkkiaShapes::buildControls()
{
    Blokkia_Plane::buildControls();
    auto* page = mainTabs.isEmpty() ? nullptr : dynamic_cast<SxMainTabComponent*>(mainTabs[0]);
    if (page == nullptr)
        return;
    setTileStyleSegments(6, false);
    if (shiftSliders != nullptr)
    {
        // This style has a single image-shift row in its place.
        page->removeControl(shiftSliders);
        // Deletes the row at the end of this block, after the page has let go of it; the member is
        // cleared so that nothing reaches the deleted row.
        std::unique_ptr<SxLabelTwoSliders> removed(shiftSliders);
        shiftSliders = nullptr;
    }
    imageShiftSlider = stylesettings::sliderRow(*this, settingsTable(), "imageShift", settings());
    page->addAndMakeVisible(imageShiftSlider);
    page->insertControlAfter(imageShiftSlider, tintSliders, false);
    page->layoutControls();
    syncControls();
}

void OkkiaShapes::releaseControls()
{
    Blokkia_Plane::releaseControls();
    imageShiftSlider = nullptr;
}

// The six masks are loaded together on the first call and shared by later ones, so a caller must
// not free them.
const SxImageAlphaByte* OkkiaShapes::coverageMask(int tileStyle)
{
    static const SxImageAlphaByte* const circle = loadBlokkiaShape("circle");
    static const SxImageAlphaByte* const sun = loadBlokkiaShape("sun");
    static const SxImageAlphaByte* const random = loadBlokkiaShape("random shape");
    static const SxImageAlphaByte* const flower = loadBlokkiaShape("flower");
    static const SxImageAlphaByte* const puff = loadBlokkiaShape("puff ball");
    static const SxImageAlphaByte* const bullseye = loadBlokkiaShape("bullseye2");
    switch (tileStyle)
    {
        case 1: return sun;
        case 2: return random;
        case 3: return flower;
        case 4: return puff;
        case 5: return bullseye;
        default: return circle;
    }
}

uint8_t OkkiaShapes::sampleShapeMask(const ShapeTile& tile, float x, float y, bool fullSize) const
{
    // The leading :: reaches the free function, which this method's own name would otherwise hide.
    // The live tileStyle is used here, while render takes the style from its frame.
    return ::sampleShapeMask(coverageMask(tileStyle), tile, x, y, fullSize);
}


namespace
{
bool isFreeSpotOf(const SxStrokePoint& p, const SxImageRgbaBytes& image)
{
    return p.x >= 4.0f && p.y >= 4.0f && (float) image.width - p.x >= 4.0f && (float) image.height - p.y >= 4.0f;
}

// The counter stays advanced after a failure too, so a later search does not repeat the same
// draws. An image under 8 pixels on a side has no free spot (at width 8 only x = 4 qualifies); the
// point is then left unchanged.
bool findFreeSpotFor(int seed, int& counter, const SxImageRgbaBytes& image, SxStrokePoint& point)
{
    for (int attempt = 0; attempt < 10000; ++attempt)
    {
        const int x = (int) (positionRandomFloat(counter, seed) * (float) image.width);
        const int y = (int) (positionRandomFloat(counter + 1, seed) * (float) image.height);
        counter += 2;
        const SxStrokePoint candidate((float) x, (float) y);
        if (isFreeSpotOf(candidate, image))
        {
            point = candidate;
            return true;
        }
    }
    return false;
}
}

bool OkkiaShapes::isFreeSpot(const SxStrokePoint& p, const SxImageRgbaBytes& image) const
{
    return isFreeSpotOf(p, image);
}

bool OkkiaShapes::findFreeSpot(int& counter, const SxImageRgbaBytes& image, SxStrokePoint& point) const
{
    // Searches with the layer's own seed; layOutTiles uses the seed of the settings it was given.
    return findFreeSpotFor(seed, counter, image, point);
}

void OkkiaShapes::layOutTiles(const CubistSettings& settings, const SxImageRgbaBytes& image,
                              std::vector<ShapeTile>& tiles) const
{
    const int w = image.width, h = image.height;
    if (w <= 0 || h <= 0)
        return;
    const int seed = settings.seed;
    // Sizes are meant for a longer side of 1024 pixels and grow with the image: at 2048 with
    // tileSize 0.5, m is (137.5 + 50) * 2 = 375.
    const float u = (float) juce::jmax(w, h) / 1024.0f;
    const int g = juce::jmax((int) std::ceil((settings.gutterSize * 5.0f + 2.0f) * u), 1);
    const float m = (settings.tileSize * 275.0f + 50.0f) * u;
    const float r0 = positionRandomFloat(0, seed), r1 = positionRandomFloat(1, seed);
    // Draws 0 and 1 went to the first tile's centre, so the search starts at 2.
    int counter = 2;
    addTileTo(tiles, settings, counter,
            SxStrokePoint((float) (int) (m / 2.0f + r0 * ((float) w - m)), (float) (int) (m / 2.0f + r1 * ((float) h - m))),
            image, SxStrokePoint(m, m));
    // The limit counts points tried, not tiles placed: a point with too little room also uses up a
    // turn.
    for (int i = 0; i < 5001; ++i)
    {
        SxStrokePoint p;
        if (!findFreeSpotFor(seed, counter, image, p))
            break;
        // The largest radius around p that stays inside the image and within half of m; the loop
        // below shrinks it to the nearest tile's edge. A point inside a tile makes d negative and
        // is dropped.
        float d = std::min({ m / 2.0f, p.x, p.y, (float) w - p.x, (float) h - p.y });
        for (const auto& tile : tiles)
            d = std::min(d, pointDistance(tile.center, p) - tile.scale.x * 0.5f);
        // The gutter comes off the diameter, so half of it remains on each side: d = 30 and g = 4
        // give a tile 56 wide that ends 2 pixels short of its nearest obstacle.
        const float f = 2.0f * d - (float) g;
        if (f > 4.0f)
            addTileTo(tiles, settings, counter, p, image, SxStrokePoint(f, f));
    }
}

bool OkkiaShapes::tileIsOnByRadius(const ShapeTile& tile, const std::vector<UserClick>& clicks)
{
    const auto b = transformBounds(tile);
    const bool emptyBounds = b[0] == 50000.0f && b[1] == 50000.0f && b[2] == -50000.0f && b[3] == -50000.0f;
    const bool zeroBounds = b[0] == 0.0f && b[1] == 0.0f && b[2] == 0.0f && b[3] == 0.0f;
    // A tile without usable bounds cannot be hit, so it stays on whatever was brushed.
    if (emptyBounds || zeroBounds || b[2] < b[0] || b[3] < b[1])
        return true;
    bool on = true;
    for (const auto& click : clicks)
    {
        const SxStrokePoint& p = click.position;
        // A cheap box test before the exact distance. A tile 40 wide is hit when the click is less
        // than 25 pixels from its centre.
        const bool rows = std::max((int) b[1], (int) (p.y - 5.0f)) <= std::min((int) b[3], (int) (p.y + 5.0f));
        const bool columns = std::max((int) b[0], (int) (p.x - 5.0f)) <= std::min((int) b[2], (int) (p.x + 5.0f));
        if (rows && columns && pointDistance(tile.center, p) < tile.scale.x * 0.5f + 5.0f)
            on = click.erase != 1;
    }
    return on;
}

void OkkiaShapes::rescaleTiles(std::vector<ShapeTile>& tiles, const SxStrokePoint& newSize,
                               const SxStrokePoint& oldSize)
{
    for (auto& tile : tiles)
    {
        tile.rescale(newSize, oldSize, 1);
        // The box has changed, so the corners have to follow before the tiles are tested or drawn.
        tile.updateCorners();
    }
}

void OkkiaShapes::render(LayerRenderContext* context)
{
    RenderFrame frame;
    if (!beginRender(context, frame))
        return;
    const SxImageRgbaBytes& src = *frame.src;
    SxImageRgbaBytes& out = *frame.out;
    const bool full = frame.full;
    std::vector<ShapeTile>& tiles = frame.tiles;
    if (full)
        tiles = lastLayout();
    // The layout kept for later renders: in the working image's frame.
    std::vector<ShapeTile> kept;
    if (frame.scaledToFull)
    {
        // The preview's layout, scaled up; laid out first when there is none yet.
        if (tiles.empty())
            if (SxImageRgbaBytes* image = ownerCallback->getWorkingImage())
                layOutTiles(frame.settings, *image, tiles);
        kept = tiles;
        rescaleTiles(tiles, frame.layerSize, frame.working);
    }
    else if (!full || tiles.empty())
    {
        tiles.clear();
        layOutTiles(frame.settings, out, tiles);
    }

    drawPaper(out, frame);
    // One flag per tile, matched by index, so the list must keep its order until drawTiles has
    // run.
    std::vector<char> on(tiles.size());
    for (size_t i = 0; i < tiles.size(); ++i)
        on[i] = tileIsOnByRadius(tiles[i], frame.inputs.clicks) ? 1 : 0;
    const SxImageAlphaByte* coverage = coverageMask(frame.settings.tileStyle);
    // Shadows go down before the tiles, which then cover what lies beneath them.
    castShadow(out, frame, on, coverage, 20.0f, 200.0f);

    TileMasks masks;
    masks.coverage = coverage;
    masks.rimLight = false;
    drawTiles(tiles, on, frame.settings, src, out, full, masks);

    // Puts the unscaled layout back before endRender; otherwise a later full-size render would
    // enlarge tiles that are already enlarged.
    if (frame.scaledToFull)
        tiles = std::move(kept);
    endRender(frame);
    // Comes last so that paper, shadows and tiles are all limited by the source's alpha.
    out.multiplyAlphaByImage(src, nullptr);
}
