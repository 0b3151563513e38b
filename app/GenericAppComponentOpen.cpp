// Opening images. The opener is built with the document view; until then no
// image is ever open.

#include "app/GenericAppComponent.h"

#include "app/AppGlobals.h"

void GenericAppComponent::chooseImageToOpen() {}

bool GenericAppComponent::isInterestedInFileDrag(const juce::StringArray&)
{
    return false;
}

void GenericAppComponent::filesDropped(const juce::StringArray&, int, int) {}

int GenericAppComponent::getMaxImageSize()
{
    return (int) (2.0f * (float) maxTextureSize);
}

void GenericAppComponent::openImageFile(const juce::File&, bool) {}

void GenericAppComponent::resetToFirstEffect()
{
    selectEffect(0, true);
    renderPreviewNow();
}

bool GenericAppComponent::isPluginSession()
{
    return isHostedBy(1);
}

void GenericAppComponent::convertHostProfileToWorking(SxImageRgbaBytes*) {}

void GenericAppComponent::convertWorkingToHostProfile(SxImageRgbaBytes*) {}

void GenericAppComponent::setUpDocumentForNewImage(bool) {}

SxImageRgbaBytes* GenericAppComponent::getSourceImage()
{
    return nullptr;
}

SxImageRgbaBytes* GenericAppComponent::getWorkingImage()
{
    return nullptr;
}
