/*
 * Softens or sharpens an image according to the sign of one value, overwriting the scratch image
 * on the way.
 */
#include "effects/shared/SoftenOrSharpen.h"

#include "imaging/Blurs.h"

void softenOrSharpen(SxImageRgbaBytes& image, SxImageRgbaBytes& scratch, float value, float scale, float softenWeight,
                     float sharpenWeight)
{
    if (value < 0.0f)
    {
        blurRgba(image, scratch, 18.0f * scale);
        // value is negative here, so the minus makes the weight positive: softenWeight 0.6 and
        // value -0.5 mix in 0.3.
        image.mixWith(scratch, nullptr, -softenWeight * value);
    }
    else if (value > 0.0f)
    {
        scratch.copyPixelsFrom(image);
        gaussianBlurRgba(image, scratch, (double) (4.0f * scale), (double) (sharpenWeight * value));
    }
}
