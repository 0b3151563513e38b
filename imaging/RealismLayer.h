#pragma once

#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"
#include "core/SxStrokePoint.h"

#include <cstdint>
#include <vector>

// The realism layer: the image repainted as flat-coloured four-sided tiles
// whose corners snap to the strongest edge pixel near each grid point; a tile
// across one clear edge is cut along it into two halves with their own colours.

// What one paintRealismStrokes call shares with its tile functions: the
// settings, the gradient maps (x and y with 128 for no change, magnitude) and
// the draw counter. Every call starts its own counter at 0, so a render and a
// re-render of the same image give the same tiles.
struct RealismTileParams
{
    float tileScale = 1.0f;
    const uint8_t* xGradient = nullptr;
    const uint8_t* yGradient = nullptr;
    const uint8_t* magnitude = nullptr;

    float cellSize = 4.0f;
    float windowFraction = 0.0f;
    float gap = 0.0f;
    bool blackTiles = false;
    int32_t drawCounter = 0;

    // Advances the counter and draws positionRandomFloat(counter, 0).
    float draw();
};

// Repaints the image in place. A cell size below 5 counts as 4; gap leaves
// grout between tiles (each tile scaled about its centre by 1 - gap / cell, at
// least 0.5); windowFraction narrows the anchor search window; blackTiles
// paints the tiles opaque black. The mask, when given, is cleared and then
// marks the painted tiles with 255.
void paintRealismStrokes(SxImageRgbaBytes& image, SxImageAlphaByte* mask, int cellSize, int gap,
                         float windowFraction, bool blackTiles);

// Separable 7-tap gaussian derivative (axis 0: d/dx, axis 1: d/dy) of every
// byte of src into dst (src's size), in integers; 128 means no change.
void gaussianGradientImage(const SxImageRgbaBytes& src, SxImageRgbaBytes& dst, int axis, int width, int height,
                           float sigma);

// One tile: statistics of its strong edge pixels, then one fill or two halves.
// colour is the shared tile colour, rewritten by the colour averages.
void paintRealismTile(std::vector<SxStrokePoint>& polygon, bool mayCut, SxImageRgbaBytes& image,
                      SxImageAlphaByte* mask, uint32_t& colour, int width, int height, RealismTileParams& params);

// One Sutherland-Hodgman stage: appends to out the part of in on the side
// where dirX (y - pointY) - dirY (x - pointX) >= 0, at most 12 vertices.
void clipPolygonToHalfPlane(const std::vector<SxStrokePoint>& in, std::vector<SxStrokePoint>& out, float dirX,
                            float dirY, float pointX, float pointY);

// Mean of each byte over the covered pixels inside the image, plus offset;
// colour is kept when no pixel is covered.
void averagePolygonColor(const std::vector<SxStrokePoint>& polygon, const SxImageRgbaBytes& image, uint32_t& colour,
                         int width, int height, float offset);

// Fills the covered pixels with the colour (opaque black with black tiles) and
// the polygon into the mask with 255.
void fillRealismPolygon(const std::vector<SxStrokePoint>& polygon, SxImageRgbaBytes& image, SxImageAlphaByte* mask,
                        uint32_t colour, int width, int height, const RealismTileParams& params);
