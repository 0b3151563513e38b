/*
 * Collects the desktop entries that can open a picture in two steps on two threads, then starts
 * the thread that works on the result. The gather thread adds the image viewer and afterwards
 * posts the second step to the message thread, so the two steps never change the lists at the same
 * time. Both pass their candidates through the same filter, which fills the paths and names in
 * step. The posted step holds the shared state rather than the finder itself and does nothing once
 * the finder is gone.
 */
#include "outreach/SxProShareApplicationFinder.h"

#include "core/SxAppServices.h"
#include "outreach/DesktopEntry.h"
#include "outreach/FindVarnoltAppsThread.h"
#include "outreach/OutreachAppServices.h"
#include "outreach/SxProShareSendToAppController.h"

#include <juce_events/juce_events.h>

// What the posted second query reaches: the finder, until it is destroyed.
struct SxProShareApplicationFinder::Shared
{
    SxProShareApplicationFinder* finder = nullptr;
};

class SxProShareApplicationFinder::GatherThread : public juce::Thread
{
public:
    GatherThread(std::shared_ptr<Shared> state, SxProShareApplicationFinder& owner)
        : juce::Thread("Gather Thread"), shared(std::move(state)), finder(owner)
    {
    }
    // A timeout of -1 waits as long as the thread needs, because run() uses the finder and the
    // members of this object.
    ~GatherThread() override { stopThread(-1); }

    void run() override
    {
        finder.queryDidFinishGathering();
        // A search that is being stopped posts no second step.
        if (threadShouldExit())
            return;
        juce::MessageManager::callAsync([state = shared] {
            if (state->finder != nullptr)
                state->finder->queryDidFinishGatheringPart2();
        });
    }

    std::shared_ptr<Shared> shared;
    SxProShareApplicationFinder& finder;
    juce::String viewerId;
};

SxProShareApplicationFinder::SxProShareApplicationFinder() : shared(std::make_shared<Shared>())
{
    shared->finder = this;
}

SxProShareApplicationFinder::~SxProShareApplicationFinder()
{
    // Cleared before the wait for the thread: a second step that is already posted, or gets posted
    // meanwhile, then finds no finder. The shared state stays alive as long as that message holds
    // it.
    shared->finder = nullptr;
    gatherThread.reset();
}

juce::String SxProShareApplicationFinder::imageViewerId()
{
    // A setting of blanks only counts as not set, because it is trimmed first.
    const juce::String chosen = SxAppServices::get().getSettings().getValue("sendToImageViewer").trim();
    return chosen.isNotEmpty() ? chosen : DesktopEntry::defaultApplicationFor("image/png");
}

void SxProShareApplicationFinder::findApplications(SxProShareSendToAppController* controller)
{
    // The thread object is kept after it has ended, so a finder searches only once and later calls
    // return here.
    if (gatherThread != nullptr)
        return;
    delegate = controller;
    ownIdentifier = OutreachAppServices::get().getBundleIdentifier();
    gatherThread = std::make_unique<GatherThread>(shared, *this);
    // Filled in before the start, so the settings are read on the calling thread and the gather
    // thread only uses the finished string.
    gatherThread->viewerId = imageViewerId();
    gatherThread->startThread();
}

bool SxProShareApplicationFinder::accept(const juce::File& entryFile)
{
    DesktopEntry entry;
    if (entryFile == juce::File() || ! entry.read(entryFile) || ! entry.opensFiles())
        return false;
    // "org.example.viewer.desktop" becomes "org.example.viewer", which can be compared with the
    // bundle identifier. The ending is matched in any case.
    const juce::String entryIdentifier = entry.id.upToLastOccurrenceOf(".desktop", false, true);
    if (entryIdentifier.equalsIgnoreCase(ownIdentifier) || listOfApplicationNames.contains(entry.name))
        return false;
    // Both lists grow together, so one index stands for the same application in each.
    listOfApplicationNames.add(entry.name);
    listOfApplicationPaths.add(entryFile.getFullPathName());
    return true;
}

void SxProShareApplicationFinder::queryDidFinishGathering()
{
    // The image viewer, on the gather thread.
    accept(DesktopEntry::findEntryById(gatherThread->viewerId));
}

void SxProShareApplicationFinder::queryDidFinishGatheringPart2()
{
    // The maker's applications, by display name, on the message thread.
    struct Found
    {
        juce::String name;
        juce::File file;
    };
    std::vector<Found> found;
    for (const auto& entryFile : DesktopEntry::findAllEntries())
    {
        if (! DesktopEntry::idOf(entryFile).containsIgnoreCase("Varnolt"))
            continue;
        DesktopEntry entry;
        if (entry.read(entryFile))
            found.push_back({ entry.name, entryFile });
    }
    // Natural order puts "Tool 2" before "Tool 10". Entries with equal names keep the order they
    // were found in, and accept() then takes the first of them that passes.
    std::stable_sort(found.begin(), found.end(),
                     [](const Found& a, const Found& b) { return a.name.compareNatural(b.name) < 0; });
    for (const auto& candidate : found)
        accept(candidate.file);

    // An existing thread is never replaced. The new one starts only here, when both steps have
    // finished with the lists.
    if (delegate == nullptr || delegate->finderThread != nullptr)
        return;
    delegate->finderThread = new FindVarnoltAppsThread(delegate);
    delegate->finderThread->startThread();
}
