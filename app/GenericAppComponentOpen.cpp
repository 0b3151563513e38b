// Opening images: the photo panel, file drops, reading a file into the source
// image, the working image and the layer stack of a new document, and the
// colour-profile conversions of host sessions.

#include "app/GenericAppComponent.h"
#include "core/SxSmartPtr.h"

#include "app/AppGlobals.h"
#include "app/EffectCategory.h"
#include "app/GenericAppDocument.h"
#include "app/StaticImageLayer.h"
#include "core/ImageBridges.h"
#include "core/ImageCodec.h"
#include "core/Resampling.h"
#include "core/SwapFiles.h"
#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"
#include "layers/Layer.h"
#include "layers/LayerManager.h"
#include "presets/PresetManager.h"
#include "ui/lists/SxAlertComponent.h"

#include <lcms2.h>

#include <algorithm>

namespace
{
// The unedited copy of the opened photograph in the application's folder.
const char* const kOriginalSwapFile = "origBeforeEdit.tmp";

// Zero, negative and NaN values all fail the comparison and become 72, so a file without
// resolution data still gets a usable figure, while 300 stays 300.
float resolutionOrDefault(double dpi)
{
    return dpi > 0.0 ? (float) dpi : 72.0f;
}

// Host profile to sRGB (toWorking) or back, keeping the alpha bytes; the image
// is replaced by the converted copy. False, leaving it as it was, when no
// transform can be made from the profile.
bool convertWithProfile(SxImageRgbaBytes*& image, const juce::MemoryBlock& profile, bool toWorking)
{
    if (image == nullptr || image->data == nullptr)
        return false;
    // The clone supplies a target of the same size and also the alpha bytes. The transforms are
    // made without the flag that copies alpha, so lcms leaves that byte of the target alone.
    SxRef<SxImageRgbaBytes> copy(image->clone());
    cmsHPROFILE host = cmsOpenProfileFromMem(profile.getData(), (cmsUInt32Number) profile.getSize());
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsHTRANSFORM transform = nullptr;
    // If either profile is missing, transform stays null and the function returns false below,
    // after closing whichever profile did open.
    if (host != nullptr && srgb != nullptr)
        transform = toWorking ? cmsCreateTransform(host, TYPE_ARGB_8, srgb, TYPE_ARGB_8, INTENT_PERCEPTUAL, 0)
                              : cmsCreateTransform(srgb, TYPE_ARGB_8, host, TYPE_ARGB_8, INTENT_PERCEPTUAL, 0);
    // A finished transform no longer needs its profiles, so both are closed here on the success
    // and the failure path alike.
    if (host != nullptr)
        cmsCloseProfile(host);
    if (srgb != nullptr)
        cmsCloseProfile(srgb);
    if (transform == nullptr)
        return false;
    // The count is in pixels, not bytes, and the whole image is converted as one run, which needs
    // rows that follow each other without padding.
    cmsDoTransform(transform, image->data, copy->data, (cmsUInt32Number) ((size_t) image->width * (size_t) image->height));
    cmsDeleteTransform(transform);
    // The caller's reference to the unconverted image goes with it.
    SxRef<SxImageRgbaBytes> unconverted(image);
    // This must come after unconverted has taken the old pointer. detach hands the copy's
    // reference to the caller, so other raw pointers to the old image must not be used after a
    // successful call.
    image = copy.detach();
    return true;
}
}

//==============================================================================
// Choosing and dropping files.

void GenericAppComponent::chooseImageToOpen()
{
    juce::File chosen;
    chooseImagePathWithPanel(chosen);
    // openImageFile sets imagePath only once the file has been decoded, and the comparison below
    // relies on that.
    if (chosen.existsAsFile())
        openImageFile(chosen, false);
    // Only a file the panel returned, and that opened, is remembered.
    if (useImageLocation && chosen != juce::File() && imagePath == chosen.getFullPathName())
        if (auto* settings = getMainSettingsFile())
            settings->setValue("ImagePath", chosen.getFullPathName());
}

