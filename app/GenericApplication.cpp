/*
 * Runs the application from launch to exit around one global application pointer. initialiseApp
 * installs the signal handlers and settles which process is the first instance before initialise
 * builds the window, so a second launch ends without showing one. Files from the command line or
 * from a later launch meet in openFilesFromSystem, which passes them to the main window. Quit
 * requests, including termination signals, go through systemRequestedQuit, and after the message
 * loop shutdown either ends the process directly or lets the normal teardown continue.
 */
#include "app/GenericApplication.h"

#include "app/AppEndpoints.h"
#include "app/AppGlobals.h"
#include "app/GenericAppComponent.h"
#include "app/InitializeCompleteMessage.h"
#include "app/LaunchArguments.h"
#include "plugin/ApplicationRecord.h"
#include "app/SxSingleInstance.h"
#include "app/VarnMainWindow.h"
#include "core/SxAppServices.h"
#include "core/SxPendingWrites.h"
#include "layers/gpu/GPUFlowFieldServices.h"
#include "layers/gpu/GPUImageOpenGLESContext.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace
{
// Set by the constructor and cleared by the destructor. Queued callbacks look it up when they run
// instead of capturing a pointer, so one that runs after destruction does nothing.
GenericApplication* application = nullptr;

// The desktop's request to end the program (a termination signal at logout,
// Ctrl+C in a terminal) reaches the quit request on the message thread: the
// handler only writes a byte into a pipe, which a watcher thread reads.
int quitSignalPipe[2] = { -1, -1 };

// Runs in signal context, where locking or allocating could deadlock; write is among the few calls
// permitted there.
void quitSignalReceived(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto written = write(quitSignalPipe[1], &byte, 1);
}

// Blocks in read on its own thread. Each byte queues one quit request, so two signals give two
// requests; the loop ends when read returns anything but 1.
void watchQuitSignals()
{
    char byte = 0;
    while (read(quitSignalPipe[0], &byte, 1) == 1)
        juce::MessageManager::callAsync([] {
            if (auto* app = GenericApplication::getInstance())
                app->systemRequestedQuit();
        });
}

void installQuitSignalHandlers()
{
    // A second call finds the pipe open and returns. If the pipe cannot be made, the signals keep
    // their previous handling.
    if (quitSignalPipe[0] >= 0 || pipe2(quitSignalPipe, O_CLOEXEC) != 0)
        return;
    // The watcher has to exist before the handlers do, and is detached because it may stay blocked
    // in read until the process ends.
    std::thread(watchQuitSignals).detach();
    struct sigaction action {};
    action.sa_handler = quitSignalReceived;
    sigemptyset(&action.sa_mask);
    // System calls interrupted by these signals are resumed where possible instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    for (int signalNumber : { SIGTERM, SIGINT, SIGHUP })
        sigaction(signalNumber, &action, nullptr);
}

juce::StringArray filesInCommandLine(const juce::String& commandLine)
{
    return LaunchArguments::filesToOpen(LaunchArguments::fromCommandLine(commandLine),
                                        juce::File::getCurrentWorkingDirectory());
}
}

GenericApplication::GenericApplication()
{
    application = this;
}

GenericApplication::~GenericApplication()
{
    // The window goes first because it owns the component; mainComponent would dangle if it were
    // not cleared afterwards.
    mainWindow.reset();
    mainComponent = nullptr;
    commandLine.clear();
    if (application == this)
        application = nullptr;
}

GenericApplication* GenericApplication::getInstance()
{
    return application;
}

bool GenericApplication::initialiseApp()
{
    startedByFramework = true;
    installQuitSignalHandlers();
    // A host's launch runs its own session beside a running instance.
    if (! moreThanOneInstanceAllowed() && ! LaunchArguments::isHostLaunch(getCommandLineParameterArray()))
    {
        singleInstance = std::make_unique<SxSingleInstance>(SxAppServices::get().getApplicationDataFolder(),
                                                            getApplicationName());
        if (! singleInstance->becomeFirstInstance())
        {
            // The paths are resolved here because the first instance may have a different working
            // directory.
            singleInstance->sendToFirstInstance(LaunchArguments::filesToOpen(
                getCommandLineParameterArray(), juce::File::getCurrentWorkingDirectory()));
            return false;
        }
        singleInstance->onPathsReceived = [this](const juce::StringArray& paths) { openFilesFromSystem(paths); };
    }
    initialise(getCommandLineParameters());
    // initialise returns nothing, so a start that called quit, as it does without a display, is
    // recognised by the stop message; false then keeps the loop from starting.
    return ! juce::MessageManager::getInstance()->hasStopMessageBeenSent();
}

