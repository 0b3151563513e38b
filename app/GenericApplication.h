#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class GenericAppComponent;
class SxSingleInstance;
class VarnMainWindow;

// The application object of the maker's applications: everything that does
// not depend on which products the program offers. It starts the application
// (GPU context, main window, main component), takes files handed over by the
// system or by a second launch, and quits.
//
// Quitting ends the process at once with status 0 once the message loop has
// stopped: shutdown and the destructors do not run, but every settings file is
// saved and pending image writes finish first.
class GenericApplication : public juce::JUCEApplication
{
public:
    GenericApplication();
    ~GenericApplication() override;

    const juce::String getApplicationName() override { return "GenericApp"; }
    const juce::String getApplicationVersion() override { return "1.2.23"; }
    bool moreThanOneInstanceAllowed() override { return false; }
    void initialise(const juce::String& commandLine) override;
    void shutdown() override;
    void anotherInstanceStarted(const juce::String& commandLine) override;
    // Several files opened together (a Photos editing session may start).
    virtual void openMultipleFiles(const juce::StringArray& paths);
    void systemRequestedQuit() override;
    void suspended() override {}
    void resumed() override;
    void unhandledException(const std::exception*, const juce::String&, int) override {}
    // The main component, made on the first call.
    virtual GenericAppComponent* createMainComponent();

    // The framework's start, with the per-user instance check (a lock and a
    // socket in the data folder) in place of the framework's machine-wide one:
    // a second launch hands its files to the first and ends.
    bool initialiseApp() override;

    // The one application object; null before it is constructed.
    static GenericApplication* getInstance();

    // Files handed to the running application, in the system's order: two or
    // more go to openMultipleFiles, and the list (paths with spaces quoted)
    // joined with spaces goes to anotherInstanceStarted.
    void openFilesFromSystem(const juce::StringArray& paths);

    // Whether quitting ends the process at once (always, except in the sibling
    // studio applications when a plug-in session runs).
    bool quitEndsProcessAtOnce();

    // Saves every settings file, lets pending image writes finish and ends the
    // process with status 0.
    [[noreturn]] void endProcess();

    juce::String commandLine;
    std::unique_ptr<VarnMainWindow> mainWindow;
    // Owned by the main window as its content.
    GenericAppComponent* mainComponent = nullptr;
    // The files named on the command line, opened once the loop runs.
    juce::StringArray launchFiles;

private:
    std::unique_ptr<SxSingleInstance> singleInstance;
    bool startedByFramework = false;
};
