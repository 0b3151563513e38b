#pragma once

#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"

#include <juce_core/juce_core.h>

class ArchiveTextureCache;

// Fixed recipes that painterly styles run as one step of their render.
//
// The three texture-relief passes seed the toolkit generator with the seed and
// draw two texture numbers a, b in 1..4 (b drawn again once when equal) and a
// weight w in 0..255; the textures "<prefix><a>" and "<prefix><b>" of the group
// are fitted to the image, inverted and mixed as (t1 (256 - w) + t2 w + 127) >> 8,
// and the image is lit from azimuth -45 and elevation 55 with the mix as its
// height map. When only one texture loads it is used alone; when none does
// the oil and realism passes leave the image unchanged. Given a texture cache,
// the passes take the decoded textures from it.

// The two entries "<prefix><a>", "<prefix><b>" a pass seeded with the seed
// loads, for decoding them ahead; the calling thread's toolkit generator is
// left where it was.
juce::StringArray texturePassEntries(int seed, const juce::String& prefix);

// Oil: textures prefix1..prefix4, the top-left min(1, textureScale) part of
// each stretched over the image; depth 45 strength + 10, no specular.
void paintOilTexturePass(SxImageRgbaBytes& image, int seed, const juce::String& group, const juce::String& prefix,
                         float strength, float textureScale, ArchiveTextureCache* textures = nullptr);

// Gouache: the inverted grey of the image, sharpened, mixed with Gouche1..4
// (keepShading keeps more of the shading); depth (45 strength + 15) x
// depthScale, specular 0.35.
void paintGoucheTexturePass(SxImageRgbaBytes& image, int seed, const juce::String& group, bool keepShading,
                            float strength, float depthScale, float textureScale,
                            ArchiveTextureCache* textures = nullptr);

// Realism: Realism-1..4 resized to the image; depth 50 strength depthScale,
// specular 0.35.
void paintRealismTexturePass(SxImageRgbaBytes& image, int seed, const juce::String& group, float strength,
                             float depthScale, ArchiveTextureCache* textures = nullptr);

// Line mask of the outline pass: the source divided by its blur, inverted,
// brightness 0.4 and contrast 0.985, blurred when blurRadius > 0, and scaled
// by the modulator when one is given. spare1 and spare2 have no effect.
void buildLineMask(const SxImageAlphaByte& source, SxImageAlphaByte& destination, const SxImageAlphaByte* modulator,
                   float radius, float spare1, float spare2, float blurRadius, float level);

// The wash pass's working size for an image of width x height (width > 0,
// height > 0): scale k = trunc(u + 1) / width with u the fit of g =
// (fixedWorkingSize ? 1500 : width) to the longer side.
void watercolorWorkingSize(int width, int height, bool fixedWorkingSize, int& workingWidth, int& workingHeight);

// The watercolour wash: at a working size whose longer side is about
// (fixedWorkingSize ? 1500 : width) + 1, the picture flattened onto grey,
// oil-paint filtered with the brush (radius (10 (1 - c) + 9) x the working
// scale), and copied back over the image. outMask receives a new outline mask
// of the image's size (gain 0.45 b + 0.1, median amount 0.9 (1 - a) + 0.1,
// scattered by (1 - c) d); the caller owns it. An empty image is left alone
// and gets an empty mask.
void paintWatercolorPass(SxImageRgbaBytes& image, SxImageAlphaByte*& outMask, const SxImageAlphaByte* brush,
                         bool fixedWorkingSize, float a, float b, float c, float d);
