#pragma once

#include <cstdint>

// The settings of the cartoon family. Their keys, defaults, ranges, random
// rules and slider rows are in the styles' tables (Vectorize::settingsTable,
// VevUror::ownSettingsTable, GreyStepped::ownSettingsTable).
struct VectorizeSettings
{
    float colorSmoothing = 0.0f;
    float outlineWidth = 0.0f;
    float outlineDetail = 0.0f;
    float outlineStrength = 0.0f;
    // Bytes A, R, G, B (alpha in the lowest byte).
    uint32_t outlineColor = 0;
    // 0 the colour, 1 a transparent version of it, 2 the source's colours.
    int outlineMode = 1;
    float saturation = 0.0f;
    // 0 "Smooth", 1 "Cartoon".
    int outlineStyle = 0;
};

// VevUror's own settings.
struct VevUrorSettings
{
    // Saved, loaded and drawn at random; not used by the render.
    float edgeSmoothing = 0.0f;
    // Bytes A, R, G, B each, dark to light.
    uint32_t color1 = 0, color2 = 0, color3 = 0, color4 = 0, color5 = 0;
    float brightness = 0.0f;
};

// GreyStepped's own settings.
struct GreySteppedSettings
{
    // Bytes A, R, G, B (alpha in the lowest byte).
    uint32_t monoColor = 0;
    // Saved, loaded and drawn at random; not used by the render.
    float numberShades = 0.4f;
    float threshold = 0.25f;
};
