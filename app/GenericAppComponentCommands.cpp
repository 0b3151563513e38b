// Commands, menus, buttons, keys and timers. The command table and the menus
// are built with the main window's commands; until then the window's menus
// hold only the about item that the window itself adds.

#include "app/GenericAppComponent.h"

#include "app/CallbackFileChooserStart.h"

#include "app/GenericAppDocument.h"
#include "layers/Layer.h"
#include "layers/LayerManager.h"
#include "ui/SxTool.h"

namespace
{
constexpr juce::CommandID aboutCommand = 16392;
}

bool GenericAppComponent::keyPressed(const juce::KeyPress&)
{
    return false;
}

bool GenericAppComponent::keyStateChanged(bool)
{
    return false;
}

void GenericAppComponent::timerCallback(int timerId)
{
    stopTimer(timerId);
    // 8200: the photograph opened from outside is fitted once the window has its size.
    if (timerId == 8200 && documentView != nullptr)
        documentView->fitInWindow(false);
}

void GenericAppComponent::startAdvertisementCheck() {}

void GenericAppComponent::startNewsFeed() {}

void GenericAppComponent::setNewsBadge(bool, int) {}

void GenericAppComponent::activateLayer(SxTool* tool)
{
    if (tool == currentTool)
        return;
    if (layerManager != nullptr)
    {
        Layer* layer = isLayersMode() ? layerManager->getSelectedLayer() : layerManager->getFirstEffectLayer();
        if (layer != nullptr && ! layer->allowToolChange(tool))
            return;
    }
    if (currentTool != nullptr)
        currentTool->setActive(false);
    currentTool = tool;
    if (documentView != nullptr)
    {
        documentView->currentTool = tool;
        if (tool == nullptr)
            documentView->setMouseCursor(juce::MouseCursor::NormalCursor);
    }
    if (tool != nullptr)
        tool->setActive(true);
    if (documentView != nullptr)
        documentView->repaint();
}

void GenericAppComponent::showOriginal(bool) {}

bool GenericAppComponent::isShowingOriginal()
{
    return false;
}

void GenericAppComponent::mainMenuButtonClicked(juce::Button* button)
{
    buttonClicked(button);
}

void GenericAppComponent::buttonClicked(juce::Button* button)
{
    if (button == nullptr)
        return;
    // The panel opens after the click has been handled.
    if (button->getName() == "getPhotoButton")
        (new CallbackFileChooserStart(this))->post();
}

void GenericAppComponent::selectAll() {}

juce::StringArray GenericAppComponent::getMenuBarNames()
{
    return { "File", "Edit", "Window", "Help" };
}

juce::PopupMenu GenericAppComponent::getMenuForIndex(int, const juce::String&)
{
    return {};
}

void GenericAppComponent::menuItemSelected(int, int) {}

juce::ApplicationCommandTarget* GenericAppComponent::getNextCommandTarget()
{
    return findFirstTargetParentComponent();
}

void GenericAppComponent::getAllCommands(juce::Array<juce::CommandID>& commands)
{
    commands.add(aboutCommand);
}

void GenericAppComponent::getCommandInfo(juce::CommandID commandID, juce::ApplicationCommandInfo& result)
{
    if (commandID == aboutCommand)
        result.setInfo("About " + getApplicationFolderName(), {}, "General", 0);
}

bool GenericAppComponent::perform(const juce::ApplicationCommandTarget::InvocationInfo& info)
{
    return info.commandID == aboutCommand;
}
