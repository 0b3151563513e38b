/*
 * Holds the registered pointer in one atomic, so registration and lookup may happen on different
 * threads.
 */
#include "imaging/FlowFieldServices.h"

#include <atomic>

namespace
{
std::atomic<FlowFieldServices*> registeredServices { nullptr };
}

void FlowFieldServices::registerInstance(FlowFieldServices* services)
{
    registeredServices.store(services);
}

FlowFieldServices* FlowFieldServices::getInstance()
{
    return registeredServices.load();
}
