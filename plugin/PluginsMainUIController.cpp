/*
 * Runs the start step's wait. DoUI builds a fresh controller, whose init opens the window,
 * schedules the launch and the poll for the result flag, then blocks in a modal loop until a step
 * stops it. The steps reschedule themselves on getDispatchQueue(), so they run inside that loop or
 * on the worker thread; from the worker, alerts and loop changes go through onLoopThread, and
 * progress is shared in atomic flags. The free functions reach the current controller through
 * gpluginsMainUIController and return false or an error code when there is none.
 */
#include "plugin/PluginsMainUIController.h"

#include "plugin/ApplicationRecord.h"
#include "plugin/ExchangeFiles.h"
#include "plugin/PIUSuites.h"
#include "plugin/PluginServices.h"
#include "plugin/PluginsMain.h"
#include "plugin/TimedQueueWorker.h"

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

PluginsMainUIController* gpluginsMainUIController = nullptr;

namespace
{
// The uint8_t wrappers keep only the low byte: -1279 + 5 * 256 = 1, so without a controller
// CloseUI and IncreaseProgressBar return 1.
constexpr int kNoController = -1279;

// The controller of the last start step and the worker queue of 'AffP'
// hosts; the controller goes first, so that no task outlives it.
struct ProcessState
{
    // Guards worker, workerClock and broughtToFront. The controller's destructor takes it too, so
    // controller must be replaced or reset without holding it: std::mutex cannot be locked twice
    // by one thread.
    std::mutex lock;
    std::unique_ptr<TimedQueueWorker> worker;
    PluginClock* workerClock = nullptr;
    std::unique_ptr<PluginsMainUIController> controller;
    std::vector<std::unique_ptr<LaunchedApplication>> broughtToFront;

