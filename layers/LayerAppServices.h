#pragma once

#include "core/SxServiceSlot.h"

class SelectSourceDelegate;
class SxImageAlphaByte;
class SxImageRgbaBytes;

namespace juce
{
class Component;
}

// The application-frame services the layer model calls. The main component
// registers its implementation at start-up; until then (and in tests) the
// default answers: a limit of 10 layers, no region render. The document tools
// are reached through SxToolServices.
class LayerAppServices
{
public:
    virtual ~LayerAppServices() = default;

    // The layer limit; -1 means no limit.
    virtual int getMaxLayers() const { return 10; }

    // Renders the stack for the inclusive rectangle at once on the calling
    // thread and shows the result, unless a preview render thread is running.
    virtual void renderPreviewRegion(const float* rect, bool flag) {}

    // The working image (the photograph the stack renders from), or null when
    // none is open.
    virtual SxImageRgbaBytes* getWorkingImage() const { return nullptr; }

    // The mask that came with a plug-in host's image, held while the host's
    // image is open; null otherwise.
    virtual SxImageAlphaByte* getHostImageMask() const { return nullptr; }

    // Lets a running preview render end before a control change drops caches
    // the render uses (message thread). Nothing by default.
    virtual void waitForPreviewRender() {}

    // Whether the application runs for a host of that kind (GenericAppComponent::isHostedBy);
    // false without a main component.
    virtual bool isHostedBy(int kind) const { return false; }

    // Whether a preview or full-size render is running.
    virtual bool isRendering() const { return false; }

    // Records the layer stack for undo and refreshes (message thread).
    virtual void layerStackChanged() {}

    // Whether a layer's tools are switched off when its controls are released.
    virtual bool releasesToolsWithControls() const { return false; }

    // The next preview render shows no loading message.
    virtual void suppressNextLoadingMessage() {}

    // Opens the source-image wizard for delegate (not owned by the wizard)
    // with container's width and no initial image. Nothing without the
    // application.
    virtual void openSourceWizard(SelectSourceDelegate* delegate, juce::Component* container) {}

    // The registered services, or the default ones. Never null.
    static LayerAppServices& get() { return SxServiceSlot<LayerAppServices>::get(); }

    // Registers services (null restores the default). The caller keeps ownership.
    static void setInstance(LayerAppServices* services) { SxServiceSlot<LayerAppServices>::set(services); }
};
