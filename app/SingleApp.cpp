#include "app/SingleApp.h"

#include "app/SingleAppComponent.h"

SingleApp::SingleApp() = default;

SingleApp::~SingleApp() = default;

GenericAppComponent* SingleApp::createMainComponent()
{
    if (singleAppComponent == nullptr)
        singleAppComponent = new SingleAppComponent();
    return singleAppComponent;
}
