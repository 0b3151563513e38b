/*
 * Finishes the application's start from the message loop, doing nothing when the application
 * object is gone.
 */
#include "app/InitializeCompleteMessage.h"

#include "app/AppGlobals.h"
#include "app/GenericAppComponent.h"
#include "app/GenericApplication.h"
#include "app/VarnMainWindow.h"

void InitializeCompleteMessage::messageCallback()
{
    auto* application = GenericApplication::getInstance();
    if (application == nullptr)
        return;
    // The start step comes before OpenGL attaches; a missing component does not stop the window's
    // part.
    if (application->mainComponent != nullptr)
        application->mainComponent->appHasStarted();
    if (application->mainWindow != nullptr)
        mainWindowGLContext.attachTo(*application->mainWindow->getTopLevelComponent());
}
