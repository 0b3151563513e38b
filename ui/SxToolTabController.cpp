/*
 * Arranges borrowed tool buttons in a strip and shows the active tool's option panel beside them.
 * rebuild empties the strip, settles which tool is current, places everything from left to right
 * and asks SxToolServices to activate the tool. Later switches arrive through
 * toolActivationChanged, which swaps the panel in optionArea. Tools and panels belong to others,
 * so they are detached before anything here is deleted.
 */
#include "ui/SxToolTabController.h"

#include "ui/BuiltInArtwork.h"
#include "ui/SxLayerServices.h"
#include "ui/SxTool.h"
#include "ui/SxToolServices.h"
#include "ui/controls/SxImageComponent.h"

#include <algorithm>

namespace
{
constexpr int toolPitch = 39;

bool listHolds(const std::vector<SxTool*>& tools, const SxTool* tool)
{
    return std::find(tools.begin(), tools.end(), tool) != tools.end();
}
}

SxToolTabController::SxToolTabController(LayerManager* manager) : SxComponent(), layerManager(manager)
{
}

SxToolTabController::~SxToolTabController()
{
    // Must come first: deleteAllChildren would otherwise delete the borrowed tools.
    clearStrip();
    delete blockingComponent;
    blockingComponent = nullptr;
    deleteAllChildren();
}

void SxToolTabController::clearStrip()
{
    // Detaches the tool's panel, which must outlive optionArea.
    if (optionArea != nullptr)
        optionArea->removeAllChildren();
    for (auto* child : getChildren())
        if (auto* tool = dynamic_cast<SxTool*>(child))
            if (tool->listeners[0] == this)
                tool->listeners[0] = nullptr;
    // This also detaches blockingComponent without deleting it, which is why rebuild adds it
    // again.
    removeAllChildren();
    delete optionArea;
    optionArea = nullptr;
    delete separator;
    separator = nullptr;
}

void SxToolTabController::rebuild(bool includeLayerTools, bool showOptions)
{
    clearStrip();

    auto& services = SxToolServices::get();
    auto& layerModel = SxLayerServices::get();
    const std::vector<SxTool*> mainTools = services.getDocumentTools();
    Layer* layer = layerModel.getSingleSelectedLayer(layerManager);
    const std::vector<SxTool*> layerTools = layerModel.getTools(layer);
    if (mainTools.empty() && layerTools.empty())
    {
        // No separator or optionArea exists after this return, hence the null checks on optionArea
        // elsewhere.
        currentTool = nullptr;
        if (blockingComponent != nullptr)
            sxAddAndMakeVisible(*this, blockingComponent, -1);
        return;
    }

    // The old tool may be gone by now, so its pointer is only compared with the lists and is not
    // followed until found in one.
    if (currentTool != nullptr && ! listHolds(mainTools, currentTool) && ! listHolds(layerTools, currentTool))
        currentTool = nullptr;
    // The layer's own tool wins unless the remembered one is still switched on; the pan tool and
    // then the first layer tool are the fallbacks.
    if (auto* layerTool = layerModel.getCurrentTool(layer))
        if (currentTool == nullptr || ! currentTool->isActive())
            currentTool = layerTool;
    if (currentTool == nullptr)
        currentTool = services.getPanTool();
    if (currentTool == nullptr && ! layerTools.empty())
        currentTool = layerTools.front();

    int x = 0;
    const auto place = [this, &x](const std::vector<SxTool*>& tools) {
        for (auto* tool : tools)
        {
            sxAddAndMakeVisible(*this, tool);
            // Two tools land at 0 and 39 and leave x at 78, so the separator goes to 81 and the
            // option area to 101.
            sxSetBounds(*tool, juce::String::formatted("%d, 3, left + 24, top + 24", x));
            tool->listeners[0] = this;
            x += toolPitch;
        }
    };
    place(mainTools);
    if (includeLayerTools && layer != nullptr)
        place(layerTools);

    auto* line = new SxImageComponent();
    line->setImage(BuiltInArtwork::getImage("toolStripSeparator"), juce::RectanglePlacement::stretchToFit);
    separator = line;
    sxAddAndMakeVisible(*this, line);
    sxSetBounds(*line, juce::String::formatted("%d, 3, left + 2, top + 23", x + 3));

    optionArea = new SxComponent("toolInsideUIComponent");
    sxAddAndMakeVisible(*this, optionArea);
    sxSetBounds(*optionArea, juce::String::formatted("%d, 0, left + parent.width, top + 24 + 3", x + 23));
    optionArea->setVisible(showOptions);

    // Added after the rest so that it lies on top and catches their clicks.
    if (blockingComponent != nullptr)
        sxAddAndMakeVisible(*this, blockingComponent, -1);

    if (currentTool != nullptr)
    {
        services.setActiveTool(currentTool);
        // The panel is added here as well, because the default services' setActiveTool does
        // nothing and so brings no activation report.
        if (auto* panel = currentTool->optionPanel)
            sxAddAndMakeVisible(*optionArea, panel);
    }
}

void SxToolTabController::toolActivationChanged(juce::Component* component, bool active)
{
    // Any report empties the area, whichever tool sent it, so in a swap the old tool has to report
    // off before the new one reports on.
    if (optionArea != nullptr)
        optionArea->removeAllChildren();
    if (! active)
        return;
    auto* tool = dynamic_cast<SxTool*>(component);
    if (tool == nullptr)
        return;
    // Only the main component's tools are remembered here; for a layer's tool, rebuild asks the
    // layer model.
    if (listHolds(SxToolServices::get().getDocumentTools(), tool))
        currentTool = tool;
    if (optionArea != nullptr)
        if (auto* panel = tool->optionPanel)
            sxAddAndMakeVisible(*optionArea, panel);
}

void SxToolTabController::setEnabled(bool shouldBeEnabled)
{
    // The old blocker goes first, so disabling twice does not stack two of them.
    delete blockingComponent;
    blockingComponent = nullptr;
    if (! shouldBeEnabled)
    {
        blockingComponent = new SxComponent("blockingComponent");
        sxAddAndMakeVisible(*this, blockingComponent, -1);
        sxSetBounds(*blockingComponent, "0, 0, left + parent.width, top + parent.height");
    }
    SxComponent::setEnabled(shouldBeEnabled);
}
