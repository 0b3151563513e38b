// Saving and printing images: the save panel and its background write, the
// write-back over the opened file for Lightroom and Photos, and printing.

#include "app/GenericAppComponent.h"

#include "app/AppAlerts.h"
#include "app/DeferredDelete.h"
#include "app/ImageSavePanel.h"
#include "app/ImageWriteQueue.h"
#include "core/ImageCodec.h"
#include "core/SxImageRgbaBytes.h"

#include <memory>

namespace
{
constexpr uint32_t opaqueWhite = 0xFFFFFFFFu;

// The format of the write-back by the opened file's extension.
ImageCodec::Format writeBackFormat(const juce::String& path)
{
    const juce::String extension = juce::File(path).getFileExtension().toLowerCase();
    if (extension == ".jpg" || extension == ".jpeg")
        return ImageCodec::Format::jpeg;
    if (extension == ".png")
        return ImageCodec::Format::png;
    return ImageCodec::Format::tiff;
}
}

juce::File GenericAppComponent::saveStartFolder()
{
    if (useImageLocation && imagePath.isNotEmpty())
        return juce::File(imagePath).getParentDirectory();
    if (auto* settings = getMainSettingsFile())
    {
        const juce::String last = settings->getValue("LastDirectoryForSave");
        if (last.isNotEmpty())
            return juce::File(last);
    }
    return {};
}

void GenericAppComponent::saveOrApplyImage()
{
    // 1. Host sessions write their result back.
    if (isPluginSession())
    {
        stopPresetPreviewThread();
        if (isHostedBy(2) || isHostedBy(9) || isHostedBy(10) || isHostedBy(11))
        {
            writeBackToExchangeHost();
            return;
        }
        if (isHostedBy(4) || isHostedBy(8))
            writeBackToImageFile();
        return;
    }

    // 2. The full-size result, held until the panel's answer.
    auto result = std::make_shared<SxRef<SxImageRgbaBytes>>(renderFullSize(0));
    if (! *result)
        return;

    // 3. No tooltips while the panel is open.
    removeTooltipWindow();

    // 4. The starting folder.
    const juce::File startFolder = saveStartFolder();

    // 5. The panel, as a sheet over the main window.
    auto* panel = new ImageSavePanel();
    if (startFolder != juce::File())
        panel->setDirectoryURL(startFolder);
    panel->setNameFieldStringValue(juce::File(imagePath).getFileName());
    juce::Component::SafePointer<GenericAppComponent> self(this);
    panel->beginSheetModalForWindow(this, [self, panel, result](int answer) {
        // Completion: the write goes to the background worker with its own reference.
        if (self != nullptr && answer == 1)
        {
            const juce::File chosen = panel->URL();
            if (auto* settings = self->getMainSettingsFile())
                settings->setValue("LastDirectoryForSave", chosen.getParentDirectory().getFullPathName());
            const auto destination = panel->getImageDestination();
            if (destination.isValid())
            {
                const juce::String extension = chosen.getFileExtension().toLowerCase();
                if (extension == ".jpg" || extension == ".jpeg")
                    (*result)->flattenOntoColor(opaqueWhite);
                ImageCodec::WriteOptions options = panel->getImageProperties();
                options.metadata.dpiX = self->horizontalResolution;
                options.metadata.dpiY = self->verticalResolution;
                options.metadata.exif = self->exifData;
                ImageWriteQueue::enqueueWrite(**result, destination.file, options);
            }
            else
            {
                AppAlerts::showWarning("Image Not Saved",
                                       "The image could not be saved as \"" + chosen.getFullPathName() + "\".");
            }
        }
        // Whatever the answer: the result goes and the tooltips come back.
        result->reset();
        if (self != nullptr)
            self->applyTooltipSetting();
        deleteWhenMessagesRun(std::unique_ptr<ImageSavePanel>(panel));
    });
}

bool GenericAppComponent::writeBackToImageFile()
{
    // 1. The full-size result.
    SxRef<SxImageRgbaBytes> result(renderFullSize(0));
    if (! result)
        return false;

    // 2.-6. Over the opened file, in the format its extension names (JPEG over
    // white), with its resolution and EXIF data.
    const juce::File file(imagePath);
    ImageCodec::WriteOptions options;
    options.format = writeBackFormat(imagePath);
    if (options.format == ImageCodec::Format::jpeg)
        result->flattenOntoColor(opaqueWhite);
    options.metadata.dpiX = horizontalResolution;
    options.metadata.dpiY = verticalResolution;
    options.metadata.exif = exifData;
    const bool imageWritten = ImageCodec::writeFile(*result, file, options);
    result.reset();
    if (! imageWritten)
    {
        AppAlerts::showWarning("Image Not Saved", "The result could not be written to \"" + file.getFullPathName() + "\".");
        return false;
    }

    // 7. The Photos session's settings.
    if (! hosting->writePhotosSideFile())
        return false;

    // 8.
    requestQuit();
    return true;
}

void GenericAppComponent::printImage()
{
    SxRef<SxImageRgbaBytes> result(renderFullSize(0));
    if (! result)
        return;
    const juce::String title = imagePath.isNotEmpty() ? juce::File(imagePath).getFileName() : getApplicationFolderName();
    ImageWriteQueue::enqueuePrint(*result, title);
}
