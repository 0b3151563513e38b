/*
 * Implements the shared behaviour of pictures laid over a photograph: copying, storage, and the
 * life of the edit panel and its call-out box. buildEditPanel prepares the panel ahead of time;
 * openEditMenu posts a message whose delivery leads through showEditCallOut to openCallOutBox, and
 * the box's dismissal comes back through controlChanged. Code that changes the placement ends by
 * calling updateCorners. load and save share one set of keys and record the working image's size,
 * so that an item can be refitted to an image of another size.
 */
#include "tools/SxFunItem.h"

#include "core/Geometry.h"
#include "core/SxImageRgbaBytes.h"
#include "core/SxPropertySet.h"
#include "imaging/Brushes.h"
#include "layers/LayerAppServices.h"
#include "tools/OpenEditMenuMessage.h"
#include "ui/BuiltInArtwork.h"
#include "ui/EmbeddedImages.h"
#include "ui/SxComponent.h"
#include "ui/SxDocumentViewServices.h"
#include "ui/SxMainComponentServices.h"
#include "ui/controls/SxPanelComponent.h"
#include "ui/lists/SxCallOutBox.h"

namespace
{
// The interface pictures of the item editors and the fun-stuff tool, registered
// at start-up in this order.
bool registerFunStuffImages()
{
    static const char* const names[] = { "align_center",
                                         "align_left",
                                         "align_right",
                                         "butn-text-color",
                                         "butn-textured-down",
                                         "butn-textured",
                                         "butn-top-down",
                                         "butn-top",
                                         "butn_calender",
                                         "butn_clear-text",
                                         "butn_keyboard",
                                         "FunStuff-close-over",
                                         "FunStuff-close",
                                         "funStuffrotate",
                                         "text-bar",
                                         "text-editor_bkgnd",
                                         "text-editor_panel",
                                         "tool_text",
                                         "tool_text_wrap" };
    for (const char* name : names)
    {
        const void* data = nullptr;
        size_t size = 0;
        // A name without built-in data is skipped and the rest are still registered.
        if (BuiltInArtwork::getData(name, data, size))
            EmbeddedImages::add(name, (int) size, data);
    }
    return true;
}

// Exists for its initialiser, which does the registration during static initialisation. The
// language fixes no order between source files at that stage, so the functions called must not
// depend on objects set up elsewhere.
const bool funStuffImagesRegistered = registerFunStuffImages();

// A null view also takes the fallback, because dynamic_cast of null yields null.
SxDocumentViewServices& viewServicesOf(juce::Component* view)
{
    if (auto* services = dynamic_cast<SxDocumentViewServices*>(view))
        return *services;
    return SxDocumentViewServices::get();
}

// A size of (0, 0) means there is no working image; load checks for it before fitting.
SxStrokePoint workingImageSize()
{
    if (auto* working = LayerAppServices::get().getWorkingImage())
        return SxStrokePoint((float) working->width, (float) working->height);
    return SxStrokePoint(0.0f, 0.0f);
}
}

// The delivery end of openEditMenu; a null item makes it do nothing.
void OpenEditMenuMessage::messageCallback()
{
    if (item != nullptr)
        item->showEditCallOut();
}

SxFunItem::SxFunItem()
{
    center = SxStrokePoint(0.0f, 0.0f);
    orientation = 0.0;
    scale = SxStrokePoint(1.0f, 1.0f);
    isSelected = false;
    updateCorners();
}

SxFunItem::~SxFunItem()
{
    if (callOutBox != nullptr)
    {
        // Cleared first so that the box cannot report to an item already being destroyed.
        callOutBox->callback = nullptr;
        delete callOutBox;
    }
}

// A null picture counts as owned, so copying an empty holder yields an empty one.
void SxItemPicture::own(SxImageRgbaBytes* picture)
{
    held.reset(picture);
    shared = false;
}

void SxItemPicture::share(SxImageRgbaBytes* picture)
{
    // Retained before the old one goes: picture may be the one held already.
    held = shareRef(picture);
    shared = picture != nullptr;
}

void SxItemPicture::copyFrom(const SxItemPicture& other)
{
    // Copying onto itself would swap an owned picture for its clone and leave pointers from get()
    // dangling.
    if (&other == this)
        return;
    if (other.shared)
        share(other.get());
    else
        own(other.get() != nullptr ? other.get()->clone() : nullptr);
}

