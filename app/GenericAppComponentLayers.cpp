// The layer-stack main component: the application-started timer, projects and
// the share panel. Projects and the share panel come with the project work;
// until then their operations keep the base behaviour.

#include "app/GenericAppComponentLayers.h"

GenericAppComponentLayers::GenericAppComponentLayers() = default;

GenericAppComponentLayers::~GenericAppComponentLayers() = default;

void GenericAppComponentLayers::appHasStarted()
{
    startTimer(1000, 100);
    createShareController();
}

void GenericAppComponentLayers::timerCallback(int timerId)
{
    stopTimer(timerId);
    if (timerId == 1000)
    {
        GenericAppComponent::appHasStarted();
        return;
    }
    if (timerId == 1100)
    {
        saveOrApplyImage();
        return;
    }
    if (timerId == 1101)
    {
        saveProject(false);
        return;
    }
    GenericAppComponent::timerCallback(timerId);
}

void GenericAppComponentLayers::buttonClicked(juce::Button* button)
{
    GenericAppComponent::buttonClicked(button);
}

bool GenericAppComponentLayers::isInterestedInFileDrag(const juce::StringArray& files)
{
    return GenericAppComponent::isInterestedInFileDrag(files);
}

void GenericAppComponentLayers::filesDropped(const juce::StringArray& files, int x, int y)
{
    GenericAppComponent::filesDropped(files, x, y);
}

void GenericAppComponentLayers::openImageFile(const juce::File& file, bool fitLater)
{
    GenericAppComponent::openImageFile(file, fitLater);
}

void GenericAppComponentLayers::setUpTooltips() {}

void GenericAppComponentLayers::selectAll()
{
    GenericAppComponent::selectAll();
}

void GenericAppComponentLayers::openProject() {}

void GenericAppComponentLayers::saveProject(bool) {}

void GenericAppComponentLayers::popoverItemChosen(SxPopoverComboBox*, int index)
{
    handleOpenSaveComboChoice(index);
}

void GenericAppComponentLayers::handleOpenSaveComboChoice(int item)
{
    if (item == 0)
        chooseImageToOpen();
    else if (item == 1)
        openProject();
}

void GenericAppComponentLayers::createShareController() {}

void GenericAppComponentLayers::shareMenuItemChosen(int) {}

void GenericAppComponentLayers::closeSharePanel() {}
