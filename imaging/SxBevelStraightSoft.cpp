/*
 * Computes the ramp from the band value alone, so 0.1 gives 0.5.
 */
#include "imaging/SxBevelStraightSoft.h"

float SxBevelStraightSoft::bevelValue(float value, float, float, float)
{
    if (value < 0.2f)
        return value / 0.2f;
    return 1.0f;
}