void SxFunItem::copyFrom(SxFunItem* other)
{
    if (other == nullptr || other == this)
        return;
    center = other->center;
    orientation = other->orientation;
    scale = other->scale;
    isSelected = other->isSelected;
    updateCorners();
    owner = other->owner;
    documentView = other->documentView;
    placementImageFileName = other->placementImageFileName;
    hasEditButton = other->hasEditButton;
    hasLockButton = other->hasLockButton;
    hasDeleteButton = other->hasDeleteButton;
    hasDuplicateButton = other->hasDuplicateButton;
    hasResetButton = other->hasResetButton;
    isCurrentlyLocked = other->isCurrentlyLocked;
    framedEditPanel = other->framedEditPanel;
    isFreeFormAspect = other->isFreeFormAspect;

    image.copyFrom(other->image);

    // Panel state is not taken from other. The control list is emptied before the build, so the
    // refresh at its end meets only controls added for the new panel.
    hasEditPanel = false;
    panelContent = nullptr;
    editPanel = nullptr;
    callOutBox = nullptr;
    editorControls.clear();
    // The call is virtual, so a subclass's panel is built here. A subclass that copies its own
    // options after calling this method does so with the panel already in place.
    buildEditPanel();
}

SxFunItem* SxFunItem::createInstance()
{
    return new SxFunItem();
}

void SxFunItem::restore(const SxPropertySet& set)
{
    load(set);
}

SxStrokePoint SxFunItem::getDefaultSize()
{
    return SxStrokePoint(320.0f, 320.0f);
}

void SxFunItem::buildEditPanel()
{
    updateCorners();
    editPanel = new SxPanelComponent(false, false);
    const SxStrokePoint size = getDefaultSize();
    sxSetSize(*editPanel, truncToInt(size.x), truncToInt(size.y));
    if (framedEditPanel)
    {
        editPanel->setTitle({});
        editPanel->buildPanel();
    }
    // The four expressions give the left, top, right and bottom edges: inside a framed parent of
    // 320 x 320 the content runs from (10, 30) to (310, 306), clear of the frame. Unframed, it
    // fills the parent.
    panelContent = new SxComponent(juce::String());
    sxAddAndMakeVisible(*editPanel, panelContent);
    sxSetBounds(*panelContent, framedEditPanel ? "10, 30, left + parent.width - 20, top + parent.height - top - 14"
                                               : "0, 0, left + parent.width, top + parent.height");
    // Subclasses add their controls here, before hasEditPanel is set and before updateEditPanel
    // loads the values into those listed in editorControls.
    buildOptionPanel(panelContent);
    hasEditPanel = true;
    panelContent = nullptr;
    updateEditPanel();
}

float SxFunItem::imageAspect() const
{
    // The height test prevents a division by zero; a picture of 400 x 300 gives about 1.33.
    if (image == nullptr || image->height <= 0)
        return 1.0f;
    return (float) image->width / (float) image->height;
}

SxStrokePoint SxFunItem::getDisplaySize()
{
    // With a scale factor of 2 and an aspect of 1.5 the result is 450 x 300.
    const float height = 150.0f * viewServicesOf(documentView).getImageScaleFactor();
    return SxStrokePoint(height * imageAspect(), height);
}

// The message queue holds a reference to the message and frees it after delivery, so nothing is
// deleted here.
void SxFunItem::openEditMenu()
{
    (new OpenEditMenuMessage(this))->post();
}

void SxFunItem::controlChanged(juce::Component* source)
{
    if (source == nullptr || callOutBox == nullptr || source != static_cast<juce::Component*>(callOutBox))
        return;
    auto* box = callOutBox;
    // The member is cleared before the delete, so a nested report finds no box and returns early.
    // editPanelClosed runs last, when an override may already open a new box.
    callOutBox = nullptr;
    box->callback = nullptr;
    delete box;
    editPanelClosed();
}

