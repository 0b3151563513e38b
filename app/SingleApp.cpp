#include "app/SingleApp.h"

#include "core/SxAppServices.h"
#include "layers/gpu/GPUFlowFieldServices.h"

void SingleApp::initialise(const juce::String&)
{
    SxAppServices::get().getApplicationDataFolder().createDirectory();
    GPUFlowFieldServices::registerWithToolkit();
    mainWindow = std::make_unique<VarnMainWindow>(getApplicationName());
}

void SingleApp::shutdown()
{
    mainWindow.reset();
}
