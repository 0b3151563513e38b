#pragma once

// Reshapes the profile of a soft edge band (morphMask). value is the band
// value in 0..1, x and y the pixel position; the answer is clamped to 0..1.
class SxBevelCallback
{
public:
    virtual ~SxBevelCallback() = default;
    virtual float bevelValue(float value, float x, float y, float scale) = 0;
};
