/*
 * Keeps the list of applications a picture can be sent to and carries out the choice of one. The
 * constructor starts the search, and until its last thread has ended every choice is ignored. A
 * choice runs in a fixed order: render, save behind an activity window, release the modal state,
 * then start the program with the saved file. If saving fails, a warning is shown and no program
 * is started.
 */
#include "outreach/SxProShareSendToAppController.h"

#include "core/SxImageRgbaBytes.h"
#include "core/SxLauncher.h"
#include "core/SxSmartPtr.h"
#include "outreach/DesktopEntry.h"
#include "outreach/FindVarnoltAppsThread.h"
#include "outreach/OutreachAppServices.h"
#include "outreach/OutreachDialogs.h"
#include "outreach/SaveFileActivityWindow.h"
#include "outreach/SxProShareApplicationFinder.h"
#include "ui/SxMainComponentServices.h"

SxProShareSendToAppController::SxProShareSendToAppController(OutreachAppServices* services)
    : SxComponent(juce::String()), owner(services), finder(std::make_unique<SxProShareApplicationFinder>())
{
    finder->findApplications(this);
}

SxProShareSendToAppController::~SxProShareSendToAppController()
{
    // The thread reads the finder's lists: it ends first.
    if (finderThread != nullptr)
    {
        finderThread->stopThread(-1);
        delete finderThread;
        finderThread = nullptr;
    }
    // After this, a second search step still waiting in the message queue finds no finder, so it
    // cannot start a new thread for this controller.
    finder.reset();
}

bool SxProShareSendToAppController::hasFinishedSearch() const
{
    // The thread is created only at the end of the finder's second step, so a null pointer means
    // the search is still in its earlier steps.
    return finderThread != nullptr && ! finderThread->isThreadRunning();
}

juce::Image SxProShareSendToAppController::getApplicationIcon(const juce::String& path)
{
    const int index = iconPaths.indexOf(path);
    return index >= 0 ? icons[index] : juce::Image();
}

juce::String SxProShareSendToAppController::getMachineModel()
{
    const juce::File productName("/sys/devices/virtual/dmi/id/product_name");
    // A missing file and one with only white space both lead to the fallback name.
    const juce::String model = productName.existsAsFile() ? productName.loadFileAsString().trim() : juce::String();
    return model.isNotEmpty() ? model : juce::String("Apple");
}

void SxProShareSendToAppController::sendToMenuItemChosen(int id)
{
    // Entry ids start at 100: with three applications 100 to 102 are valid, while 99 gives -1 and
    // 103 gives 3, and both are refused.
    const int index = id - 100;
    if (owner == nullptr || ! hasFinishedSearch() || ! juce::isPositiveAndBelow(index, applications.size()))
        return;
    const juce::String baseName = owner->getOpenedImageFile().getFileNameWithoutExtension();
    const juce::File application = applications[index];

    // 1. The full-size picture, rendered with its own progress window.
    SxRef<SxImageRgbaBytes> picture(owner->renderFullSize());

    // 2.-3. Written on the activity window's thread while the controls wait.
    auto& services = SxMainComponentServices::get();
    owner->showActivityIndicator("Saving...");
    // This component is never visible; as the modal one it keeps input from the other controls
    // until the file is written.
    services.presentModalOverlay(this, false);
    juce::File savedFile;
    bool saved = false;
    {
        SaveFileActivityWindow window(this, picture.get(), baseName, application.getFullPathName());
        window.runModal(5);
        // The results are copied out because the window ends with this block, before the indicator
        // is hidden and the modal state released.
        savedFile = window.savedFile;
        saved = window.saved;
    }

    // 4. Back on the message thread.
    services.hideActivityIndicator();
    services.dismissModalOverlay(this);
    if (! saved)
    {
        OutreachDialogs::get().showWarning("Send To Failed", "The picture could not be saved in the folder \"Varnolt\" "
                                                             "of your Pictures folder, so nothing was opened.");
        return;
    }
    openWithApplication(savedFile, application);
}

void SxProShareSendToAppController::openWithApplication(const juce::File& picture, const juce::File& application)
{
    DesktopEntry entry;
    if (! entry.read(application))
        return;
    const auto arguments = entry.argumentsToOpen(picture);
    // An entry that yields no command line starts nothing.
    if (! arguments.isEmpty())
        SxLauncher::startProgram(arguments);
}
