/*
 * Lets modal events through to the document view alone; a null target is refused even when there
 * is no view.
 */
#include "ui/SxSlideInComponentDocumentActive.h"

#include "ui/SxMainComponentServices.h"

bool SxSlideInComponentDocumentActive::canModalEventBeSentToComponent(const juce::Component* target)
{
    auto* document = SxMainComponentServices::get().getDocumentView();
    return target != nullptr && target == document;
}
