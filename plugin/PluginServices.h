#pragma once

#include "plugin/PluginClock.h"
#include "plugin/PluginWindow.h"
#include "plugin/PluginWindowLayout.h"

#include <memory>
#include <string>

// What the plug-in takes from its surroundings: the clock of its timed steps,
// its wait window and the place of the installed application. Tests register
// their own; the default one runs on the steady clock and opens an X window
// when a display is set, a headless one otherwise.
class PluginServices
{
public:
    virtual ~PluginServices() = default;

    virtual PluginClock& clock();
    virtual std::unique_ptr<PluginWindow> createWindow(const PluginWindowLayout& layout);

    // The installed application: the setting VARN_PACK_APPLICATION (an
    // environment variable holding an absolute path) when set, else the
    // install path the plug-in was built for.
    virtual std::string installedApplicationPath();

    // The registered services, or the default ones. Never null.
    static PluginServices& get();
    // Registers services (null restores the default); the caller keeps them.
    static void setInstance(PluginServices* services);
};
