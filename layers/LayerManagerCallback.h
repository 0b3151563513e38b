#pragma once

// The owner of a layer stack (the main component): starts preview renders and
// answers the render scale.
class LayerManagerCallback
{
public:
    virtual ~LayerManagerCallback() = default;

    // Starts the threaded preview render of the region (null = whole image),
    // one at a time: a request made while a render runs is dropped.
    virtual void startPreviewRender(bool showOverlay, const float* region) = 0;
    virtual void requestPreviewRender(bool showOverlay, const float* region) {}
    // 1.0 without an open image, else max(width, height) / 1024 of the source.
    virtual float layerManagerRenderScale() { return 1.0f; }
    virtual void layerSelectionChanged() {}
};
