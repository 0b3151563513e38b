/*
 * Covers the image with regular rows of shaped photo tiles and gives them a coloured band along
 * the edge. layOutTiles picks one of three patterns by style: a grid fitted to the image,
 * alternating triangles, or staggered hexagons that run past the borders. render leaves the
 * drawing to renderFlat and supplies, through a callback, the masks for the finished layout: the
 * shape's coverage and a band from makeBorderMask. The border's colour and size are kept apart
 * from the shared settings, with their own table and a snapshot that rendering reads.
 */
#include "effects/cubist/PhotoGrid.h"

#include "core/ResourceArchive.h"
#include "core/SxPropertySet.h"
#include "effects/cubist/CubistPixels.h"
#include "effects/shared/StyleColours.h"
#include "imaging/MorphMask.h"
#include "imaging/RandomNumbers.h"
#include "imaging/SxBevelStraightSoft.h"
#include "layers/EffectStyleFactory.h"
#include "layers/FactoryPresets.h"
#include "ui/PackedColour.h"
#include "ui/SxMainTabComponent.h"
#include "ui/controls/SxColorChipSelectionSlider.h"
#include "ui/controls/SxColorPicker.h"
#include "ui/controls/SxLabelTwoSliders.h"
#include "ui/controls/SxSliderBase.h"
#include "ui/lists/SxLabelSegmentController.h"

#include <cmath>

VARN_REGISTER_EFFECT_STYLE(PhotoGrid);

namespace
{
// Indexed by tileStyle. The order must match coverageMask, or the border band would follow a
// different shape from the tile it is drawn on.
const char* const kShapeNames[5] = { "circle", "square-rounded", "square", "triangle", "hexagon" };
}

const stylesettings::Table<PhotoGridBorder>& PhotoGrid::borderTable()
{
    using namespace stylesettings;
    using S = PhotoGridBorder;
    // Saved in this order, before the shared settings.
    static const Table<S> table {
        colour("borderColor", &S::borderColor, packedFromChannels(255, 255, 255, 255), saveDottedColourKeys,
               loadDottedColourKeys),
        real("borderSize", &S::borderSize, 0.25f),
    };
    return table;
}

PhotoGrid::PhotoGrid() : borderSnapshot(*this, getSettingsLock())
{
    // Registered before the reset, so that the settings published during the reset can include the
    // border.
    addSnapshot(borderSnapshot);
    resetParameters();
}

Layer* PhotoGrid::newInstance()
{
    return new PhotoGrid();
}

juce::String PhotoGrid::getStyleName() const
{
    return "Blokkia Photo";
}

void PhotoGrid::installFactoryPresets()
{
    FactoryPresets::install(*this);
}

void PhotoGrid::resetParameters()
{
    Blokkia_Plane::resetParameters();
    // Brings the border back to its defaults; the draw that follows adds only a tile style in this
    // class.
    borderTable().reset(*this);
    randomizeParameters();
}

void PhotoGrid::randomizeParameters()
{
    Blokkia_Plane::randomizeParameters();
    // Gives 0 to 4 for draws below 1: 0.7 gives 3, the triangle.
    tileStyle = (int) (randomFloat() * 5.0f);
    publishSettings();
    if (!mainTabs.isEmpty())
        syncControls();
}

void PhotoGrid::saveParameters(SxPropertySet& set, const LayerSaveOptions* options)
{
    borderTable().save(set, *this);
    Blokkia_Plane::saveParameters(set, options);
}

void PhotoGrid::loadParameters(const SxPropertySet& set, const LayerSaveOptions* options)
{
    borderTable().load(set, *this);
    Blokkia_Plane::loadParameters(set, options);
}

void PhotoGrid::buildControls()
{
    Blokkia_Plane::buildControls();
    auto* page = mainTabs.isEmpty() ? nullptr : dynamic_cast<SxMainTabComponent*>(mainTabs[0]);
    if (page == nullptr)
        return;
    setTileStyleSegments(5, false);
    // The control is handed the addresses of the layer's own colour and size fields, so it must
    // not outlive the layer.
    borderSlider = new SxColorChipSelectionSlider("borderSlider", nullptr, "Border Size", &borderColor, false, false);
    borderSlider->controlCallback = this;
    borderSlider->setValuePointer(&borderSize);
    borderSlider->addLayerListener(this);
    borderSlider->slider->setTooltip(
        "Change the size of the border surrounding each shape. Use the color box to change the border color.");
    borderSlider->colourPicker->setTooltip("Choose a color to use for the borders around each shape.");
    page->addAndMakeVisible(borderSlider);
    // The row takes its place before layoutControls positions the page; syncControls then brings
    // the controls in line with the current values.
    page->insertControlAfter(borderSlider, sizeSliders, false);
    page->layoutControls();
    syncControls();
}

