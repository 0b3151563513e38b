/*
 * Carries what precipitation styles share around their own painting: settings snapshots, two
 * cached pictures, a brush mask and the controls. A control change publishes the settings, and the
 * outermost RenderScope takes them once for the whole render. The finished output is then
 * recomposited from the pictures with and without the fall, through a copy of the brush mask. A
 * style has to register its two picture references with usePictures() first; until then the
 * picture steps skip them or pass null.
 */
#include "effects/precipitation/PrecipitationStyle.h"

#include "core/ResourceArchive.h"
#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"
#include "effects/precipitation/PrecipitationSettings.h"
#include "effects/shared/EffectBrushComposite.h"
#include "effects/shared/ResourceEntryNames.h"
#include "ui/BuiltInArtwork.h"
#include "ui/SxMainComponentServices.h"
#include "ui/SxMainTabComponent.h"
#include "ui/controls/SxLabelImageListSlider.h"
#include "ui/controls/SxSliderBase.h"
#include "ui/lists/GenericImageList.h"

namespace precipitation
{
void drawEntry(juce::String& name, const char* group)
{
    if (const juce::String picked = resourcenames::randomEntry(group); picked.isNotEmpty())
        name = picked;
}

juce::String storedTextureName(const juce::String& stored, const juce::String& folder, const char* group,
                               bool folderAnywhere)
{
    // The extension goes first, so "a-none.png" is recognised below as "a-none".
    juce::String name = resourcenames::withoutImageExtension(stored);
    // Either every occurrence of the folder is removed or just a leading one. With folder "x/",
    // the name "x/cloud-01.jpg" becomes "cloud-01" both ways.
    if (folderAnywhere)
        name = name.replace(folder, "");
    else if (name.startsWith(folder))
        name = name.substring(folder.length());
    // Tested after the stripping, so a stored name that held nothing but the folder also gets the
    // first entry.
    if (name == "a-none" || name.isEmpty())
        name = resourcenames::firstEntry(group);
    return name;
}
}

PrecipitationStyle::PrecipitationStyle(EffectBrushState::Family family) : brushPanel(family) {}

PrecipitationStyle::~PrecipitationStyle() = default;

// ---- settings --------------------------------------------------------------

void PrecipitationStyle::publishSettings()
{
    snapshots.publish();
}

void PrecipitationStyle::takeSettings()
{
    const juce::SpinLock::ScopedLockType held(settingsLock);
    snapshots.takeLocked();
}

void PrecipitationStyle::takeSettingsOutsideRender()
{
    // During a render the snapshot must stay as it is, or one picture would mix old and new
    // settings.
    if (! insideRender)
        takeSettings();
}

PrecipitationStyle::RenderScope::RenderScope(PrecipitationStyle& owner)
    : style(owner), held(owner.renderLock), wasRendering(owner.insideRender)
{
    // A nested scope finds insideRender already set and keeps the snapshot of the outer one.
    if (! wasRendering)
        style.takeSettings();
    style.insideRender = true;
}

PrecipitationStyle::RenderScope::~RenderScope()
{
    // Puts back the earlier value instead of false, so that the end of a nested scope does not let
    // the rest of the outer render take new settings.
    style.insideRender = wasRendering;
}

// ---- pictures and the brush mask ---------------------------------------------

void PrecipitationStyle::usePictures(SxRef<SxImageRgbaBytes>& withFall, SxRef<SxImageRgbaBytes>& withoutFall)
{
    // Stores the addresses of the caller's references, not the pictures, so pictures replaced
    // later are seen here. The references must live as long as this object uses them.
    withPicture = &withFall;
    withoutPicture = &withoutFall;
}

void PrecipitationStyle::remakePictures(int width, int height)
{
    for (SxRef<SxImageRgbaBytes>* picture : { withoutPicture, withPicture })
    {
        // A picture that already has the right size is kept with its contents; the others are
        // replaced by new ones.
        if (picture == nullptr || (*picture != nullptr && (*picture)->width == width && (*picture)->height == height))
            continue;
        picture->reset(new SxImageRgbaBytes(width, height));
    }
}

void PrecipitationStyle::freePictures()
{
    for (SxRef<SxImageRgbaBytes>* picture : { withPicture, withoutPicture })
        if (picture != nullptr)
            freeUnderRenderLock(*picture);
}

void PrecipitationStyle::replaceBrushMask(const SxImageRgbaBytes* image)
{
    // A null image asks for a mask of 0 x 0.
    brushPanel.state.replaceMask(image != nullptr ? image->width : 0, image != nullptr ? image->height : 0);
}

