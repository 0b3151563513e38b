#pragma once

#include "layers/LayerCallback.h"
#include "layers/LayerManagerCallback.h"

#include <memory>

class Layer;
class LayerManager;
class SxImageRgbaBytes;

// One effect style over one photograph, set up the way the application's
// single-effect document is (the photograph as the bottom layer, the style
// above it) but outside the application: for the factory-preset build and the
// style tests. While the session lives it is the style's owner, answering the
// photograph as working and source image; the style and the photograph stay
// the caller's and must outlive the session.
class StyleRenderSession : public LayerCallback, public LayerManagerCallback
{
public:
    struct Options
    {
        // Marks the render as a preset thumbnail (LayerRenderContext::presetPreview).
        bool presetPreview = false;
        // Renders as the full-size render for saving does.
        bool fullResolution = false;
    };

    // Becomes the style's owner, puts it above the photograph in a stack of
    // its own and releases its render caches for the photograph, as opening a
    // photograph does in the application.
    StyleRenderSession(Layer& style, SxImageRgbaBytes& photo);
    // Takes the style out of the stack and gives it back to its previous owner
    // and layer manager.
    ~StyleRenderSession() override;

    // The style's result over the photograph (a new image owned by the
    // caller), or null when the stack produced nothing.
    SxImageRgbaBytes* render(const Options& options);

    SxImageRgbaBytes* getWorkingImage() override { return &photo; }
    SxImageRgbaBytes* getSourceImage() override { return &photo; }
    void startPreviewRender(bool, const float*) override {}
    float layerManagerRenderScale() override;

private:
    Layer& style;
    SxImageRgbaBytes& photo;
    LayerCallback* previousOwner;
    LayerManager* previousManager;
    std::unique_ptr<LayerManager> manager;
};
