#pragma once

#include "layers/Layer.h"
#include "layers/gpu/GPUTileGrid.h"

// A layer whose heavy filter pass is split into a top and a bottom band that
// overlap, each filtered on its own thread, so the seam stays invisible.
class DualCoreEffect : public Layer
{
public:
    // Filters the top (bottom) band: the result goes into bandCopy; bandView
    // shows the same rows of the work image and is only read. Both bands run at
    // the same time, so a band filter reads the layer's state and writes only
    // its own band copy.
    virtual void renderTopHalf(LayerRenderContext* context, SxImageRgbaBytes* bandCopy, SxImageRgbaBytes* bandView) = 0;
    virtual void renderBottomHalf(LayerRenderContext* context, SxImageRgbaBytes* bandCopy, SxImageRgbaBytes* bandView) = 0;
    // Overlap in rows at scale 1.
    virtual float getBandOverlap();
    // The image that is split into bands: the output image.
    virtual SxImageRgbaBytes* getWorkImage();
    // Prepares the work image before the split.
    virtual void preRender(LayerRenderContext* context);
    // Runs on the calling thread while both bands are filtered: work that
    // neither reads the bands nor writes the work image (nothing by default).
    virtual void renderBesideBands(LayerRenderContext* context);

    // Layer::render, preRender, then the two bands on the threads
    // "DualCoreEffectTopThread" and "DualCoreEffectBottomThread" (with
    // renderBesideBands on the calling thread meanwhile), joined back into the
    // work image: rows [0, H/2) from the top band and [H/2, H) from the
    // bottom band. The overlap is limited to H/2 rows.
    void renderDualCore(LayerRenderContext* context);
};
