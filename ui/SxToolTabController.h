#pragma once

#include "ui/SxComponent.h"
#include "ui/SxControlChangedCallback.h"
#include "ui/SxMainTabControllerCallback.h"
#include "ui/SxTool.h"
#include "ui/SxToolCallback.h"

class LayerManager;

// The strip of document tool buttons above the effect controls: first the
// tools the main component offers for every effect, then those of the
// selected effect layer, a thin separator, and the option panel of the active
// tool. Disabled, it lies under a component that swallows clicks.
//
// The tool buttons and their option panels stay their owners'; the strip only
// shows them.
class SxToolTabController : public SxComponent, public SxToolCallback, public SxControlChangedCallback,
                            public SxMainTabControllerCallback
{
public:
    explicit SxToolTabController(LayerManager* layerManager);
    ~SxToolTabController() override;

    void setEnabled(bool shouldBeEnabled) override;

    virtual void toolStripHook() {}
    void toolActivationChanged(juce::Component* tool, bool active) override;
    virtual void setToolModeEnded(bool ended) {}
    virtual void rebuild(bool includeLayerTools, bool showOptions);

    void toolControlChanged(juce::Component*) override {}
    void controlChanged(juce::Component*) override {}
    void mainTabControllerChanged() override {}

    LayerManager* layerManager;
    SxTool* currentTool = nullptr;
    SxComponent* optionArea = nullptr;
    SxComponent* blockingComponent = nullptr;

private:
    // Takes the borrowed tools and option panels out of the strip and deletes
    // the strip's own pieces.
    void clearStrip();

    juce::Component* separator = nullptr;
};
