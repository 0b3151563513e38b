#pragma once

#include "core/SxImageCache.h"
#include "core/SxImageRgbaBytes.h"

// Name-keyed cache of scaled colour textures, the colour twin of SxGrayImageCache.
class SxColorImageCache : public SxImageCache<SxImageRgbaBytes>
{
};
