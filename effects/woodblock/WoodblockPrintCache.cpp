/*
 * Keeps one entry of each kind, and a later keep replaces it. Colour areas and outline are looked
 * up by their settings alone, so a render calls preparedFor first: a photo of other bytes clears
 * whatever was derived from the old one. After a miss, keepPrepared has to run before the areas or
 * the outline can be kept. Images are stored as copies, and the pointers handed out belong to the
 * cache, valid until that entry is replaced or cleared.
 */
#include "effects/woodblock/WoodblockPrintCache.h"

#include "effects/shared/SameImageBytes.h"

bool WoodblockPrintCache::OutlineKey::operator==(const OutlineKey& other) const
{
    return blackStyle == other.blackStyle && lineWidth == other.lineWidth && smoothing == other.smoothing
        && threadLineWidth == other.threadLineWidth && scale == other.scale
        && fullResolution == other.fullResolution && twoThreads == other.twoThreads;
}

const SxImageRgbaBytes* WoodblockPrintCache::preparedFor(const SxImageRgbaBytes& photo)
{
    if (source.get() != nullptr && prepared.get() != nullptr && sameImageBytes(*source, photo))
        return prepared.get();
    // The other lookups cannot tell photos apart, so their entries must go here as well.
    clear();
    return nullptr;
}

void WoodblockPrintCache::keepPrepared(const SxImageRgbaBytes& photo, const SxImageRgbaBytes& preparedPhoto)
{
    // This drops the paper and edge fits too, so fits kept before this call are lost.
    clear();
    source.reset(photo.clone());
    prepared.reset(preparedPhoto.clone());
}

const SxImageRgbaBytes* WoodblockPrintCache::colourAreasFor(const std::vector<uint32_t>& palette, int radius) const
{
    return colourAreas.get() != nullptr && radius == areasRadius && palette == areasPalette ? colourAreas.get()
                                                                                             : nullptr;
}

void WoodblockPrintCache::keepColourAreas(const std::vector<uint32_t>& palette, int radius,
                                          const SxImageRgbaBytes& areas)
{
    // Without a prepared photo the areas would be tied to no photo, and a later lookup could take
    // them for another one's.
    if (prepared.get() == nullptr)
        return;
    areasPalette = palette;
    areasRadius = radius;
    colourAreas.reset(areas.clone());
}

const SxImageAlphaByte* WoodblockPrintCache::outlineFor(const OutlineKey& key) const
{
    return outline.get() != nullptr && key == outlineKey ? outline.get() : nullptr;
}

void WoodblockPrintCache::keepOutline(const OutlineKey& key, const SxImageAlphaByte& smoothed)
{
    if (prepared.get() == nullptr)
        return;
    outlineKey = key;
    outline.reset(new SxImageAlphaByte(smoothed));
}

const SxImageRgbaBytes* WoodblockPrintCache::paperFitFor(const juce::String& name, int width, int height) const
{
    const SxImageRgbaBytes* fit = paperFit.get();
    return fit != nullptr && name == paperName && fit->width == width && fit->height == height ? fit : nullptr;
}

void WoodblockPrintCache::keepPaperFit(const juce::String& name, const SxImageRgbaBytes& fit)
{
    paperName = name;
    paperFit.reset(fit.clone());
}

const SxImageAlphaByte* WoodblockPrintCache::edgeFitFor(const juce::String& name, int width, int height,
                                                        int type) const
{
    const SxImageAlphaByte* fit = edgeFit.get();
    // The type counts as part of the key, since the same edge resampled another way has other
    // bytes at the same size.
    return fit != nullptr && name == edgeName && type == edgeType && fit->width == width && fit->height == height
             ? fit
             : nullptr;
}

void WoodblockPrintCache::keepEdgeFit(const juce::String& name, int type, const SxImageAlphaByte& fit)
{
    edgeName = name;
    edgeType = type;
    edgeFit.reset(new SxImageAlphaByte(fit));
}

void WoodblockPrintCache::clear()
{
    paperFit.reset();
    edgeFit.reset();
    source.reset();
    prepared.reset();
    colourAreas.reset();
    // The outline key and the names may stay behind, because their lookups test the image pointer
    // first.
    areasPalette.clear();
    areasRadius = -1;
    outline.reset();
}
