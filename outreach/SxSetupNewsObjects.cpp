/*
 * Works through the downloaded news list line by line on its own thread and collects the entries
 * that have a showable picture. Numbers and entries go into arrays that belong to others, and the
 * controller is told once, at the end, through its asynchronous update. A request to exit ends the
 * run without that update.
 */
#include "outreach/SxSetupNewsObjects.h"

#include "outreach/OutreachEndpoints.h"
#include "outreach/OutreachFetch.h"
#include "outreach/OutreachFileNames.h"
#include "outreach/SxNewsController.h"
#include "outreach/SxNewsObject.h"

SxSetupNewsObjects::SxSetupNewsObjects(const juce::String& address, juce::OwnedArray<SxNewsObject>* downloaded,
                                       juce::Array<int>* listedNumbers, SxNewsController* newsController)
    : juce::Thread({}),
      listAddress(address),
      downloadedNewsObjects(downloaded),
      listedNewsNumbers(listedNumbers),
      controller(newsController)
{
}

SxSetupNewsObjects::~SxSetupNewsObjects()
{
    stopThread(-1);
}

void SxSetupNewsObjects::run()
{
    juce::StringArray lines;
    if (listAddress.isNotEmpty())
        lines.addLines(OutreachFetch::getText(listAddress, OutreachEndpoints::maxListBytes));

    for (const auto& rawLine : lines)
    {
        if (threadShouldExit())
            return;
        const juce::String line = rawLine.trim();
        if (line.isEmpty())
            continue;
        const juce::String name = SxNewsObject::entryNameOf(line);
        if (! OutreachFileNames::isSafeFileName(name))
            continue;
        const int number = SxNewsObject::entryNumberOf(name);
        // Noted before the cache check, so the numbers cover every listed entry with an accepted
        // name, whether it is cached, downloaded or without a picture.
        listedNewsNumbers->add(number);
        if (controller->isNewsCached(name))
            continue;

        auto entry = std::make_unique<SxNewsObject>(line, controller->callback, controller);
        entry->fetchEntry();
        // Asked again after the download, which can take long, so that no picture is fetched for a
        // run that is ending.
        if (threadShouldExit())
            return;
        entry->prepareImage();
        if (! entry->hasShowableImage())
            continue;
        bool duplicate = false;
        for (auto* other : *downloadedNewsObjects)
            duplicate = duplicate || other->newsID == number;
        // The array takes ownership here. A second entry with the same number stays with the
        // unique_ptr and is deleted at the end of this pass.
        if (! duplicate)
            downloadedNewsObjects->add(entry.release());
    }
    controller->triggerAsyncUpdate();
}
