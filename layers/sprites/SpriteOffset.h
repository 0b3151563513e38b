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
    SpriteOffset(float offsetX, float offsetY, float offsetScale = 1.0f, float value1 = 0.0f, float value2 = 0.0f,
                 float value3 = 0.0f)
        : x(offsetX), y(offsetY), scale(offsetScale), extra1(value1), extra2(value2), extra3(value3)
    {
    }
};
