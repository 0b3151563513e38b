/*
 * Keeps one atomic pointer to the registered services and returns a static default object for as
 * long as that pointer is null.
 */
#include "layers/LayerAppServices.h"

#include <atomic>

namespace
{
LayerAppServices defaultServices;
std::atomic<LayerAppServices*> registeredServices { nullptr };
}

LayerAppServices& LayerAppServices::get()
{
    auto* services = registeredServices.load();
    return services != nullptr ? *services : defaultServices;
}

void LayerAppServices::setInstance(LayerAppServices* services)
{
    registeredServices.store(services);
}