juce::Rectangle<int> SxFunItem::viewArea() const
{
    const auto bounds = transformBounds(*this);
    auto& view = viewServicesOf(documentView);
    const SxStrokePoint topLeft = view.imageToView(SxStrokePoint(bounds[0], bounds[1]));
    const SxStrokePoint bottomRight = view.imageToView(SxStrokePoint(bounds[2], bounds[3]));
    const int left = truncToInt(topLeft.x), top = truncToInt(topLeft.y);
    const int right = truncToInt(bottomRight.x), bottom = truncToInt(bottomRight.y);
    // Both end pixels count: edges at 10.7 and 30.2 become 10 and 30, a width of 21.
    return { left, top, right - left + 1, bottom - top + 1 };
}

void SxFunItem::openCallOutBox(juce::Rectangle<int> area)
{
    if (editPanel == nullptr)
        return;
    callOutBox = new SxCallOutBox(*editPanel, area, documentView, false);
    // Set before the box is presented, so that no dismissal can go unheard.
    callOutBox->callback = this;
    SxMainComponentServices::get().presentModalOverlay(callOutBox, false);
}

void SxFunItem::showEditCallOut()
{
    if (! hasEditPanel)
        return;
    const auto area = viewArea();
    // Refreshes the controls from the model, and may also set documentView, which openCallOutBox
    // passes to the box; it therefore has to run first.
    updateEditPanel();
    openCallOutBox(area);
}

void SxFunItem::toggleLocked()
{
    isCurrentlyLocked = ! isCurrentlyLocked;
}

bool SxFunItem::fitsInMainWindow()
{
    auto* main = SxMainComponentServices::get().getMainComponent();
    // Only the height matters: a display height of 300 needs a main component at least 450 high.
    // Without a main component the answer is false.
    return main != nullptr && getDisplaySize().y + 150.0f <= (float) main->getHeight();
}

void SxFunItem::updateEditPanel()
{
    for (auto* control : editorControls)
        if (control != nullptr)
            control->updateFromModel();
    // A view that is already set, for instance by copyFrom, is kept.
    if (documentView == nullptr)
        documentView = SxMainComponentServices::get().getDocumentView();
}

// Restores placement, file name, lock state and aspect flag only; the picture, the button flags
// and the edit panel stay as they are.
void SxFunItem::load(const SxPropertySet& set)
{
    placementImageFileName = set.getValue("placementImageFileName", {});
    const SxStrokePoint saved(set.getFloatValue("imageSize.x", 0.0f), set.getFloatValue("imageSize.y", 0.0f));
    const SxStrokePoint current = workingImageSize();
    scale = SxStrokePoint(set.getFloatValue("scaleX", 0.0f), set.getFloatValue("scaleY", 0.0f));
    center = SxStrokePoint(set.getFloatValue("centerX", 0.0f), set.getFloatValue("centerY", 0.0f));
    // Without a saved or a current size there is nothing to fit into.
    if (saved.x > 0.0f && saved.y > 0.0f && current.x > 0.0f && current.y > 0.0f)
    {
        // Scale and centre use the same two sizes but different fitting modes. When a size is
        // missing, both keep their stored values.
        fitScaleByMode(scale, current, saved, 3);
        fitScaleByMode(center, current, saved, 4);
    }
    orientation = (double) set.getFloatValue("orientation", 0.0f);
    isCurrentlyLocked = set.getBoolValue("isCurrentlyLocked", false);
    // Stored as a number. A set without this key loads as true, whereas a newly constructed item
    // starts with false.
    isFreeFormAspect = set.getIntValue("isFreeFormAspect", 1) != 0;
    updateCorners();
}

void SxFunItem::save(SxPropertySet& set)
{
    // An empty name is left out; load then falls back to an empty string, so the round trip
    // agrees.
    if (placementImageFileName.isNotEmpty())
        set.setString("placementImageFileName", placementImageFileName);
    // Saved with the placement because scale and centre refer to this size; load needs it to refit
    // them.
    const SxStrokePoint size = workingImageSize();
    set.setFloat("imageSize.x", size.x);
    set.setFloat("imageSize.y", size.y);
    set.setFloat("scaleX", scale.x);
    set.setFloat("scaleY", scale.y);
    set.setFloat("centerX", center.x);
    set.setFloat("centerY", center.y);
    // Narrowed to float, so a reloaded orientation can differ slightly from the double held here.
    set.setFloat("orientation", (float) orientation);
    set.setBool("isCurrentlyLocked", isCurrentlyLocked);
    set.setInt("isFreeFormAspect", isFreeFormAspect ? 1 : 0);
}
