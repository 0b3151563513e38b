/*
 * Stacks a photograph and one style in a private layer manager and renders the two flattened. The
 * constructor notes the style's owner and manager before taking their place, and the destructor
 * puts both back. Between the two, render() can be called repeatedly, each time with its own
 * options.
 */
#include "StyleRenderSession.h"

#include "core/SxImageRgbaBytes.h"
#include "layers/Layer.h"
#include "layers/LayerManager.h"

namespace
{
// The bottom layer: its image is the photograph.
class PhotoLayer : public Layer
{
public:
    explicit PhotoLayer(SxImageRgbaBytes& image) : photo(image) {}
    juce::String getStyleName() const override { return "Photo"; }
    SxImageRgbaBytes* getRenderedImage(LayerRenderContext*) override { return &photo; }

private:
    SxImageRgbaBytes& photo;
};
}

StyleRenderSession::StyleRenderSession(Layer& layer, SxImageRgbaBytes& image)
    : style(layer),
      photo(image),
      previousOwner(layer.ownerCallback),
      previousManager(layer.layerManager),
      manager(std::make_unique<LayerManager>())
{
    manager->callback = this;
    manager->appendLayer(new PhotoLayer(photo));
    manager->appendLayer(&style);
    setOwnerComponentRecursive(&style, this);
    style.releaseRenderCaches(&photo, false);
}

StyleRenderSession::~StyleRenderSession()
{
    // The style belongs to the caller, so it leaves the stack before the manager is destroyed.
    manager->detachLayer(&style);
    setOwnerComponentRecursive(&style, previousOwner);
    setLayerManagerRecursive(&style, previousManager);
}

float StyleRenderSession::layerManagerRenderScale()
{
    // The longer side against 1024 pixels: a 2048 x 1536 photograph gives 2.0.
    return (float) juce::jmax(photo.width, photo.height) / 1024.0f;
}

SxImageRgbaBytes* StyleRenderSession::render(const Options& options)
{
    manager->fullSizeRender = options.fullResolution;
    style.setNeedsRender(true);

    LayerRenderContext context;
    context.scale = layerManagerRenderScale();
    context.fullResolution = options.fullResolution;
    context.presetPreview = options.presetPreview;
    manager->setPendingRenderContext(context);

    SxImageRgbaBytes* result = manager->renderLayersFlattened(nullptr, false, false);
    // A copy, so the result stays valid after the session and its stack are gone.
    return result != nullptr ? result->clone() : nullptr;
}