bool GenericAppComponent::isInterestedInFileDrag(const juce::StringArray& files)
{
    if (isPluginSession())
        return false;
    // The endings carry no dot and are compared without regard to case, so "photo.jpg" matches
    // "JPG". One matching path is enough to accept the whole drag.
    juce::StringArray endings { "JPG", "PNG", "JPEG", "TIF", "TIFF", "NEF", "CR2", "PSD", "BMP", "vnp" };
    endings.add(getProjectFileExtension());
    for (const auto& path : files)
        for (const auto& ending : endings)
            if (path.endsWithIgnoreCase(ending))
                return true;
    return false;
}

void GenericAppComponent::filesDropped(const juce::StringArray& files, int, int)
{
    if (files.isEmpty())
        return;
    // Tool mode ends before the file is read, so it is over even when the dropped file turns out
    // not to decode.
    if (toolModeActive)
        endToolMode();
    openImageFile(juce::File(files[0]), false);
}

//==============================================================================
// Reading a photograph.

int GenericAppComponent::getMaxImageSize()
{
    // The limit is twice the texture size: a maxTextureSize of 4096 allows a longer side of 8192
    // pixels.
    return (int) (2.0f * (float) maxTextureSize);
}

// Replaces the open document with a photograph. The numbered steps depend on their order: old work
// stops, the images go, path and metadata are set, and sourceImage is filled before
// setUpDocumentForNewImage, which returns at once without it. With fitLater, timer 8200 is started
// as well.
void GenericAppComponent::openImageFile(const juce::File& file, bool fitLater)
{
    // The file is decoded before anything of the open document changes: a file
    // that does not decode leaves document, settings and title as they were.
    ImageCodec::Metadata metadata;
    SxRef<SxImageRgbaBytes> decoded(ImageCodec::readFile(file, &metadata));
    if (! decoded)
    {
        new SxAlertComponent("unreadablePhotoAlert", "Cannot Open Photo",
                             "\"" + file.getFileName()
                                 + "\" could not be read as a photo. Please choose a JPEG, PNG, TIFF, PSD or camera "
                                   "raw file.",
                             nullptr);
        return;
    }

    // 1-3.
    endWorkOnDocument();
    // endWorkOnDocument has waited for the preview render by now, so the images are not dropped in
    // the middle of one.
    sourceImage.reset();
    workingImage.reset();

    // 4. Settings of a new document.
    if (auto* settings = getMainSettingsFile())
    {
        settings->setValue("ImagePath", file.getFullPathName());
        settings->setValue("freshProject", true);
        settings->removeValue("freshProjectUndoCount");
        settings->setValue("NeedsToLoadImagePath", juce::String());
    }

    // 5.
    imagePath = file.getFullPathName();
    nameWindowAfter(file);

    // 6. Resolution and EXIF data.
    exifData = metadata.exif;
    horizontalResolution = resolutionOrDefault(metadata.dpiX);
    verticalResolution = resolutionOrDefault(metadata.dpiY);

    // 7. The pixels at the file's full size.
    sourceImage = std::move(decoded);
    if (limitsOpenedImageSize())
    {
        const int limit = getMaxImageSize();
        const int longer = juce::jmax(sourceImage->width, sourceImage->height);
        if (limit > 0 && longer > limit)
        {
            // With a limit of 8192, a 16384 x 10 photograph gets scale 0.5 and becomes 8192 x 5.
            // At 16384 x 1 the height would truncate to 0, which jmax raises to 1.
            const double scale = (double) limit / (double) longer;
            sourceImage->resize(juce::jmax(1, (int) (sourceImage->width * scale)),
                                juce::jmax(1, (int) (sourceImage->height * scale)), 4);
        }
    }

    // 8-10.
    swapImageToDisk(*sourceImage, kOriginalSwapFile);
    setUpDocumentForNewImage(false);
    if (fitLater)
        startTimer(8200, 1500);
}

