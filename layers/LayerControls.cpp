/*
 * Handles a layer's tools and tab pages and passes control events on to its attachments.
 * buildControls() empties the tool list and creates the pages, syncControls() refreshes them from
 * the model, and releaseControls() deletes them. Tools outlive releaseControls(); clearTools() is
 * what deletes them.
 */
#include "layers/Layer.h"
#include "layers/LayerAppServices.h"
#include "layers/LayerAttachment.h"
#include "ui/SxComponent.h"
#include "ui/SxMainTabComponent.h"
#include "ui/SxTool.h"
#include "ui/SxToolServices.h"
#include "ui/SxUpdateComponent.h"

void Layer::clearTools()
{
    auto& app = SxToolServices::get();
    for (auto* tool : tools)
    {
        if (tool == nullptr)
            continue;
        // The active tool is given to forgetTool() before the delete, while the pointer is still
        // valid.
        if (app.getActiveTool() == tool)
            app.forgetTool(tool);
        if (currentTool == tool)
            currentTool = nullptr;
        delete tool;
    }
    tools.clear();
    currentTool = nullptr;
}

void Layer::addTool(SxTool* tool, bool makeFirstCurrent)
{
    tools.add(tool);
    if (makeFirstCurrent)
        currentTool = tools.getFirst();
}

void Layer::removeTool(SxTool* tool)
{
    // Only the list entry goes; the tool is not deleted. The first remaining tool becomes current
    // even when the removed one was not.
    tools.removeAllInstancesOf(tool);
    currentTool = tools.isEmpty() ? nullptr : tools.getFirst();
}

void Layer::setCurrentTool(SxTool* tool)
{
    // A tool that is already active is only recorded, without activating it again. Null goes on to
    // setActiveTool().
    if (tool != nullptr && tool->isActive())
    {
        currentTool = tool;
        return;
    }
    SxToolServices::get().setActiveTool(tool);
    currentTool = tool;
}

juce::Component* Layer::buildToolPanel()
{
    for (auto* attachment : attachments)
        attachment->buildToolPanel(this, nullptr);
    return nullptr;
}

void Layer::buildControls()
{
    tools.clear();
    createMainTabs();
}

void Layer::createMainTabs()
{
    // A tab count of 0 still gives one page, named "0", which is the one shown at first.
    const int count = juce::jmax(1, getMainTabCount());
    for (int k = 0; k < count; ++k)
    {
        auto* page = new SxMainTabComponent(false, usesScrollingTabPages());
        page->setName(juce::String(k));
        mainTabs.add(page);
        page->setBounds(0, 0, 256, 1000);
        page->juce::Component::setVisible(k == 0);
    }
}

void Layer::controlChanged(juce::Component* control)
{
    for (auto* attachment : attachments)
        attachment->controlChanged(control);
}

void Layer::syncControls()
{
    for (auto* page : mainTabs)
        if (auto* updatable = dynamic_cast<SxUpdateComponent*>(page))
            updatable->updateFromModel();
    for (auto* component : updateComponents)
        if (component != nullptr)
            component->updateFromModel();
    for (auto* attachment : attachments)
        attachment->syncControls();
}

void Layer::releaseControls()
{
    for (auto* sub : subLayers)
        sub->releaseControls();
    for (auto* attachment : attachments)
        attachment->releaseControls();

    auto& toolServices = SxToolServices::get();
    if (LayerAppServices::get().releasesToolsWithControls() && !tools.isEmpty())
        for (auto* tool : tools)
            if (tool != nullptr && toolServices.getActiveTool() == tool)
                toolServices.setActiveTool(nullptr);

    // A page deletes its controls with itself.
    for (auto* page : mainTabs)
        delete page;
    mainTabs.clear();
    // Emptied together with the pages, so that syncControls() cannot reach a component deleted
    // with its page.
    updateComponents.clear();

    // A host that still has a parent stays alive; only this layer's pointer to it is dropped.
    if (controlHost != nullptr && controlHost->getParentComponent() == nullptr)
        delete controlHost;
    controlHost = nullptr;
}
