// Host sessions: host detection, the exchange files and quitting with a host.
// The exchange-file session itself comes with the host-session work; until
// then a launch is always stand-alone.

#include "app/GenericAppComponent.h"

#include "core/SwapFiles.h"
#include "presets/PresetManager.h"

void GenericAppComponent::detectPluginHost() {}

void GenericAppComponent::computeExchangeFilePaths()
{
    if (! isHostedBy(1))
        return;
}

void GenericAppComponent::readPluginRequest()
{
    if (! isHostedBy(1))
        return;
}

void GenericAppComponent::appHasStarted()
{
    // The focus; the preset strip slides up and the effect panel slides in
    // when they still lie outside the window.
    if (isShowing())
        grabKeyboardFocus();
    if (presetManager != nullptr && presetManager->getOuterComponent()->getY() >= getHeight())
        presetManager->showPresetStrip();
    if (effectControlComponent != nullptr && leftArrowButton != nullptr && effectControlComponent->getX() >= getWidth())
        mainMenuButtonClicked(leftArrowButton);
}

void GenericAppComponent::loadPluginImage() {}

bool GenericAppComponent::prepareToQuit()
{
    if (isHostedBy(1))
        return false;
    deleteSwapFile("origBeforeEdit.tmp");
    return true;
}

bool GenericAppComponent::isHostedBy(int kind)
{
    switch (kind)
    {
        case 1:
            return hostCode == 1 || hostCode == 2 || hostCode == 3 || hostCode == 4 || hostCode == 8
                   || hostCode == 9 || hostCode == 10 || hostCode == 11;
        case 7:
            return hostCode == 5 || hostCode == 6 || hostCode == 7;
        default:
            return hostCode == kind;
    }
}

void GenericAppComponent::createApplyToPhotoButton() {}

void GenericAppComponent::applyToPhotos(const juce::StringArray& paths) {}

void GenericAppComponent::prepareImageForHost(SxImageRgbaBytes*, SxImageRgbaBytes*, SxImageAlphaByte*) {}

void GenericAppComponent::applyPluginSessionSettings() {}

void GenericAppComponent::writeBackToExchangeHost() {}
