#pragma once

#include "layers/sprites/SpriteSheet.h"

#include <cstdint>
#include <vector>

// The sheets a sprite renderer draws from, in list order; the sheets stay with
// whoever made them. While a render runs the list holds one GL texture per
// sheet (made with the shared context current).
class SpriteSheetList : public std::vector<SpriteSheet*>
{
public:
    SpriteSheetList() = default;
    // Shares the sheets and the equalized flag; the copy starts without textures.
    SpriteSheetList(const SpriteSheetList& other);
    SpriteSheetList& operator=(const SpriteSheetList&) = delete;
    // Frees the list's own storage; deletes no sheet and no texture.
    virtual ~SpriteSheetList();

    // Resamples every atlas (bilinear) to the largest atlas width and height of
    // the list and scales the pictures' bounds with it.
    void equalizeAtlasSizes();
    // create: deletes the list's textures and makes one per sheet from its atlas on
    // unit 4, recording it in the sheet; otherwise gives each sheet the texture an
    // earlier call made. Either way no texture counts as bound afterwards.
    void prepareTextures(bool create);
    void releaseTextures();
    // Binds sheet i's texture on unit 4 unless it is the one bound.
    void bindSheetTexture(int index);

    bool equalized = false;
    std::vector<uint32_t> textureIds;
    int boundIndex = -1;
};
