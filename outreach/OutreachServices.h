#pragma once

#include <juce_core/juce_core.h>

// The outreach features the main component starts: the filter plug-in
// installer. The outreach library registers its implementation at start-up;
// until then the defaults apply: no plug-ins to install and no dialog.
class OutreachServices
{
public:
    virtual ~OutreachServices() = default;

    // The application's filter plug-ins, one entry each with the keys
    // "filename", "identifier" and "legacyName".
    virtual juce::Array<juce::var> getPluginInstallList() { return {}; }

    // Shows the dialog that installs or updates the listed plug-ins.
    virtual void showPluginInstaller(const juce::String& applicationName, const juce::Array<juce::var>& plugins) {}

    // The registered services, or the default ones. Never null.
    static OutreachServices& get()
    {
        static OutreachServices defaults;
        return registered != nullptr ? *registered : defaults;
    }

    // Registers services (null restores the default). The caller keeps ownership.
    static void setInstance(OutreachServices* services) { registered = services; }

private:
    static inline OutreachServices* registered = nullptr;
};
