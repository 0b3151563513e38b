/*
 * Lays picture-filled tiles with a 3-D look in staggered rows, in one of four shapes chosen by
 * tileStyle. layOutTiles places the tiles, and cubeMasks pairs the shape's outline with its
 * shading. The base class's renderFlat does the drawing and calls back for both. During a render
 * the style comes from the frame's settings, while the two samplers read the live field.
 */
#include "effects/cubist/Blokkert.h"

#include "effects/cubist/CubistPixels.h"
#include "imaging/RandomNumbers.h"
#include "layers/EffectStyleFactory.h"
#include "layers/FactoryPresets.h"
#include "ui/SxMainTabComponent.h"

#include <cmath>

VARN_REGISTER_EFFECT_STYLE(Blokkert);

namespace
{
// The function statics load each mask once, on the first call, and later calls share it. A style
// outside 0 to 3 gives null here, whereas cubeShading falls back to the cube.
const SxImageAlphaByte* cubeCoverage(int style)
{
    static const SxImageAlphaByte* const cube = loadBlokkiaShape("cube");
    static const SxImageAlphaByte* const square = loadBlokkiaShape("Square3d-Mask");
    static const SxImageAlphaByte* const triangle = loadBlokkiaShape("Triangle3d-Mask");
    static const SxImageAlphaByte* const diamond = loadBlokkiaShape("Diamond3d-Mask");
    switch (style)
    {
        case 0: return cube;
        case 1: return square;
        case 2: return triangle;
        case 3: return diamond;
        default: return nullptr;
    }
}

const SxImageAlphaByte* cubeShading(int style)
{
    static const SxImageAlphaByte* const cube = loadBlokkiaShape("cube-shade");
    static const SxImageAlphaByte* const square = loadBlokkiaShape("Square3d");
    static const SxImageAlphaByte* const triangle = loadBlokkiaShape("Triangle3d");
    static const SxImageAlphaByte* const diamond = loadBlokkiaShape("Diamond3d");
    switch (style)
    {
        case 1: return square;
        case 2: return triangle;
        case 3: return diamond;
        default: return cube;
    }
}
}

Blokkert::Blokkert()
{
    // The base construction reset the settings; this draw includes the shape.
    randomizeParameters();
}

Layer* Blokkert::newInstance()
{
    return new Blokkert();
}

juce::String Blokkert::getStyleName() const
{
    return "Blokkert 3D";
}

void Blokkert::installFactoryPresets()
{
    FactoryPresets::install(*this);
}

void Blokkert::resetParameters()
{
    Blokkia_Plane::resetParameters();
    randomizeParameters();
}

void Blokkert::randomizeParameters()
{
    Blokkia_Plane::randomizeParameters();
    // The base draw picks between two styles only, so the style is drawn again over four: 0.6
    // gives 2.4, style 2. The base has already published its own pick, hence the second publish.
    tileStyle = (int) (randomFloat() * 4.0f);
    publishSettings();
    if (!mainTabs.isEmpty())
        syncControls();
}

void Blokkert::buildControls()
{
    Blokkia_Plane::buildControls();
    // The base panel is built first; its page is then laid out again for the four segments before
    // the controls take the values.
    setTileStyleSegments(4);
    if (auto* page = mainTabs.isEmpty() ? nullptr : dynamic_cast<SxMainTabComponent*>(mainTabs[0]))
        page->layoutControls();
    syncControls();
}

uint8_t Blokkert::sampleCubeMask(const ShapeTile& tile, float x, float y, bool fullSize) const
{
    return sampleShapeMask(cubeCoverage(tileStyle), tile, x, y, fullSize);
}

uint8_t Blokkert::sampleCubeShade(const ShapeTile& tile, float x, float y, bool fullSize) const
{
    return sampleShapeMask(cubeShading(tileStyle), tile, x, y, fullSize);
}

Blokkia_Plane::TileMasks Blokkert::cubeMasks(int tileStyle)
{
    TileMasks masks;
    masks.coverage = cubeCoverage(tileStyle);
    masks.overlayShade = cubeShading(tileStyle);
    return masks;
}

void Blokkert::layOutTiles(const CubistSettings& settings, const SxImageRgbaBytes& image,
                           std::vector<ShapeTile>& tiles) const
{
    const int tileStyle = settings.tileStyle;
    if (tileStyle < 0 || tileStyle > 3)
        return;
    const int w = image.width, h = image.height;
    const float u = (float) juce::jmax(w, h) / 1024.0f;
    // The longer side is measured against 1024, so tiles keep their share of the picture at any
    // size. With a longer side of 1024 and tileSize 0.2, s is 35 + 20 = 55.
    const int s = (int) std::ceil((settings.tileSize * 175.0f + 20.0f) * u);
    const int gut = (int) std::ceil(settings.gutterSize * 12.0f * u);

    // Per style: first y, row pitch, odd-row first x, column pitch, tile size,
    // and the reach of a row past the right edge.
    double firstY = 0.0, rowPitch = s, oddX = 0.0, columnPitch = s, reach = s;
    SxStrokePoint size((float) (s - 2 * gut), (float) (s - 2 * gut));
    switch (tileStyle)
    {
        case 0:
            firstY = -0.875 * s;
            rowPitch = 0.875 * s;
            oddX = -0.5 * s;
            columnPitch = s - 1;
            break;
        case 1:
            firstY = -0.75 * s;
            rowPitch = 0.75 * s;
            oddX = -0.5 * s;
            break;
        case 2:
            break;
        default:
        {
            const double bigS = 1.5 * s, t = 0.578 * bigS;
            firstY = -0.5 * t;
            rowPitch = 0.5 * t;
            oddX = -0.5 * bigS;
            columnPitch = bigS;
            reach = bigS;
            size = SxStrokePoint((float) (bigS - 2 * gut), (float) (t - 2 * gut));
            break;
        }
    }
    int counter = 0;
    int row = 0;
    // y and x are tile centres, truncated at each step. For cubes with s = 55 the rows fall at
    // -48, 0, 48 and 96, and odd rows start at x = -27. Starting outside the picture and running
    // one pitch past it fills the edges.
    for (int y = (int) firstY; (double) h + rowPitch > (double) y; y = (int) ((double) y + rowPitch), ++row)
    {
        for (int x = row % 2 == 0 ? 0 : (int) oddX; (double) w + reach > (double) x;
             x = (int) ((double) x + columnPitch))
        {
            addTileTo(tiles, settings, counter, SxStrokePoint((float) x, (float) y), image, size);
            // addTileTo also advances the counter, by the number of random values it used.
            ++counter;
        }
    }
}

void Blokkert::render(LayerRenderContext* context)
{
    renderFlat(context, [](const RenderFrame& frame) { return cubeMasks(frame.settings.tileStyle); });
}
