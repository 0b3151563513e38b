#pragma once

#include <cstdint>

// Hue, lightness and saturation changes per hue sector (0 red, 1 yellow,
// 2 green, 3 cyan, 4 blue, 5 magenta) with a blend across sector borders.
// Hue shifts in degrees, lightness and saturation in percent.
struct HueSaturationParams
{
    double masterHue;
    double sectorHue[6];
    double masterLightness;
    double sectorLightness[6];
    double masterSaturation;
    double sectorSaturation[6];
    double sectorOverlap; // percent; the blend half-width is sectorOverlap / 100 x 21 hue steps

    // Built from the settings by buildHueSaturationTables (0..255 scales).
    int32_t hueTable[6][256];
    int32_t lightnessTable[6][256];
    int32_t saturationTable[6][256];
};
