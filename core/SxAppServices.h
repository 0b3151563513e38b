#pragma once

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

#include <memory>

// The few application-frame services that the core layer needs. The main
// component registers its own implementation at start-up; until then (and in
// tests) a default one answers with the application's own names.
class SxAppServices
{
public:
    virtual ~SxAppServices() = default;

    // Name of the application's folder under the user application data folder
    // (also the name of its settings files); never empty.
    virtual juce::String getApplicationFolderName() const;

    // Product word of the update feed ("GrandBundle"); also the name of the
    // resource archive, "<word>.bin".
    virtual juce::String getUpdateProductName() const;

    // A stream over the packed resource archive, owned by the caller, or null
    // to let the archive reader look for the file itself.
    virtual std::unique_ptr<juce::InputStream> createResourceArchiveStream() const;

    // The user application data folder joined with the application folder name.
    juce::File getApplicationDataFolder() const;

    // The folder for scratch files, made with its parents: the system's
    // temporary folder followed by the application folder name (the
    // application's services add its per-process rule for plug-in sessions).
    virtual juce::File getTemporaryFolder() const;

    // The application's settings file (user defaults such as "LastDirectory"
    // live here). The default opens "<folder name>.plist" in the data folder,
    // after setAsideDamagedSettings.
    virtual juce::PropertiesFile& getSettings();

    // The framework reads settings files with its own XML and binary readers,
    // which are not safe on damaged data: a file that is neither the binary form
    // its writer makes ("PROP" or "CPRP" and then strings that are all valid
    // UTF-8, within 16 MB) nor its well-formed XML (valid UTF-8, no DOCTYPE,
    // comments or other markup declarations, no processing instruction after
    // the XML declaration) is renamed to "<name>.damaged" before it is read, so
    // that the settings start empty. True when the file was set aside.
    static bool setAsideDamagedSettings(const juce::File& file);

    // The registered services, or the default ones. Never null. On a thread
    // inside a ThreadScope, that scope's services.
    static SxAppServices& get();

    // Registers services (null restores the default). The caller keeps ownership.
    static void setInstance(SxAppServices* services);

    // Pins get() on the calling thread to the given services for the scope's
    // life: a worker thread keeps answering with its own component's services
    // while another component registers or goes away (the services must
    // outlive the scope).
    class ThreadScope
    {
    public:
        explicit ThreadScope(SxAppServices& services);
        ~ThreadScope();
        ThreadScope(const ThreadScope&) = delete;
        ThreadScope& operator=(const ThreadScope&) = delete;

    private:
        SxAppServices* previous;
    };
};
