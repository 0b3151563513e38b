#pragma once

#include "core/SxImageAlphaByte.h"
#include "core/SxSmartPtr.h"

#include <mutex>

struct LayerRenderContext;

// The brush state of one brush-capable effect family, shared by every object
// of every style of the family. One exists per family from program start to
// program end (EffectBrushState::of). The message thread writes it; renders
// read the mask only through copyForRender.
struct EffectBrushState
{
    enum class Family
    {
        hdr,
        rain,
        snow,
        softGlow,
        cartoon
    };

    // The family's process-wide state.
    static EffectBrushState& of(Family family);

    ~EffectBrushState();

    // One byte a pixel of the picture being edited: 0 shows the effect, 255
    // removes it fully. Null until the first replaceMask.
    SxRef<SxImageAlphaByte> brushMask;
    // Diameter in mask pixels.
    float brushSize = 40.0f;
    // Opacity 0.25 .. 1.
    float brushStrength = 0.5f;
    // Which brush tool was current when the panel was last taken down.
    bool brushOnWasActive = true;
    bool brushOffWasActive = false;

    // A new mask of the size, all 0 (none for an empty size).
    void replaceMask(int width, int height);
    // Resamples an existing mask to the size (bilinear).
    void resizeMask(int width, int height);
    // Sets every byte to 0; false when there is no mask with pixels.
    bool clearMask();
    // A mask of the brush mask's size that holds its rows of the context's
    // dirty rectangle (all rows for the empty rectangle), or null without a
    // mask. Owned by the caller.
    SxImageAlphaByte* copyForRender(const LayerRenderContext* context) const;

private:
    // Held while the mask is replaced, resized, cleared or copied for a
    // render (the brush tools write its bytes on the message thread).
    mutable std::mutex maskLock;
};
