/*
 * Installs its own outreach services for the application's lifetime and creates the main component
 * on first request.
 */
#include "app/SingleApp.h"

#include "app/SingleAppComponent.h"

SingleApp::SingleApp()
{
    OutreachServices::setInstance(&outreachServices);
}

SingleApp::~SingleApp()
{
    // Clears the instance only while it is still this object's, so one installed later stays in
    // place.
    if (&OutreachServices::get() == &outreachServices)
        OutreachServices::setInstance(nullptr);
}

GenericAppComponent* SingleApp::createMainComponent()
{
    if (singleAppComponent == nullptr)
        singleAppComponent = new SingleAppComponent();
    return singleAppComponent;
}
