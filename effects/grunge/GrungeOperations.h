#pragma once

#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"
#include "core/SxSmartPtr.h"

#include <juce_core/juce_core.h>

#include <cstdint>

// Image steps and texture handling shared by the grunge styles. Colours are
// packed A + 256 R + 65536 G + 16777216 B.

// trunc(v) held inside lo..hi; lo for a value that is not a number. Settings
// come from stored presets, so they may lie far outside their ranges.
inline int clampedTrunc(float v, int lo, int hi)
{
    if (!(v > (float) lo))
        return lo;
    return v >= (float) hi ? hi : (int) v;
}

// Resource groups of the family.
namespace GrungeGroups
{
inline const char* const overlays = "Grimewell_Overlays";
inline const char* const borders = "Grimewell_Borders";
inline const char* const backgrounds = "Grimewell_Backgrounds";
inline const char* const overlayThumbnails = "Grimewell_Thumbnail_Overlays";
inline const char* const borderThumbnails = "Grimewell_Thumbnail_Borders";
inline const char* const backgroundThumbnails = "Grimewell_Thumbnail_Backgrounds";
}

// Fetches a texture into an empty slot by entry name: an empty name becomes
// the group's first entry; a name the group cannot give is replaced by the
// first entry, which is loaded instead and kept in the name. An empty group
// leaves the name and the slot alone. True when the slot holds a texture.
bool fetchGrungeTexture(juce::String& name, const juce::String& group, SxRef<SxImageAlphaByte>& slot);
bool fetchGrungeTexture(juce::String& name, const juce::String& group, SxRef<SxImageRgbaBytes>& slot);

// The group's entry at index, or an empty name when the index lies outside it.
juce::String grungeEntryAt(const juce::String& group, int index);

// An entry name read from a stored setting, reduced to its file name without
// folder and extension.
juce::String bareTextureName(const juce::String& storedName);

// The whole texture stretched over the whole mask or image (bilinear).
void stretchTextureOver(SxImageAlphaByte& mask, const SxImageAlphaByte& texture);
void stretchTextureOver(SxImageRgbaBytes& image, const SxImageRgbaBytes& texture);

// The noisy shadow mask of the black threshold: with g the grey (R + G + B) / 3
// of each pixel and T = trunc(threshold x 100), v = 1 - g / T limited to 0..1
// (0 where the quotient is not finite) and the byte trunc((1 - (1 - v)^2) x 255
// + (r - 0.5) x 3) limited to 0..255, one randomFloat draw r per pixel in row
// order. The mask takes the image's size.
void buildGrungeShadowMask(SxImageAlphaByte& mask, const SxImageRgbaBytes& image, float threshold);

// Pulls every pixel towards the grey of the hard-light blend of its colour over
// its own grey: each channel becomes trunc(o w + v (1 - w)); alpha is kept.
void washTowardsHardLightGrey(SxImageRgbaBytes& image, float weight);

// Lays the edge colour where the edge texture (image-sized) is dark: with
// k = clamp(trunc((1 - strength) x 255 + e x strength), 0, 255) the pixel's own
// colour is laid with coverage k over the edge colour.
void compositeEdgeTexture(SxImageRgbaBytes& image, const SxImageAlphaByte& edge, uint32_t edgeColour, float strength);

// softLightColorThroughMask of the image over itself through an image-sized
// mask (same bytes), from a table of its results over every value and mask
// value, on row bands.
void softLightColourInBands(SxImageRgbaBytes& image, const SxImageAlphaByte& mask, uint32_t colour);

// The wear of a worn style: every byte becomes 255 - trunc(m x (1 - (1 - strength))),
// limited to 0..255, so a light texel at full strength wears the picture away.
void invertWearMask(SxImageAlphaByte& mask, float strength);

// Two-colour map: black up to the dark colour over the dark half of the grey
// scale, the light colour up to white over the light half, mixed with each
// pixel by strength. The colours' alpha bytes are not used; alpha is kept.
void popTwoColorMap(SxImageRgbaBytes& image, uint32_t darkColour, uint32_t lightColour, float strength);
