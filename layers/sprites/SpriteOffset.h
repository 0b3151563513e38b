#pragma once

// A shift (and nominal scale) applied to sprites; only x and y are ever read.
struct SpriteOffset
{
    float x = 0.0f;
    float y = 0.0f;
    float scale = 1.0f;
    float extra1 = 0.0f;
    float extra2 = 0.0f;
    float extra3 = 0.0f;

    SpriteOffset() = default;
    SpriteOffset(float offsetX, float offsetY) : x(offsetX), y(offsetY) {}
};