void GenericApplication::initialise(const juce::String& newCommandLine)
{
    windowStateTracking = false;
    commandLine = newCommandLine;
    // Without a display there is no screen to put the window on.
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
    {
        std::fputs("Varn Pack needs a display, and none could be opened.\n", stderr);
        setApplicationReturnValue(1);
        quit();
        return;
    }
    juce::Desktop::getInstance().setOrientationsEnabled(juce::Desktop::upright);
    SxAppServices::get().getApplicationDataFolder().createDirectory();
    GPUFlowFieldServices::registerWithToolkit();

    maxTextureSize = GPUImageOpenGLESContext::getMaxTextureSize();

    mainWindow.reset(new VarnMainWindow());
    if (mainComponent != nullptr)
    {
        mainWindow->setName(mainComponent->getApplicationFolderName());
        // Where a filter plug-in finds this application when it is not at its installed place.
        recordApplicationPath(mainComponent->getBundleIdentifier().toStdString(),
                              juce::File::getSpecialLocation(juce::File::currentExecutableFile)
                                  .getFullPathName()
                                  .toStdString());
    }

    (new InitializeCompleteMessage())->post();

    // The opening is queued behind the message posted above, so it happens after initialise has
    // returned and the loop is running.
    launchFiles = filesInCommandLine(newCommandLine);
    if (! launchFiles.isEmpty())
        juce::MessageManager::callAsync([] {
            if (auto* app = GenericApplication::getInstance())
                app->openFilesFromSystem(app->launchFiles);
        });
}

void GenericApplication::shutdown()
{
    // startedByFramework is set only in initialiseApp, so if initialise was called directly, the
    // process is left running. endProcess does not return, so the component is notified below only
    // when the process is to live on.
    if (startedByFramework && quitEndsProcessAtOnce())
        endProcess();
    if (mainComponent != nullptr)
        mainComponent->applicationShuttingDown();
}

void GenericApplication::anotherInstanceStarted(const juce::String& newCommandLine)
{
    if (mainWindow != nullptr)
        mainWindow->openFileFromOutside(newCommandLine);
}

void GenericApplication::openMultipleFiles(const juce::StringArray& paths)
{
    // The window works from its own list, so changing the caller's list, which can be launchFiles,
    // during the call has no effect on it.
    const juce::StringArray copy(paths);
    if (mainWindow != nullptr)
        mainWindow->openFileList(copy);
}

void GenericApplication::openFilesFromSystem(const juce::StringArray& paths)
{
    juce::StringArray quoted;
    // For /a/b.png and /a/c d.png the joined text is /a/b.png "/a/c d.png". Two or more paths take
    // both branches below, a single path only the second, and an empty list neither.
    for (const auto& path : paths)
        quoted.add(path.containsChar(' ') ? path.quoted() : path);
    if (paths.size() >= 2)
        openMultipleFiles(paths);
    if (paths.size() >= 1)
        anotherInstanceStarted(quoted.joinIntoString(" "));
}

void GenericApplication::systemRequestedQuit()
{
    if (mainComponent != nullptr)
        if (auto* settings = mainComponent->getMainSettingsFile())
        {
            // Written before prepareToQuit is asked, so the full-screen state is stored even when
            // the quit is refused.
            settings->setValue("windowSavedStateFullScreen", mainWindow != nullptr && mainWindow->isFullScreen());
            mainComponent->mainSettings->save();
        }
    if (mainComponent == nullptr || mainComponent->prepareToQuit())
        quit();
}

void GenericApplication::resumed()
{
    if (mainComponent != nullptr)
        mainComponent->applicationResumed();
    JUCEApplication::resumed();
}

GenericAppComponent* GenericApplication::createMainComponent()
{
    // This method does not set mainComponent itself; the early return applies once it has been set
    // elsewhere.
    if (mainComponent != nullptr)
        return mainComponent;
    return new GenericAppComponent();
}

bool GenericApplication::quitEndsProcessAtOnce()
{
    if (std::getenv("VARN_STAMPIRA_PLUGIN_SESSION") == nullptr || mainComponent == nullptr)
        return true;
    const juce::String identifier = mainComponent->getBundleIdentifier();
    // The whole identifier must equal the prefix plus one of these endings; a longer identifier
    // that merely contains one does not match.
    for (const char* sibling : { ".StampiraStudioMac", ".StampiraStudioMAS", ".MosaikonPro2Mac", ".MosaikonPro2MAS" })
        if (identifier == AppEndpoints::bundlePrefix() + sibling)
            return false;
    return true;
}

void GenericApplication::endProcess()
{
    if (mainComponent != nullptr)
    {
        mainComponent->setQuitting(true);
        mainComponent->saveAllSettings();
    }
    // _Exit runs no destructors and flushes no streams, so whatever must survive is finished by
    // hand first: settings, pending writes, the instance object and buffered output. The exit
    // status is the application's return value, 0 unless it was set otherwise.
    SxPendingWrites::waitForAll();
    singleInstance.reset();
    std::fflush(nullptr);
    std::_Exit(getApplicationReturnValue());
}
