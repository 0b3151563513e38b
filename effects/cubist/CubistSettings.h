#pragma once

#include <cstdint>

// The settings shared by the cubist styles; their keys, defaults, ranges and
// random rules are in Blokkia_Plane::settingsTable(). The paper entry and the
// custom paper's path are kept beside the table (Blokkia_Plane).
struct CubistSettings
{
    int seed = 0;
    float imageVariation = 0.5f;
    float imageShift = 0.5f;
    float tileRotation = 0.25f;
    float tileSize = 0.2f;
    float gutterSize = 0.0f;
    int aspectStyle = 0;
    int tileStyle = 0;
    float dropShadowStrength = 0.5f;
    float dropShadowHeight = 0.5f;
    float gradientStrength = 0.0f;
    uint32_t sepiaColor = 0;
    float sepiaStrength = 0.15f;
    int colorStyle = 1;
    uint32_t color1 = 0, color2 = 0, color3 = 0, color4 = 0, color5 = 0;
    uint32_t paperTintColor = 0;
    float paperTintStrength = 0.0f;
    int paperStyle = 0;
};

// The tile border of the photo-grid style (PhotoGrid::borderTable()).
struct PhotoGridBorder
{
    float borderSize = 0.25f;
    uint32_t borderColor = 0;
};
