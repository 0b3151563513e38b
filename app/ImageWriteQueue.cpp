/*
 * Writes and prints pictures on a single background thread. The two enqueue functions wrap their
 * arguments in a heap-allocated job and add it to the pool, which runs it and then deletes it. The
 * base job keeps the picture and a pending-writes scope for as long as the job object exists, and
 * the derived jobs store the file, options or title as members of their own. Callers get no result
 * back: the outcome of a failed job appears as an alert.
 */
#include "app/ImageWriteQueue.h"

#include "app/AppAlerts.h"
#include "core/SxImageRgbaBytes.h"
#include "core/SxLauncher.h"
#include "core/SxPendingWrites.h"
#include "core/SxSmartPtr.h"

#include <memory>

namespace
{
// One worker thread for the whole process; it is never deleted because the
// process ends without running destructors.
juce::ThreadPool& worker()
{
    // The static is initialised on the first call, and the language makes that happen once even if
    // two threads arrive together.
    static auto* pool = new juce::ThreadPool(1);
    return *pool;
}

class ImageJob : public juce::ThreadPoolJob
{
public:
    // The job holds a reference of its own to the picture.
    ImageJob(const juce::String& name, SxImageRgbaBytes& picture)
        : juce::ThreadPoolJob(name), image(shareRef(&picture))
    {
    }

protected:
    SxRef<SxImageRgbaBytes> image;

private:
    // Created inside the enqueue call and released when the pool deletes the job, so it covers the
    // wait in the queue as well as the run.
    std::unique_ptr<SxPendingWrites::Scope> pending = std::make_unique<SxPendingWrites::Scope>();
};

class WriteJob : public ImageJob
{
public:
    WriteJob(SxImageRgbaBytes& picture, const juce::File& target, const ImageCodec::WriteOptions& writeOptions)
        : ImageJob("Write " + target.getFileName(), picture), file(target), options(writeOptions)
    {
    }

    JobStatus runJob() override
    {
        if (! ImageCodec::writeFile(*image, file, options))
            AppAlerts::showWarning("Image Not Saved",
                                   "The image could not be written to \"" + file.getFullPathName() + "\".");
        // Returned after a failure too; asking to run again would put the job back in the pool and
        // repeat the alert.
        return jobHasFinished;
    }

private:
    juce::File file;
    ImageCodec::WriteOptions options;
};

class PrintJob : public ImageJob
{
public:
    PrintJob(SxImageRgbaBytes& picture, const juce::String& jobTitle) : ImageJob("Print", picture), title(jobTitle) {}

    JobStatus runJob() override
    {
        const juce::File folder = juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("Varn Pack");
        folder.createDirectory();
        // Takes "Print.png", or the name with a number added when that file exists, so a file
        // already there is not overwritten.
        const juce::File file = folder.getNonexistentChildFile("Print", ".png", false);
        ImageCodec::WriteOptions png;
        png.format = ImageCodec::Format::png;
        // The && keeps the printer from being called when the PNG could not be written.
        const bool printed = ImageCodec::writeFile(*image, file, png)
                             && SxLauncher::printFile(file, ImageWriteQueue::printOptions(image->width, image->height, title));
        file.deleteFile();
        if (! printed)
            AppAlerts::showWarning("No Printer", "The image could not be printed: no printer is set up. Add a "
                                                 "printer in the system's printer settings, then print again.");
        return jobHasFinished;
    }

private:
    juce::String title;
};
}

void ImageWriteQueue::enqueueWrite(SxImageRgbaBytes& image, const juce::File& file, const ImageCodec::WriteOptions& options)
{
    // The true makes the pool the owner of the job; deleting it there also drops the picture
    // reference.
    worker().addJob(new WriteJob(image, file, options), true);
}

void ImageWriteQueue::enqueuePrint(SxImageRgbaBytes& image, const juce::String& title)
{
    worker().addJob(new PrintJob(image, title), true);
}

// Only a width greater than the height gives landscape: 801 x 800 yields 4, while a square 800 x
// 800 yields 3.
juce::StringArray ImageWriteQueue::printOptions(int width, int height, const juce::String& title)
{
    // orientation-requested: 3 portrait, 4 landscape.
    return { "-t", title.isNotEmpty() ? title : juce::String("Varn Pack"),
             "-o", "fit-to-page",
             "-o", "page-left=0",
             "-o", "page-right=0",
             "-o", "page-top=0",
             "-o", "page-bottom=0",
             "-o", width > height ? "orientation-requested=4" : "orientation-requested=3",
             "-o", "position=center" };
}
