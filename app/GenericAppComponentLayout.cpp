// The main layout, the modal-overlay bookkeeping, the tool mode and the web
// links. The layout itself is built with the main window's user interface;
// until then the window shows the grey background and the document view.

#include "app/GenericAppComponent.h"

#include "app/AppEndpoints.h"
#include "app/GenericAppComponentServices.h"
#include "core/SxLauncher.h"

void GenericAppComponent::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(120, 120, 120));
}

void GenericAppComponent::resized() {}

void GenericAppComponent::componentMovedOrResized(juce::Component&, bool, bool) {}

void GenericAppComponent::buildUserInterface() {}

SxTool* GenericAppComponent::getPanTool()
{
    return nullptr;
}

void GenericAppComponent::removeTooltipWindow() {}

void GenericAppComponent::applyTooltipSetting() {}

void GenericAppComponent::presentModalOverlay(juce::Component* component, bool allowAlertSound)
{
    services->SxMainComponentServices::presentModalOverlay(component, allowAlertSound);
}

void GenericAppComponent::dismissModalOverlay(juce::Component* component)
{
    services->SxMainComponentServices::dismissModalOverlay(component);
    if (juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0)
        enableControls();
}

void GenericAppComponent::beginToolMode(juce::Component*)
{
    disableControls();
    toolModeActive = true;
}

void GenericAppComponent::endToolMode()
{
    toolModeActive = false;
    enableControls();
}

void GenericAppComponent::showRandomizeHint() {}

void GenericAppComponent::hideRandomizeHint() {}

void GenericAppComponent::positionRandomizeHint() {}

void GenericAppComponent::showProductsPage()
{
    openUrl(AppEndpoints::productsAddress());
}

void GenericAppComponent::showInfoPage()
{
    openUrl(AppEndpoints::makerWebAddress() + "/mas-info-pages.php");
}

void GenericAppComponent::openUrl(const juce::String& address)
{
    SxLauncher::openUrl(address);
}