// Brings rendering, preset previews and cropping to a stop and clears the crop values. Both ways
// of starting a document, from a photograph and from a project, call it before they let go of the
// old images.
void GenericAppComponent::endWorkOnDocument()
{
    waitForPreviewRender();
    stopPresetPreviewThread();
    closeCrop();
    std::fill(cropRect, cropRect + 4, 0.0f);
    cropAspect = 0;
}

void GenericAppComponent::nameWindowAfter(const juce::File& file)
{
    // A component without a parent is its own top-level component. The second test keeps it from
    // being renamed in that case.
    if (auto* window = getTopLevelComponent(); window != nullptr && window != this)
    {
        window->setName(file.getFileName());
        if (auto* peer = window->getPeer())
            peer->setRepresentedFile(file);
    }
}

// Returns a new image that the caller must own; both callers pass it to workingImage.reset. It
// needs a sourceImage, and in a plug-in session it may also replace hostMask.
SxImageRgbaBytes* GenericAppComponent::fitSourceIntoWorkingImage(const std::array<float, 4>& box)
{
    const auto size = workingImageSizeFor(sourceImage->width, sourceImage->height, box);
    auto* fitted = new SxImageRgbaBytes(size.x, size.y);
    // The rectangles name the first and last pixel, not the size: a 4000 pixel wide source runs
    // from 0 to 3999.
    const float sourceRect[4] = { 0.0f, 0.0f, (float) (sourceImage->width - 1), (float) (sourceImage->height - 1) };
    const float destRect[4] = { 0.0f, 0.0f, (float) (size.x - 1), (float) (size.y - 1) };
    fitted->copyScaledRegion(*sourceImage, sourceRect, destRect, usesAreaResampling() ? 3 : 1);

    // The host's mask is used only when it has exactly the source's dimensions, because the source
    // rectangle is applied to it too. Otherwise hostMask is left as it was.
    if (isPluginSession() && hostImageMask != nullptr && hostImageMask->width == sourceImage->width
        && hostImageMask->height == sourceImage->height)
    {
        hostMask = std::make_unique<SxImageAlphaByte>(size.x, size.y);
        float maskSource[4] = { sourceRect[0], sourceRect[1], sourceRect[2], sourceRect[3] };
        float maskDest[4] = { destRect[0], destRect[1], destRect[2], destRect[3] };
        resampleAlphaImage(*hostMask, *hostImageMask, maskSource, maskDest, 1);
    }
    return fitted;
}

// Largest size with the source's proportions that fits the box, counted in steps between pixels.
// For a box of 800 x 600, a 4001 x 3001 source gives 801 x 601. A 3001 x 4001 source would be 1066
// steps high, so height rules and the result is 451 x 601. Smaller sources are enlarged.
juce::Point<int> GenericAppComponent::workingImageSizeFor(int width, int height, const std::array<float, 4>& box)
{
    // 64-bit values keep the products of two side lengths below from overflowing an int.
    const juce::int64 sw = width - 1, sh = height - 1;
    const juce::int64 bw = (juce::int64) (box[2] - box[0]), bh = (juce::int64) (box[3] - box[1]);
    // A source one pixel wide or high keeps its size, which also avoids dividing by zero below.
    if (sw == 0 || sh == 0)
        return { width, height };
    juce::int64 fittedW = bw, fittedH = bw * sh / sw;
    if (fittedH > bh)
    {
        fittedW = bh * sw / sh;
        fittedH = bh;
    }
    return { (int) fittedW + 1, (int) fittedH + 1 };
}

