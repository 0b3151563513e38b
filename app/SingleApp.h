#pragma once

#include "app/GenericApplication.h"
#include "outreach/VarnOutreachServices.h"

class SingleAppComponent;

// This application's object: its name and its main component.
class SingleApp : public GenericApplication
{
public:
    SingleApp();
    ~SingleApp() override;

    const juce::String getApplicationName() override { return "Varn Pack"; }
    // Its own SingleAppComponent, made on the first call.
    GenericAppComponent* createMainComponent() override;

    // Null until createMainComponent made it.
    SingleAppComponent* singleAppComponent = nullptr;

private:
    // The news, notifications, share panel and send-to of the running application.
    VarnOutreachServices outreachServices;
};
