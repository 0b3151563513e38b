#pragma once

#include "imaging/SxBevelCallback.h"

// Straight soft bevel: rises linearly over the first fifth of the band, then flat.
class SxBevelStraightSoft : public SxBevelCallback
{
public:
    ~SxBevelStraightSoft() override {}
    float bevelValue(float value, float x, float y, float scale) override;
};
