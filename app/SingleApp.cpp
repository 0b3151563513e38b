#include "app/SingleApp.h"

#include "core/SxAppServices.h"

void SingleApp::initialise(const juce::String&)
{
    SxAppServices::get().getApplicationDataFolder().createDirectory();
    mainWindow = std::make_unique<VarnMainWindow>(getApplicationName());
}

void SingleApp::shutdown()
{
    mainWindow.reset();
}