void PhotoGrid::releaseControls()
{
    Blokkia_Plane::releaseControls();
    borderSlider = nullptr;
}

const SxImageAlphaByte* PhotoGrid::coverageMask(int tileStyle)
{
    static const SxImageAlphaByte* const circle = loadBlokkiaShape("circle");
    static const SxImageAlphaByte* const rounded = loadBlokkiaShape("square-rounded");
    static const SxImageAlphaByte* const square = loadBlokkiaShape("square");
    static const SxImageAlphaByte* const triangle = loadBlokkiaShape("triangle");
    static const SxImageAlphaByte* const hexagon = loadBlokkiaShape("hexagon");
    switch (tileStyle)
    {
        case 0: return circle;
        case 1: return rounded;
        case 2: return square;
        case 3: return triangle;
        case 4: return hexagon;
        // There is no fallback shape, and layOutTiles makes no tiles for such a style either.
        default: return nullptr;
    }
}

uint8_t PhotoGrid::sampleShapeMask(const ShapeTile& tile, float x, float y, bool fullSize) const
{
    return ::sampleShapeMask(coverageMask(tileStyle), tile, x, y, fullSize);
}

void PhotoGrid::layOutTiles(const CubistSettings& settings, const SxImageRgbaBytes& image,
                            std::vector<ShapeTile>& tiles) const
{
    const int tileStyle = settings.tileStyle;
    if (tileStyle < 0 || tileStyle > 4)
        return;
    const int w = image.width, h = image.height;
    const float u = (float) juce::jmax(w, h) / 1024.0f;
    // m is the nominal tile size and e the gutter, both rounded up to whole pixels: at a longer
    // side of 1024, tileSize 0.5 gives 117.5, so m = 118.
    const int m = (int) std::ceil((settings.tileSize * 195.0f + 20.0f) * u);
    const int e = (int) std::ceil(settings.gutterSize * 12.0f * u);
    int counter = 0;
    if (tileStyle <= 2)
    {
        const int gridW = w - 2 * e, gridH = h - 2 * e;
        const int cols = gridW / m, rows = gridH / m;
        // An image too small for a single tile leaves the layout empty.
        if (cols < 1 || rows < 1)
            return;
        // Whole division has fixed the number of tiles; the cells now stretch to use up the
        // remainder. A width of 1000 with e = 10 and m = 150 gives 980 / 150 = 6 columns of 163.3
        // pixels.
        const float cellW = (float) gridW / (float) cols, cellH = (float) gridH / (float) rows;
        const SxStrokePoint size = tileStyle == 0
                                       ? SxStrokePoint(cellW - (float) e, cellH - (float) e)
                                       : SxStrokePoint(std::ceil(cellW) - (float) e, std::ceil(cellH) - (float) e);
        for (int i = 0; i < cols * rows; ++i)
        {
            const int col = i % cols, row = i / cols;
            // Centres are spread over the full image, not the inner area: the 6 columns of that
            // example lie 166.7 apart, starting at 83.3, and a circle there is 153.3 wide.
            addTileTo(tiles, settings, counter,
                      SxStrokePoint((float) ((col + 0.5) * w / cols), (float) ((row + 0.5) * h / rows)), image, size);
        }
        return;
    }
    if (tileStyle == 3)
    {
        // Columns advance by about half a tile, so that upright and turned triangles interlock: m
        // = 100 gives x = 0, 49, 98 and rows at y = -100, -1, 98. The loops run past the far sides
        // to cover the edges.
        const SxStrokePoint size((float) (m - 2 * e), (float) (m - e));
        int row = 0;
        for (int y = -m; h + m > y; y = (int) ((double) y + m - 1), ++row)
        {
            int col = 0;
            for (int x = 0; w + m > x; x = (int) ((double) x + 0.5 * m - 1.0), ++col)
            {
                const size_t before = tiles.size();
                addTileTo(tiles, settings, counter, SxStrokePoint((float) x, (float) y), image, size);
                // When addTileTo added nothing, back() would be the previous tile, hence the size
                // check. Row 0 turns columns 0, 2, 4 by half a turn and row 1 turns columns 1, 3,
                // 5.
                if (tiles.size() > before && col % 2 == row % 2)
                    tiles.back().orientation = -juce::MathConstants<double>::pi;
                // Advances for each grid position, even where no tile was added.
                ++counter;
            }
        }
        return;
    }
    const SxStrokePoint size((float) (m - e), (float) (m - e));
    int row = 0;
    // Rows lie half a tile apart, and odd rows start 0.75 m further left, about half a column
    // step, which makes the honeycomb: with m = 100, even rows have x = 0, 149, 298 and odd rows
    // -75, 74, 223.
    for (int y = (int) (-0.5 * m); (double) h + 0.5 * m > (double) y; y = (int) ((double) y + 0.5 * m), ++row)
        for (int x = row % 2 == 0 ? 0 : (int) (-0.75 * m); (double) w + 0.75 * m > (double) x;
             x = (int) ((double) x + 1.5 * m - 1.0))
        {
            addTileTo(tiles, settings, counter, SxStrokePoint((float) x, (float) y), image, size);
            ++counter;
        }
}

