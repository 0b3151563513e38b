#pragma once

#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"
#include "core/SxSmartPtr.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class SpriteSheet;

// The textures of the ink-wash renders that no control changes: the "Fibers"
// texture that shapes the paint area (decoded once, and fitted to the last
// area size) and the brush atlas with its description. Owned by the layer and
// kept for its life; any render thread may ask (a lock guards the entries,
// and a stored image is only read). What could not be decoded is tried again
// on the next request.
class InkWashTextures
{
public:
    InkWashTextures();
    ~InkWashTextures();

    // Adds a job for each texture not decoded yet (for runIndependentJobs).
    void addDecodeJobs(std::vector<std::function<void()>>& jobs);

    // The fibres resized (bilinear) to width x height, or null when the
    // group has no "Fibers" entry.
    SxRef<SxImageAlphaByte> fibres(int width, int height);

    // A new sheet over a copy of the brush atlas (without sprites when the
    // atlas cannot be read); the caller owns it.
    std::unique_ptr<SpriteSheet> brushSheet();

    // Each decodes its texture when not decoded yet (any thread).
    void decodeFibres();
    void decodeAtlas();

private:

    std::mutex lock;
    SxRef<SxImageAlphaByte> decodedFibres, fittedFibres;
    SxRef<SxImageRgbaBytes> atlas;
    juce::String atlasDescription;

    JUCE_DECLARE_NON_COPYABLE(InkWashTextures)
};