SxImageAlphaByte* PrecipitationStyle::getBrushMask()
{
    return brushMask();
}

SxImageAlphaByte* PrecipitationStyle::brushMask()
{
    return brushPanel.state.brushMask.get();
}

void PrecipitationStyle::beginFullResolution(SxImageRgbaBytes* image, SxImageRgbaBytes* settings)
{
    Layer::beginFullResolution(image, settings);
    // Sized by the second picture here and by the first in endFullResolution(), so the two calls
    // belong together. A null picture leaves the mask as it is.
    if (settings != nullptr)
        brushPanel.state.resizeMask(settings->width, settings->height);
}

void PrecipitationStyle::endFullResolution(SxImageRgbaBytes* image, SxImageRgbaBytes* settings)
{
    Layer::endFullResolution(image, settings);
    if (image != nullptr)
        brushPanel.state.resizeMask(image->width, image->height);
}

SxImageRgbaBytes* PrecipitationStyle::getRenderedImage(LayerRenderContext* context)
{
    // Spans the base render and the recomposition, so both work with the same settings.
    const RenderScope rendering(*this);
    // Copied before the render starts, so the recomposition uses the mask as it was then.
    SxRef<SxImageAlphaByte> mask(brushPanel.state.copyForRender(context));
    SxImageRgbaBytes* output = Layer::getRenderedImage(context);
    if (output == nullptr || output->data == nullptr)
        return output;
    // The picture pointers are read only now, after the base render, which may have replaced the
    // pictures.
    EffectBrushComposite::recomposite(*output, context, withPicture != nullptr ? withPicture->get() : nullptr,
                                      withoutPicture != nullptr ? withoutPicture->get() : nullptr, mask.get());
    return output;
}

// ---- controls ----------------------------------------------------------------

juce::Component* PrecipitationStyle::buildToolPanel()
{
    return brushPanel.build(*this, *this);
}

void PrecipitationStyle::releaseControls()
{
    // The current tool is noted while the tools still exist, and the panel forgets its controls
    // only after the base class has released its own.
    brushPanel.rememberCurrentTool();
    brushPanel.destroyTools();
    Layer::releaseControls();
    brushPanel.forget();
}

void PrecipitationStyle::controlChanged(juce::Component* control)
{
    // A change the brush panel handles ends here and publishes no settings.
    if (brushPanel.handleControl(control))
        return;
    // Published before parametersChanged(), so that a render started by that call finds the new
    // values.
    publishSettings();
    syncControls();
    notifyOwnerComponent();
    parametersChanged(nullptr);
}

bool PrecipitationStyle::handleKeyPress(const juce::KeyPress& key)
{
    return brushPanel.handleKey(key, *this);
}

SxMainTabComponent* PrecipitationStyle::beginAdjustPage(const char* tabImage, const char* pressedTabImage)
{
    Layer::buildControls();
    // Without a first tab, or with one of another type, the result is null, and callers have to
    // check for it.
    auto* page = mainTabs.isEmpty() ? nullptr : dynamic_cast<SxMainTabComponent*>(mainTabs[0]);
    if (page == nullptr)
        return nullptr;
    page->reset(5, 3);
    page->setName("Adjust");
    page->ownerCallback = dynamic_cast<SxMainTabComponentCallback*>(SxMainComponentServices::get().getMainComponent());
    const juce::Image pressed = BuiltInArtwork::getImage(pressedTabImage);
    page->setTabImages(BuiltInArtwork::getImage(tabImage), pressed, pressed);
    return page;
}

SxLabelImageListSlider* PrecipitationStyle::textureRow(const char* name, const char* label, float& value,
                                                       const char* thumbnails, const char* title,
                                                       const char* sliderTooltip, const char* listTooltip)
{
    auto* row = new SxLabelImageListSlider(name, nullptr, label, thumbnails, title, false, false,
                                           "0, 0, left + parent.width, top + parent.height", true, true, false);
    // The row keeps a pointer to value, so value has to outlive the row. The row is not added to a
    // page here; that is left to the caller.
    row->setValuePointer(&value);
    row->addLayerListener(this);
    row->imageList->listener = this;
    row->slider->setTooltip(sliderTooltip);
    // The list may have no toggle button, in which case its tooltip is dropped.
    if (auto* toggle = row->imageList->getToggleButton())
        toggle->setTooltip(listTooltip);
    return row;
}
