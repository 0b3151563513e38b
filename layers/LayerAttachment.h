#pragma once

namespace juce
{
class Component;
}
class Layer;
class SxImageRgbaBytes;
class SxPropertySet;
struct LayerRenderContext;
struct LayerSaveOptions;

// An object attached to a layer to share behaviour between styles. The layer
// owns it and calls each operation from its own operation of the same role.
class LayerAttachment
{
public:
    virtual ~LayerAttachment() = default;

    virtual void syncControls() {}
    virtual void controlChanged(juce::Component* control) {}
    virtual void buildToolPanel(Layer* layer, juce::Component* panel) {}
    virtual void loadParameters(const SxPropertySet& set, const LayerSaveOptions* options) {}
    virtual void saveParameters(SxPropertySet& set, const LayerSaveOptions* options) {}
    virtual void releaseRenderCaches(SxImageRgbaBytes* image, bool flag) {}
    virtual void releaseControls() {}
    virtual void beginFullResolution(SxImageRgbaBytes* image, SxImageRgbaBytes* settings) {}
    virtual void endFullResolution(SxImageRgbaBytes* image, SxImageRgbaBytes* settings) {}
    virtual void render(LayerRenderContext* context) {}
};
