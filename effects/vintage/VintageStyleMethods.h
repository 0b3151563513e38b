/*
 * Carries out the Layer operations of a vintage style as templates over the style object. A style
 * supplies fields() for its settings and textures() for its images, and vintageparts does the
 * detailed work on both. Changes release the textures before the fields that name them are
 * rewritten, and a render loads them again from the current fields. No lock is taken here, so
 * fields and textures must not change while a render is reading them.
 */
#pragma once

#include "effects/vintage/VintageStyleParts.h"
#include "layers/Layer.h"
#include "ui/BuiltInArtwork.h"
#include "ui/SxMainComponentServices.h"
#include "ui/SxMainTabComponent.h"

// The Layer operations of the three vintage styles, which differ only by
// their kind: each style's override calls the one here with itself.
namespace vintagestyle
{
using vintageparts::Kind;

// Clearing grainMask after its release keeps a second call from releasing it again.
template <typename Style>
void destroy(Style& s)
{
    vintageparts::releaseTextures(s.textures());
    if (s.grainMask != nullptr)
        s.grainMask->release();
    s.grainMask = nullptr;
}

// Ends with the style's own randomizeParameters, so settings that are randomised do not stay at
// the defaults set here.
template <typename Style>
void resetParameters(Style& s, Kind kind)
{
    vintageparts::releaseTextures(s.textures());
    vintageparts::setDefaults(s.fields(), kind);
    s.randomizeParameters();
}

template <typename Style>
void randomizeParameters(Style& s, Kind kind)
{
    vintageparts::releaseTextures(s.textures());
    vintageparts::randomize(s.fields(), kind);
    // Before the controls are built there is nothing to sync; buildControls does it once they
    // exist.
    if (! s.mainTabs.isEmpty())
        s.syncControls();
}

template <typename Style>
void buildControls(Style& s, Kind kind)
{
    // The qualified name calls the base version directly. A plain s.buildControls() would come
    // back to the style's override and recurse without end.
    s.Layer::buildControls();
    auto* page = s.mainTabs.isEmpty() ? nullptr : dynamic_cast<SxMainTabComponent*>(s.mainTabs[0]);
    if (page == nullptr)
        return;
    page->reset(5, 3);
    page->setName("Adjust");
    page->ownerCallback = dynamic_cast<SxMainTabComponentCallback*>(SxMainComponentServices::get().getMainComponent());
    const juce::Image pressed = BuiltInArtwork::getImage("yesterviewAdjustTabSelected");
    page->setTabImages(BuiltInArtwork::getImage("yesterviewAdjustTab"), pressed, pressed);
    vintageparts::buildPage(s, *page, s.fields(), kind, s.overlayList, s.borderList);
    page->layoutControls();
    s.syncControls();
}

template <typename Style>
void releaseControls(Style& s)
{
    s.Layer::releaseControls();
    // The controls are gone after the base call, so the list pointers must not outlive it.
    s.overlayList = nullptr;
    s.borderList = nullptr;
}

template <typename Style>
void syncControls(Style& s)
{
    s.Layer::syncControls();
    if (! s.mainTabs.isEmpty())
        vintageparts::syncChoosers(s.fields(), s.overlayList, s.borderList);
}

// Textures are kept, since this path does not pick new ones; the controls are synced before the
// owner hears of the change.
template <typename Style>
void controlChanged(Style& s)
{
    s.syncControls();
    s.notifyOwnerComponent();
    s.parametersChanged(nullptr);
}

template <typename Style>
void imageListItemChosen(Style& s, GenericImageList* list, int index)
{
    // A pick outside its group is ignored.
    if (! vintageparts::pickTexture(list, index, s.fields(), s.textures(), s.overlayList, s.borderList))
        return;
    s.notifyOwnerComponent();
    s.parametersChanged(nullptr);
}

template <typename Style>
void saveParameters(Style& s, SxPropertySet& set, const LayerSaveOptions* options)
{
    s.Layer::saveParameters(set, options);
    vintageparts::saveKeys(set, s.fields());
}

template <typename Style>
void loadParameters(Style& s, const SxPropertySet& set, const LayerSaveOptions* options)
{
    // Released first because loadKeys may bring in other texture names, and images loaded for the
    // old ones would no longer match.
    vintageparts::releaseTextures(s.textures());
    vintageparts::loadKeys(set, s.fields());
    s.syncControls();
    s.Layer::loadParameters(set, options);
}

template <typename Style>
void loadLegacyParameters(Style& s, const juce::StringArray& lines, Kind kind)
{
    vintageparts::releaseTextures(s.textures());
    vintageparts::loadLegacyLines(lines, s.fields(), kind);
    if (! s.mainTabs.isEmpty())
        s.syncControls();
    s.Layer::loadLegacyParameters(lines);
}

template <typename Style>
void releaseRenderCaches(Style& s, SxImageRgbaBytes* image, bool flag)
{
    s.Layer::releaseRenderCaches(image, flag);
    // Goes through the style's own method, so its base call and texture release both happen.
    s.sourceImageChanged();
}

template <typename Style>
void sourceImageChanged(Style& s)
{
    s.Layer::sourceImageChanged();
    vintageparts::releaseTextures(s.textures());
}

template <typename Style>
void loadTextures(Style& s)
{
    const SxImageRgbaBytes* output = s.outputImage;
    // Without an output image the size is passed as 0 by 0.
    vintageparts::loadTextures(s.fields(), s.textures(), output != nullptr ? output->width : 0,
                               output != nullptr ? output->height : 0);
}

template <typename Style>
void render(Style& s, LayerRenderContext* context, Kind kind)
{
    s.Layer::render(context);
    const SxImageRgbaBytes* source = context != nullptr ? context->inputImage : nullptr;
    // Leaves after the base render when there are no pixels to read or no output to write, before
    // loading any texture.
    if (source == nullptr || source->data == nullptr || s.outputImage == nullptr)
        return;
    s.loadTextures(context->scale);
    vintageparts::render(*s.outputImage, *source, context->scale, s.fields(), s.textures(), kind);
}

// The output when the layer is clean and of the source's size, else a render.
template <typename Style>
SxImageRgbaBytes* getRenderedImage(Style& s, LayerRenderContext* context)
{
    const SxImageRgbaBytes* source = context != nullptr ? context->inputImage : nullptr;
    // An 800 by 600 output is not reused for a 400 by 300 source, even if the layer is clean. A
    // null source also falls through to a render, which then stops after its base part.
    if (! s.needsRender() && s.outputImage != nullptr && source != nullptr && s.outputImage->width == source->width
        && s.outputImage->height == source->height)
        return s.outputImage;
    s.render(context);
    // Lets the next call with a source of the same size return the finished output.
    s.setNeedsRender(false);
    return s.outputImage;
}
}
