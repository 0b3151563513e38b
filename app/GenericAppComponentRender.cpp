// Preview and full-size rendering. The render pipeline is built with the
// document view; until then a render request draws nothing.

#include "app/GenericAppComponent.h"

#include "app/GenericAppDocument.h"

float GenericAppComponent::getImageScaleFactor()
{
    return 1.0f;
}

void GenericAppComponent::requestPreviewRender(bool showOverlay, const float* region)
{
    startPreviewRender(showOverlay, region);
}

void GenericAppComponent::renderPreviewNow()
{
    startPreviewRender(true, nullptr);
}

void GenericAppComponent::startPreviewRender(bool, const float*) {}

void GenericAppComponent::finishPreviewRender() {}

void GenericAppComponent::renderPreviewRegion(const float*, bool) {}

void GenericAppComponent::renderComplete() {}

void GenericAppComponent::repaintDocument()
{
    if (documentView != nullptr)
        documentView->repaint();
}

void GenericAppComponent::setDocumentImage(SxImageRgbaBytes*) {}

SxImageRgbaBytes* GenericAppComponent::renderFullSize(int)
{
    return nullptr;
}
