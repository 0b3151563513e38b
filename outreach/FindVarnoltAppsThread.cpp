/*
 * Copies the finder's results into the send-to controller's lists on a background thread and loads
 * the icons along the way. The finder's paths and names are read in step by index, so both lists
 * must match and the controller must outlive the thread.
 */
#include "outreach/FindVarnoltAppsThread.h"

#include "outreach/DesktopEntry.h"
#include "outreach/OutreachEndpoints.h"
#include "outreach/OutreachFetch.h"
#include "outreach/SxProShareApplicationFinder.h"
#include "outreach/SxProShareSendToAppController.h"

namespace
{
juce::Image iconOf(const juce::File& entryFile)
{
    DesktopEntry entry;
    if (! entry.read(entryFile))
        return {};
    const juce::File iconFile = entry.findIconFile();
    juce::MemoryBlock bytes;
    // A missing, oversized or unreadable icon file leaves the application with a null image.
    if (iconFile == juce::File() || iconFile.getSize() > OutreachEndpoints::maxImageBytes || ! iconFile.loadFileAsData(bytes))
        return {};
    return OutreachFetch::decodeImage(bytes.getData(), bytes.getSize());
}
}

FindVarnoltAppsThread::FindVarnoltAppsThread(SxProShareSendToAppController* owner) : juce::Thread({}), controller(owner)
{
}

FindVarnoltAppsThread::~FindVarnoltAppsThread()
{
    // Waits without a time limit, so run has returned before the thread object goes.
    stopThread(-1);
}

void FindVarnoltAppsThread::run()
{
    const auto& finder = *controller->finder;
    for (int i = 0; i < finder.listOfApplicationPaths.size(); ++i)
    {
        const juce::String path = finder.listOfApplicationPaths[i];
        controller->applications.add(juce::File(path));
        controller->applicationNames.add(finder.listOfApplicationNames[i]);
        if (controller->iconPaths.contains(path))
            continue;
        // Path and icon are added together, null images included, so an index into iconPaths also
        // fits icons.
        controller->iconPaths.add(path);
        controller->icons.add(iconOf(juce::File(path)));
    }
}
