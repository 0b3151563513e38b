// The darkroom grains of "Glowchrome_Grains" and their thumbnails, stretched
// over the whole picture by the near-infrared styles. Infrared film is fast
// and grainy: the ten grains run from a fine modern emulsion to the coarse,
// clumped grain of a pushed infrared negative, some with the soft halo of its
// missing anti-halation layer, uneven development or dust.

#include "FilmGrain.h"

using namespace filmgrain;

namespace
{
constexpr int kGrainWidth = 1536;
constexpr int kGrainHeight = 1024;

// clang-format off
const GrainLook kLooks[] = {
    { 1, 1, 0, 0.0f,  0, 0.0f,   0, 0.0f, 18.0f, 0.1f,  0 },  // fine infrared emulsion
    { 1, 2, 3, 0.4f,  0, 0.0f,   0, 0.0f, 28.0f, 0.3f,  0 },  // classic infrared grain
    { 2, 2, 0, 0.0f,  0, 0.0f,   0, 0.0f, 22.0f, 0.15f, 0 },  // soft halo grain
    { 2, 2, 5, 0.5f,  0, 0.0f,   0, 0.0f, 34.0f, 0.35f, 0 },  // coarse high-speed infrared
    { 1, 1, 3, 0.35f, 28, 0.45f, 0, 0.0f, 30.0f, 0.25f, 0 },  // grain gathering in patches
    { 1, 1, 2, 0.3f,  0, 0.0f,  70, 7.0f, 24.0f, 0.2f,  0 },  // mottled development
    { 3, 3, 6, 0.55f, 0, 0.0f,   0, 0.0f, 38.0f, 0.35f, 0 },  // very coarse clumps
    { 1, 1, 3, 0.3f,  0, 0.0f,   0, 0.0f, 22.0f, 0.2f, 70 },  // old negative with dust
    { 1, 2, 4, 0.45f, 22, 0.35f, 90, 5.0f, 40.0f, 0.4f, 25 },  // pushed infrared print
    { 0, 0, 2, 0.3f,  0, 0.0f,   0, 0.0f, 16.0f, 0.05f, 0 },  // sharp crystals
};
// clang-format on

const bool registered = registerGrains("Glowchrome_Grains", "Glowchrome_Thumbnail_Grains", kLooks,
                                       (int) (sizeof(kLooks) / sizeof(kLooks[0])), 0x61C4u, kGrainWidth, kGrainHeight);
}
