#pragma once

#include "ui/ThreadedActivityWindow.h"

class GenericAppComponent;
class LayerManager;

// The full-size render under the modal activity window: renders the whole
// stack at full resolution into the owner's full-size result, leaves full
// resolution, and (with rerenderPreview) renders the preview again at working
// resolution. A render that fails leaves its image null and sets failed.
class RenderHiResActivityThread : public ThreadedActivityWindow
{
public:
    RenderHiResActivityThread(const juce::String& message, int stopTimeoutMs, GenericAppComponent* owner,
                              LayerManager* layerManager);

    void run() override;

    GenericAppComponent* owner;
    LayerManager* layerManager;
    bool rerenderPreview = true;
    // Set when a render threw; the full-size result is then null.
    bool failed = false;
};
