/*
 * Supplies the default clock, window and application path, and lets a caller replace them all
 * through one registered pointer. The pointer is atomic, but the registered object must outlive
 * its use.
 */
#include "plugin/PluginServices.h"

#include "plugin/HeadlessPluginWindow.h"
#include "plugin/XlibPluginWindow.h"

#include <atomic>
#include <cstdlib>

#ifndef VARN_PACK_INSTALLED_PATH
#define VARN_PACK_INSTALLED_PATH "/usr/local/bin/varn-pack"
#endif

namespace
{
std::atomic<PluginServices*> registered { nullptr };
}

PluginClock& PluginServices::clock()
{
    return PluginClock::steady();
}

std::unique_ptr<PluginWindow> PluginServices::createWindow(const PluginWindowLayout& layout)
{
    const char* display = std::getenv("DISPLAY");
    // An empty DISPLAY counts as unset. When the X window cannot be created, control falls through
    // to the headless one.
    if (display != nullptr && *display != '\0')
        if (auto window = XlibPluginWindow::create(layout))
            return window;
    return std::make_unique<HeadlessPluginWindow>(layout);
}

std::string PluginServices::installedApplicationPath()
{
    const char* setting = std::getenv("VARN_PACK_APPLICATION");
    if (setting != nullptr && setting[0] == '/')
        return setting;
    return VARN_PACK_INSTALLED_PATH;
}

PluginServices& PluginServices::get()
{
    static PluginServices defaults;
    // Loaded once, so the null test and the dereference see the same pointer.
    PluginServices* services = registered.load();
    return services != nullptr ? *services : defaults;
}

void PluginServices::setInstance(PluginServices* services)
{
    registered.store(services);
}
