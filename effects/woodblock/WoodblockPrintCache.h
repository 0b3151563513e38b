#pragma once

#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"
#include "core/SxSmartPtr.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

// What a woodblock preview keeps between renders of the same photo: the
// prepared photo, the colour areas of one palette, the smoothed outline of
// one set of outline settings, and the paper and edge fitted to its size. Each entry is a pure function of its key and
// of the photo, so a hit gives the bytes a fresh computation would. Used by
// the render thread only.
class WoodblockPrintCache
{
public:
    struct OutlineKey
    {
        int blackStyle = 0;
        float lineWidth = 0.0f, smoothing = 0.0f, threadLineWidth = 0.0f, scale = 0.0f;
        bool fullResolution = false, twoThreads = false;

        bool operator==(const OutlineKey& other) const;
    };

    // The prepared photo made from the same bytes as source, else null; a
    // photo of other bytes empties the cache.
    const SxImageRgbaBytes* preparedFor(const SxImageRgbaBytes& source);
    void keepPrepared(const SxImageRgbaBytes& source, const SxImageRgbaBytes& prepared);

    // The photo mapped onto the palette (as given, before sorting) and
    // median-filtered with the radius; null when not kept.
    const SxImageRgbaBytes* colourAreasFor(const std::vector<uint32_t>& palette, int radius) const;
    void keepColourAreas(const std::vector<uint32_t>& palette, int radius, const SxImageRgbaBytes& areas);

    const SxImageAlphaByte* outlineFor(const OutlineKey& key) const;
    void keepOutline(const OutlineKey& key, const SxImageAlphaByte& outline);

    // The named paper drawn over a width x height picture, and the named edge
    // resampled to it with the type; null when not kept.
    const SxImageRgbaBytes* paperFitFor(const juce::String& name, int width, int height) const;
    void keepPaperFit(const juce::String& name, const SxImageRgbaBytes& fit);
    const SxImageAlphaByte* edgeFitFor(const juce::String& name, int width, int height, int type) const;
    void keepEdgeFit(const juce::String& name, int type, const SxImageAlphaByte& fit);

    void clear();

private:
    SxRef<SxImageRgbaBytes> source, prepared, colourAreas;
    std::vector<uint32_t> areasPalette;
    int areasRadius = -1;
    SxRef<SxImageAlphaByte> outline;
    OutlineKey outlineKey;
    juce::String paperName, edgeName;
    int edgeType = 0;
    SxRef<SxImageRgbaBytes> paperFit;
    SxRef<SxImageAlphaByte> edgeFit;
};
