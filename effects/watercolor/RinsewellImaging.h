#pragma once

#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"

#include <juce_core/juce_core.h>

#include <cstdint>

// Image steps of the watercolour styles.

// The built-in stroke shape of that name as a new mask of (R + G + B) / 3, or
// null for any name but "Octagon" (the only shape). The caller owns the mask.
SxImageAlphaByte* loadShapeImage(const juce::String& name);

// Duotone of every pixel (alpha untouched): brightness b = (R + G + B) / 765
// places it on a ramp from black through a colour to white, once for each
// colour, and the two results are mixed by w = (0.125 R + 0.125 G + 0.75 B) / 255
// (main x (1 - w) + secondary x w). Colours are packed pixels; their alpha
// takes no part.
void applyTwoToneRamp(SxImageRgbaBytes& image, uint32_t mainColour, uint32_t secondaryColour);

// The bloom step: every pixel's HSL lightness l becomes
// trunc((m - 128) x strength x 0.35 + l), clamped to 0..255, where m is the
// mask byte at that position, read as 255 - byte in style 0 ("Normal") and as
// the byte in style 1 ("Inverse"). Alpha is unchanged. Nothing happens when
// the mask is not the image's size.
void applyBloomLightness(SxImageRgbaBytes& image, const SxImageAlphaByte& mask, float strength, int style);
