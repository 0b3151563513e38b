// The darkroom grains of "Stormtone_Grains" and their thumbnails: grey film
// grain around mid grey (127 leaves a pixel alone), stretched over the whole
// picture by the black-and-white styles. The twelve grains run from a fine
// slow film to a coarse pushed one: silver clumps of one or two sizes, grain
// that gathers in patches, a faint mottle of uneven development, and the
// scattered dark and light specks of dust and pin-holes on old negatives.

#include "FilmGrain.h"

using namespace filmgrain;

namespace
{
constexpr int kGrainWidth = 1536;
constexpr int kGrainHeight = 1024;

// clang-format off
const GrainLook kLooks[] = {
    { 0, 0, 0, 0.0f,  0, 0.0f,   0, 0.0f, 16.0f, 0.0f,  0 },  // fine slow film
    { 1, 1, 0, 0.0f,  0, 0.0f,   0, 0.0f, 22.0f, 0.1f,  0 },  // soft fine grain
    { 1, 1, 3, 0.35f, 0, 0.0f,   0, 0.0f, 26.0f, 0.2f,  0 },  // medium speed
    { 1, 2, 4, 0.45f, 0, 0.0f,   0, 0.0f, 30.0f, 0.35f, 0 },  // classic high speed
    { 2, 2, 5, 0.5f,  0, 0.0f,   0, 0.0f, 36.0f, 0.3f,  0 },  // coarse pushed film
    { 1, 1, 0, 0.0f, 24, 0.5f,   0, 0.0f, 28.0f, 0.2f,  0 },  // grain in patches
    { 1, 1, 0, 0.0f,  0, 0.0f,   0, 0.0f, 14.0f, 0.0f,  0 },  // flat modern grain
    { 1, 1, 2, 0.4f,  0, 0.0f,  60, 6.0f, 24.0f, 0.25f, 0 },  // mottled development
    { 3, 3, 7, 0.5f,  0, 0.0f,   0, 0.0f, 34.0f, 0.3f,  0 },  // very coarse
    { 2, 2, 0, 0.0f,  0, 0.0f,   0, 0.0f, 20.0f, 0.1f,  0 },  // soft halo grain
    { 1, 1, 3, 0.3f,  0, 0.0f,   0, 0.0f, 20.0f, 0.2f, 90 },  // old negative with dust
    { 1, 1, 4, 0.5f, 24, 0.4f,  80, 5.0f, 42.0f, 0.4f, 30 },  // heavy grain of a pushed print
};
// clang-format on

constexpr int kGrainCount = (int) (sizeof(kLooks) / sizeof(kLooks[0]));

const bool registered = registerGrains("Stormtone_Grains", "Stormtone_Thumbnail_Grains", kLooks, kGrainCount, 0x51A7u,
                                       kGrainWidth, kGrainHeight);
}