void PhotoGrid::buildBorderMask(float s)
{
    // Works from the live tiles and settings and keeps the result in the layer, whereas render
    // builds its own band from the frame.
    borderMask = makeBorderMask(tiles, *this, tileStyle, s);
}

SxRef<SxImageAlphaByte> PhotoGrid::makeBorderMask(const std::vector<ShapeTile>& tiles, const PhotoGridBorder& border,
                                                  int tileStyle, float s)
{
    if (tiles.empty())
        return SxRef<SxImageAlphaByte>();
    // The border width in output pixels, truncated: at scale 1 a borderSize of 0.25 gives 4.5, so
    // 4. Below one pixel there is no band.
    const int a = (int) (s * border.borderSize * 18.0f);
    if (a < 1)
        return SxRef<SxImageAlphaByte>();
    const char* name = tileStyle >= 0 && tileStyle <= 4 ? kShapeNames[tileStyle] : "circle";
    const SxRef<SxImageAlphaByte> shape(loadResourceAlphaImage(shapesGroup, name));
    if (shape.get() == nullptr || shape->data == nullptr || shape->width <= 0 || shape->height <= 0)
        return SxRef<SxImageAlphaByte>();
    // The extra size leaves clear pixels around the shape, which is copied in at (1, 1), so a
    // shape that touches its own image's edge still has empty space beside it.
    SxRef<SxImageAlphaByte> held(new SxImageAlphaByte(shape->width + 2, shape->height + 3));
    SxImageAlphaByte* band = held.get();
    std::memset(band->data, 0, band->byteCount());
    float region[4] = { 0.0f, 0.0f, (float) (shape->width - 1), (float) (shape->height - 1) };
    const float at[2] = { 1.0f, 1.0f };
    band->copyRegion(*shape, region, at);
    const int shapeWidth = shape->width;
    // morphMask reads this copy while the band receives the result.
    SxImageAlphaByte padded(*band);
    // The border width in mask pixels, at least one while there is a border.
    const float tileWidth = tiles.front().scale.x;
    // Converts through the first tile, since layOutTiles asks for one size throughout a layout: 4
    // output pixels on a tile 125 wide with a mask 500 wide become 4 / 0.25 = 16.
    int n = tileWidth > 0.0f ? (int) ((float) a / (tileWidth / (float) shapeWidth)) : 1;
    n = juce::jmax(1, n);
    SxBevelStraightSoft profile;
    morphMask(padded, *band, n, false, &profile);
    return held;
}

void PhotoGrid::render(LayerRenderContext* context)
{
    // Held outside the callback because masks.border is a plain pointer: the band has to live
    // until renderFlat has finished drawing.
    SxRef<SxImageAlphaByte> band;
    renderFlat(context, [this, &band](const RenderFrame& frame) {
        const PhotoGridBorder& border = borderSnapshot.rendering();
        // Made here, once the frame has its tiles, because the band's width depends on theirs;
        // without tiles it stays null.
        band = makeBorderMask(frame.tiles, border, frame.settings.tileStyle, frame.scale);
        TileMasks masks;
        masks.coverage = coverageMask(frame.settings.tileStyle);
        masks.borderColor = border.borderColor;
        masks.border = band.get();
        return masks;
    });
}