// Rebuilds everything that depends on sourceImage: the working image, the layers, the style caches
// and the view. In layers mode the stack starts afresh; otherwise the present effect stays above
// the new photograph.
void GenericAppComponent::setUpDocumentForNewImage(bool replacing)
{
    if (! sourceImage || layerManager == nullptr)
        return;
    // Styles drop their caches below: no render may run meanwhile.
    waitForPreviewRender();

    if (!replacing)
    {
        // A timer left from an earlier opening must not fire during the set-up;
        // putNewImageUnderEffect starts it again at the end.
        stopTimer(8400);
        hideRandomizeHint();
    }
    if (presetManager != nullptr)
        presetManager->discardRenderedPreviews();
    if (replacing)
        if (auto* settings = getMainSettingsFile())
            settings->setValue("feshProject", true);

    // The working image, filled from the whole source, and a host's
    // selection at its size.
    SxRef<SxImageRgbaBytes> previousWorking(std::move(workingImage));
    workingImage.reset(fitSourceIntoWorkingImage(getWorkingImageFitBox()));
    if (isLayersMode())
        startLayerStackFromNewImage();
    else
        putNewImageUnderEffect(replacing);
    enableControlsOnce();
    // Released only now, so the former image lives until the layers, the styles and the view have
    // been given the new one.
    previousWorking.reset();

    if (auto* settings = getMainSettingsFile(); settings != nullptr && settings->getIntValue("currentSaveCount_v2", 0) > 5)
        startAdvertisementCheck();
    startTimer(3005, 100);
}

void GenericAppComponent::putNewImageUnderEffect(bool replacing)
{
    // An existing bottom layer is reused and only its image changes, so an effect above it
    // survives the change of photograph.
    auto* bottom = getStaticImageLayer();
    if (bottom == nullptr)
    {
        bottom = new StaticImageLayer();
        layerManager->appendLayer(bottom);
    }
    bottom->image = workingImage.get();

    // Every style forgets what it made of the old photograph.
    for (auto* category : categories)
        for (auto* style : category->styles)
        {
            setOwnerComponentRecursive(style, this);
            style->releaseRenderCaches(workingImage.get(), replacing);
        }
    // The present effect is kept and marked for rendering; only a stack without an effect gets the
    // first style.
    if (Layer* effect = layerManager->getFirstEffectLayer())
        effect->setNeedsRender(true);
    else
        selectEffect(0, false);

    showWorkingImageFitted();
    if (!replacing)
        startTimer(8400, 1500);
    // The store is emptied before layerStackChanged records a state, which makes the new document
    // the first undo entry.
    resetUndoStore();
    layerStackChanged();
    renderPreviewNow();
}

void GenericAppComponent::startLayerStackFromNewImage()
{
    // Unlike putNewImageUnderEffect, this discards the present layers. The first effect is
    // selected before the undo store is reset, so the first recorded state already contains it.
    restartStackFromWorkingImage();
    showWorkingImageFitted();
    resetToFirstEffect();
    refreshLayersPanel();
    resetUndoStore();
    layerStackChanged();
}

void GenericAppComponent::showWorkingImageFitted()
{
    setDocumentImage(workingImage.get());
    if (documentView != nullptr)
        documentView->fitInWindow(false);
}

void GenericAppComponent::enableControlsOnce()
{
    // The flag lasts as long as the component, so later documents skip this step.
    if (controlsEnabledOnce)
        return;
    enableControlsAndRefresh();
    controlsEnabledOnce = true;
}

void GenericAppComponent::resetToFirstEffect()
{
    selectEffect(0, true);
    renderPreviewNow();
}

bool GenericAppComponent::isPluginSession()
{
    return isHostedBy(1);
}

// Does nothing outside a plug-in session or without a host profile. The result is ignored: if no
// transform can be made, the image stays unconverted. On success the caller's pointer refers to a
// new image.
void GenericAppComponent::convertHostProfileToWorking(SxImageRgbaBytes*& image)
{
    if (isPluginSession() && hostProfile.getSize() != 0 && hostProfile.getData() != nullptr)
        convertWithProfile(image, hostProfile, true);
}

void GenericAppComponent::convertWorkingToHostProfile(SxImageRgbaBytes*& image)
{
    if (isPluginSession() && hostProfile.getSize() != 0 && hostProfile.getData() != nullptr)
        convertWithProfile(image, hostProfile, false);
}

// The component keeps ownership. The pointer is null before a document is opened and must not be
// kept across the opening of another.
SxImageRgbaBytes* GenericAppComponent::getSourceImage()
{
    return sourceImage.get();
}

SxImageRgbaBytes* GenericAppComponent::getWorkingImage()
{
    return workingImage.get();
}