    ~ProcessState()
    {
        controller.reset();
        worker.reset();
    }
};

ProcessState& processState()
{
    static ProcessState state;
    return state;
}

// Builds the worker on first use, and again when the plug-in's clock object has changed, because a
// queue keeps the clock it was built with. Replacing it joins the old thread and drops its waiting
// tasks.
TimedQueue& workerQueue()
{
    ProcessState& state = processState();
    PluginClock& clock = PluginServices::get().clock();
    const std::lock_guard<std::mutex> guard(state.lock);
    if (state.worker == nullptr || state.workerClock != &clock)
    {
        state.worker.reset();
        state.worker = std::make_unique<TimedQueueWorker>(clock);
        state.workerClock = &clock;
    }
    return state.worker->queue();
}

bool isExecutableFile(const std::string& path)
{
    // Directories can carry the execute bit as well, hence the regular-file test; a missing path
    // already fails at stat.
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// The application recorded under an identifier when its file still exists.
std::string recordedApplication(const std::string& bundleIdentifier)
{
    const std::string path = findRecordedApplication(bundleIdentifier);
    return !path.empty() && exchangePathExists(path) ? path : std::string();
}

std::string resultFlagPath()
{
    return getImagePathDirectory() + "/.VarnData.dat";
}
}

PluginsMainUIController::PluginsMainUIController()
    : loopQueue(PluginServices::get().clock())
{
}

// Clears the global pointer only if it still names this object. Steps on the worker queue capture
// this, so the waiting ones are cancelled; those on loopQueue vanish with the member.
PluginsMainUIController::~PluginsMainUIController()
{
    if (gpluginsMainUIController == this)
        gpluginsMainUIController = nullptr;
    ProcessState& state = processState();
    const std::lock_guard<std::mutex> guard(state.lock);
    if (state.worker != nullptr)
        state.worker->queue().cancel(this);
}

PluginsMainUIController* PluginsMainUIController::pluginsMainUICUIController()
{
    return gpluginsMainUIController;
}

PluginWindowFrame PluginsMainUIController::placeWindow(const PluginWindowFrame& host, double width, double height)
{
    return { (host.x + host.width) * 0.5 - width * 0.5, (host.y + host.height) * 0.5 + height * 0.5, width, height };
}

PluginsMainUIController* PluginsMainUIController::init(bool flag)
{
    didFinishAndCloseUI = false;
    launchTimerTriggered = false;
    launchSuccessful = false;

    // Each window opens its own display connection: nothing to prepare in the host.
    PluginWindowLayout layout;
    if (!layout.load(PluginWindowLayout::interfaceFilePath()))
        std::fprintf(stderr, "failed to load xib\n");
    uiWindow = PluginServices::get().createWindow(layout);
    progressBar = uiWindow->progressBar();
    // From here current() answers loopQueue on this thread, so getDispatchQueue() and onLoopThread
    // can pick it before the loop runs.
    loopQueue.adoptCurrentThread();

    // A flag left by an earlier run would end the wait at the first checkFiles, so it goes before
    // any step is scheduled.
    deleteAppFlagFile();

    const PluginWindowFrame own = uiWindow->frame();
    const PluginWindowFrame placed = placeWindow(uiWindow->hostMainWindowFrame(), own.width, own.height);
    uiWindow->setFrameOrigin(placed.x, placed.y);

    gpluginsMainUIController = this;
    if (flag)
        uiWindow->setTitle(std::string(gEffectName) + " Plugin");

    launched = false;
    useActionData = false;
    progressBar->setUsesThreadedAnimation(false);
    progressBar->startAnimation();
    uiWindow->hideMinimiseAndZoomButtons();

    TimedQueue& queue = getDispatchQueue();
    // Steps on loopQueue cannot run before runModalLoop, but a worker queue may start them while
    // this setup is still going on.
    queue.schedule(0.3, [this] { launchFirstTime(); }, this);
    queue.schedule(2.0, [this] { checkFiles(); }, this);

    uiWindow->makeKeyAndOrderFront();
    runModalLoop();

    // Makes a checkAppRunning that is still waiting end without rescheduling.
    didFinishAndCloseUI = true;
    stopModal();
    closeUI();
    return this;
}

void PluginsMainUIController::runModalLoop()
{
    modalRunning = true;
    while (modalRunning)
    {
        loopQueue.runDueTasks();
        // A task may just have called stopModal; without this test the loop would first wait for
        // another task or event.
        if (!modalRunning)
            break;
        const double deadline = loopQueue.nextDueTime();
        if (uiWindow == nullptr)
        {
            loopQueue.waitForWork(deadline);
        }
        else if (uiWindow->waitForEvent(loopQueue, deadline) == PluginWindow::Event::closeRequested)
        {
            windowShouldClose();
        }
    }
}

void PluginsMainUIController::stopModal()
{
    modalRunning = false;
}

// Runs step at once on the loop's thread, otherwise posts it, so code after the call must not
// count on step having run.
void PluginsMainUIController::onLoopThread(std::function<void()> step)
{
    if (TimedQueue::current() == &loopQueue)
        step();
    else
        loopQueue.post(std::move(step), this);
}

void PluginsMainUIController::alert(const std::string& message, const std::string& informative)
{
    // The strings are captured by copy, because a posted alert can open after the caller has
    // returned.
    onLoopThread([this, message, informative] {
        if (uiWindow != nullptr)
            uiWindow->showAlert(message, informative);
        else
            std::fprintf(stderr, "%s: %s\n", message.c_str(), informative.c_str());
    });
}

bool PluginsMainUIController::windowShouldClose()
{
    if (uiWindow != nullptr
        && uiWindow->askQuestion("Are You Sure You Want To Quit?",
                                 "This will cancel the plugin and close the plugin application.", "Yes", "No"))
        closeAndCancel();
    return false;
}

// Does not stop the loop itself: the window goes when a later checkFiles sees shouldQuit or
// checkAppRunning finds the process gone.
void PluginsMainUIController::closeAndCancel()
{
    CocoaKillApplication();
    shouldQuit = true;
}

void PluginsMainUIController::closeUI()
{
    if (uiWindow != nullptr)
    {
        uiWindow->orderOut();
        // The bar pointer came from the window, so it is cleared before the window is destroyed. A
        // second closeUI finds no window and does nothing.
        progressBar = nullptr;
        uiWindow.reset();
    }
}

void PluginsMainUIController::increaseProgressBar()
{
}

void PluginsMainUIController::deleteAppFlagFile()
{
    const std::string path = resultFlagPath();
    if (exchangePathExists(path))
        removeExchangeFile(path);
}

void PluginsMainUIController::launchFirstTime()
{
    launchCocoaApplication();
    // Records the attempt, even a failed one; launchSuccessful holds the outcome.
    launched = true;
}

// Spawns outside taskLock, so that taskIsRunning and killTask need not wait for it. spawnError is
// what launchCocoaApplication shows when there is no process object to ask.
void PluginsMainUIController::startTask(const std::vector<std::string>& arguments)
{
    std::string error;
    auto started = LaunchedApplication::spawn(arguments, error);
    const std::lock_guard<std::mutex> guard(taskLock);
    task = std::move(started);
    spawnError = error;
}

// Takes the first application found: the installed path, then the record for
// AppToLaunchBundleIdMAS, then the one for AppToLaunchBundleId. One that exists but is not
// executable ends the launch with an alert instead of falling through to the next.
void PluginsMainUIController::launchCocoaApplication()
{
    // The folder follows the word without a separator: /tmp/x gives Photoshop/tmp/x.
    const std::string argument = "Photoshop" + getImagePathDirectory();
    const std::string path = PluginServices::get().installedApplicationPath();
    const char* const deniedText = "Varnolt Plugin Application Has the incorrect permissions and cannot be launched";

    std::string executable;
    if (exchangePathExists(path))
    {
        if (!isExecutableFile(path))
        {
            alert("Permission Denied", "Varnolt Plugin Application (App) Has the incorrect permissions and cannot be launched");
            return;
        }
        executable = path;
    }
    else if (const std::string alternative = recordedApplication(AppToLaunchBundleIdMAS); !alternative.empty())
    {
        if (!isExecutableFile(alternative))
        {
            alert("Permission Denied", "Varnolt Plugin Application (MAS) Has the incorrect permissions and cannot be launched");
            return;
        }
        // Only alternative is started here, yet a main application without execute permission
        // still refuses the launch.
        const std::string main = recordedApplication(AppToLaunchBundleId);
        if (!main.empty() && !isExecutableFile(main))
        {
            alert("Permission Denied", deniedText);
            return;
        }
        executable = alternative;
    }
    else
    {
        const std::string main = recordedApplication(AppToLaunchBundleId);
        if (main.empty())
        {
            alert("Failed to Launch", "Varnolt Plugin Application not found");
            return;
        }
        if (!isExecutableFile(main))
        {
            alert("Permission Denied", deniedText);
            return;
        }
        executable = main;
    }

    startTask({ executable, argument });

    PluginClock& clock = PluginServices::get().clock();
    // Blocks the current queue briefly, so that a program that dies at once is already gone at the
    // test below.
    clock.sleepFor(0.2);
    // The application is the process started here: once it is not running
    // (it could not start, or it has ended) no later test can see it run.
    if (CocoaApplicationIsRunning())
    {
        launchSuccessful = true;
        TimedQueue& queue = getDispatchQueue();
        // Counted from init, this fires after about 0.3 + 0.2 + 2.0 = 2.5 s, and the first
        // checkAppRunning after about 5.5 s.
        queue.schedule(2.0, [this] { triggerLaunchedBool(); }, this);
        queue.schedule(5.0, [this] { checkAppRunning(); }, this);
        return;
    }
    didFinishAndCloseUI = true;
    std::string errorText;
    {
        // The text is copied and the lock released before the alert, so an open alert does not
        // hold up taskIsRunning or killTask.
        const std::lock_guard<std::mutex> guard(taskLock);
        errorText = task != nullptr ? task->errorOutput(300) : spawnError;
    }
    // The application has gone: after the alert the wait ends, as it ends
    // when a running application goes; nothing is left to write a result.
    onLoopThread([this, errorText] {
        alert("Failed to Launch", errorText);
        stopModal();
    });
}

void PluginsMainUIController::triggerLaunchedBool()
{
    launchTimerTriggered = true;
}

void PluginsMainUIController::checkFiles()
{
    const bool exists = exchangePathExists(resultFlagPath());
    if (exists || shouldQuit)
    {
        didFinishAndCloseUI = true;
        const bool failedToRun = !exists && !launchTimerTriggered && launchSuccessful;
        onLoopThread([this, failedToRun] {
            // This only clears the loop's flag; the window is still there for the alert, since
            // init closes it after the loop returns.
            stopModal();
            if (failedToRun)
                alert("Varnolt Plugin Application Failed", "Varnolt Plugin Application failed to run");
        });
        return;
    }
    getDispatchQueue().schedule(1.0, [this] { checkFiles(); }, this);
}

// Covers an application that ends without leaving the result flag, for which checkFiles alone
// would go on polling.
void PluginsMainUIController::checkAppRunning()
{
    if (didFinishAndCloseUI)
        return;
    if (!CocoaApplicationIsRunning())
    {
        didFinishAndCloseUI = true;
        onLoopThread([this] { stopModal(); });
        return;
    }
    getDispatchQueue().schedule(1.0, [this] { checkAppRunning(); }, this);
}

void PluginsMainUIController::setActionDataUsage(bool flag)
{
    useActionData = flag;
}

// Starts the executables recorded under both identifiers, not just the first, and without
// arguments. Their process objects go to ProcessState instead of task, so killTask does not end
// them and they outlive this controller.
void PluginsMainUIController::bringApplicationToFront()
{
    ProcessState& state = processState();
    for (const char* identifier : { AppToLaunchBundleIdMAS, AppToLaunchBundleId })
    {
        const std::string path = recordedApplication(identifier);
        if (path.empty() || !isExecutableFile(path))
            continue;
        std::string error;
        if (auto started = LaunchedApplication::spawn({ path }, error))
        {
            const std::lock_guard<std::mutex> guard(state.lock);
            state.broughtToFront.push_back(std::move(started));
        }
    }
}

bool PluginsMainUIController::taskIsRunning()
{
    const std::lock_guard<std::mutex> guard(taskLock);
    return task != nullptr && task->isRunning();
}

// Holds taskLock while terminate waits, so a taskIsRunning call on another thread blocks until the
// outcome is known.
bool PluginsMainUIController::killTask()
{
    const std::lock_guard<std::mutex> guard(taskLock);
    return task != nullptr && task->terminate(PluginServices::get().clock(), 5.0);
}

uint8_t DoUI(bool flag)
{
    initializeCocoaUI(flag);
    if (sPSUIHooks.suite != nullptr && sSPBasic != nullptr && sSPBasic->ReleaseSuite != nullptr)
    {
        sSPBasic->ReleaseSuite(sPSUIHooks.name, sPSUIHooks.version);
        // Cleared so that a later DoUI does not release the same suite twice.
        sPSUIHooks.suite = nullptr;
    }
    return 0;
}

int initializeCocoaUI(bool flag)
{
    ProcessState& state = processState();
    // The old controller is destroyed only after the new one is built, and may null the global
    // pointer; init then sets it again. The new one is kept after init returns, so
    // ApplicationIsRunning and KillApplication still reach its process.
    state.controller = std::make_unique<PluginsMainUIController>();
    state.controller->init(flag);
    return 0;
}

int closeCocoaUI()
{
    if (gpluginsMainUIController == nullptr)
        return kNoController;
    gpluginsMainUIController->closeUI();
    return 0;
}

uint8_t CloseUI()
{
    return (uint8_t) closeCocoaUI();
}

int uiIncreaseProgressBar()
{
    if (gpluginsMainUIController == nullptr)
        return kNoController;
    gpluginsMainUIController->increaseProgressBar();
    return 0;
}

uint8_t IncreaseProgressBar()
{
    return (uint8_t) uiIncreaseProgressBar();
}

bool CocoaApplicationIsRunning()
{
    return gpluginsMainUIController != nullptr && gpluginsMainUIController->taskIsRunning();
}

bool CocoaKillApplication()
{
    return gpluginsMainUIController != nullptr && gpluginsMainUIController->killTask();
}

bool ApplicationIsRunning()
{
    return CocoaApplicationIsRunning();
}

bool KillApplication()
{
    return CocoaKillApplication();
}

std::string getImagePathDirectory()
{
    return exchangeFolderForHost(gFilterRecord != nullptr ? gFilterRecord->hostSig : 0);
}

// An 'AffP' host gets the worker even on the loop's thread. Otherwise a running step gets its own
// queue, so rescheduling stays there; a thread without a queue falls back to the controller's
// loop, then to the worker.
TimedQueue& getDispatchQueue()
{
    if (gFilterRecord != nullptr && gFilterRecord->hostSig == VARN_HOST_SIG_AFFP)
        return workerQueue();
    if (TimedQueue* current = TimedQueue::current())
        return *current;
    if (gpluginsMainUIController != nullptr)
        return gpluginsMainUIController->mainQueue();
    return workerQueue();
}
