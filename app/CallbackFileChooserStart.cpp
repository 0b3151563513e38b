/*
 * Opens the photo chooser, unless the posting component is no longer the current one.
 */
#include "app/CallbackFileChooserStart.h"

#include "app/GenericAppComponent.h"

void CallbackFileChooserStart::messageCallback()
{
    if (component != nullptr && component == GenericAppComponent::getInstance())
        component->chooseImageToOpen();
}
