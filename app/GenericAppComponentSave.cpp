// Saving and printing images: the save panel and its background write, the
// write-back over the opened file for Lightroom and Photos, and printing.

#include "app/GenericAppComponent.h"

#include "app/AppAlerts.h"
#include "app/DeferredDelete.h"
#include "app/ImageSavePanel.h"
#include "app/ImageWriteQueue.h"
#include "core/ImageCodec.h"
#include "core/SafeFileWrite.h"
#include "core/SxImageRgbaBytes.h"
#include "core/SxPropertySet.h"
#include "layers/Layer.h"
#include "layers/LayerManager.h"
#include "layers/LayerSaveOptions.h"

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

bool writeWithTemporaryFile(const juce::File& target, const juce::MemoryBlock& bytes)
{
    if (! target.getParentDirectory().createDirectory())
        return false;
    return replaceFileWithData(target, bytes.getData(), bytes.getSize());
}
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

    // 2. The full-size result.
    SxImageRgbaBytes* result = renderFullSize(0);
    if (result == nullptr)
        return;

    // 3. No tooltips while the panel is open.
    removeTooltipWindow();

    // 4. The starting folder.
    juce::File startFolder;
    if (auto* settings = getMainSettingsFile())
    {
        const juce::String last = settings->getValue("LastDirectoryForSave");
        if (last.isNotEmpty())
            startFolder = juce::File(last);
    }
    if (useImageLocation && imagePath.isNotEmpty())
        startFolder = juce::File(imagePath).getParentDirectory();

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
                    result->flattenOntoColor(opaqueWhite);
                ImageCodec::WriteOptions options = panel->getImageProperties();
                options.metadata.dpiX = self->horizontalResolution;
                options.metadata.dpiY = self->verticalResolution;
                options.metadata.exif = self->exifData;
                ImageWriteQueue::enqueueWrite(*result, destination.file, options);
            }
            else
            {
                AppAlerts::showWarning("Image Not Saved",
                                       "The image could not be saved as \"" + chosen.getFullPathName() + "\".");
            }
        }
        // Whatever the answer: the result goes and the tooltips come back.
        result->release();
        if (self != nullptr)
            self->applyTooltipSetting();
        deleteWhenMessagesRun(std::unique_ptr<ImageSavePanel>(panel));
    });
}

bool GenericAppComponent::writeBackToImageFile()
{
    // 1. The full-size result.
    SxImageRgbaBytes* result = renderFullSize(0);
    if (result == nullptr)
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
    result->release();
    if (! imageWritten)
    {
        AppAlerts::showWarning("Image Not Saved", "The result could not be written to \"" + file.getFullPathName() + "\".");
        return false;
    }

    // 7. The Photos session's settings: "VER2" and the effect's settings.
    if (isHostedBy(8) && photosSideFile != juce::File() && layerManager != nullptr)
    {
        SxPropertySet settings;
        const LayerSaveOptions noOptions;
        if (isLayersMode())
            layerManager->saveLayerStack(settings, &noOptions);
        else if (Layer* effect = layerManager->getFirstEffectLayer())
            effect->saveParameters(settings, &noOptions);
        juce::MemoryOutputStream out;
        out.write("VER2", 4);
        settings.writeToStream(out);
        if (! writeWithTemporaryFile(photosSideFile, out.getMemoryBlock()))
        {
            AppAlerts::showWarning("Settings Not Saved",
                                   "The settings could not be written to \"" + photosSideFile.getFullPathName() + "\".");
            return false;
        }
    }

    // 8.
    requestQuit();
    return true;
}

void GenericAppComponent::printImage()
{
    SxImageRgbaBytes* result = renderFullSize(0);
    if (result == nullptr)
        return;
    const juce::String title = imagePath.isNotEmpty() ? juce::File(imagePath).getFileName() : getApplicationFolderName();
    ImageWriteQueue::enqueuePrint(*result, title);
    result->release();
}
