/*
 * Lists preset files from disk, lays them out as thumbnails in a strip, rows or a grid, and turns
 * presses into choosing, deleting or starring a preset. rebuild deletes the old children, relists
 * the folders and calls makeButton for each file; the file's index becomes the name of its badges
 * and leads buttonClicked back to presetFiles. The mouse handlers, the long-press timer and
 * buttonClicked share gestureConsumed and pressed, so that one press has one effect. Delete mode
 * has no flag of its own: the alpha of the first delete badge is the state. Rendered previews and
 * favourites outlive a rebuild.
 */
#include "presets/PresetImageList.h"

#include "core/ImageBridges.h"
#include "core/ImageCodec.h"
#include "core/SxAppServices.h"
#include "core/SxImageRgbaBytes.h"
#include "core/SxSmartPtr.h"
#include "layers/LayerAppServices.h"
#include "presets/NaturalOrder.h"
#include "presets/PresetAppServices.h"
#include "presets/PresetFolders.h"
#include "presets/PresetImageListButton.h"
#include "ui/PresetImageListCallback.h"
#include "ui/BuiltInArtwork.h"
#include "ui/SxMainComponentServices.h"
#include "ui/SxCaptionLabel.h"
#include "ui/WhiteTurquoiseBorderComponent.h"
#include "ui/controls/SxImageComponent.h"
#include "ui/lists/SxScroller.h"

#include <cmath>

namespace
{
constexpr int kFadeMs = 300;
// "VER3" read as a little-endian 32-bit value.
constexpr juce::uint32 kVer3Magic = 0x33524556;

// Expects path to end in "/". An empty sub returns it unchanged, so no doubled slash appears.
juce::String withSubFolder(juce::String path, const juce::String& sub)
{
    if (sub.isNotEmpty())
        path << sub << "/";
    return path;
}

juce::Array<juce::File> filesIn(const juce::String& folderPath, const juce::String& pattern, bool onlyWhenPresent)
{
    const juce::File folder(folderPath);
    if (onlyWhenPresent && ! folder.isDirectory())
        return {};
    return folder.findChildFiles(juce::File::findFiles, false, pattern);
}

bool samePath(const juce::File& a, const juce::File& b)
{
    return a.getFullPathName().equalsIgnoreCase(b.getFullPathName());
}

// One image serves the normal, hover and pressed states, so a badge looks the same in all three.
void setBadgeImages(juce::ImageButton& badge, const juce::Image& image)
{
    badge.setImages(false, true, true, image, 1.0f, juce::Colours::transparentBlack, image, 1.0f,
                    juce::Colours::transparentBlack, image, 1.0f, juce::Colours::transparentBlack);
}

// The JPEG preview inside a "VER3" preset, decoded only when its offset and
// length lie inside the file.
juce::Image embeddedPreview(const juce::File& presetFile)
{
    juce::FileInputStream in(presetFile);
    if (! in.openedOk())
        return {};
    const juce::int64 size = in.getTotalLength();
    // The header is three little-endian 32-bit values, the magic, the offset and the length, hence
    // the minimum of 12 bytes.
    if (size < 12 || (juce::uint32) in.readInt() != kVer3Magic)
        return {};
    // Read as unsigned and widened to 64 bits, so large values stay positive and offset + length
    // cannot overflow. In a 5000-byte file, offset 12 with length 4988 just fits; length 4989 is
    // refused.
    const juce::int64 offset = (juce::uint32) in.readInt();
    const juce::int64 length = (juce::uint32) in.readInt();
    if (offset < 12 || length <= 0 || offset + length > size || ! in.setPosition(offset))
        return {};
    juce::MemoryBlock jpeg;
    if (in.readIntoMemoryBlock(jpeg, (ssize_t) length) != (size_t) length
        || ImageCodec::detectFormat(jpeg.getData(), jpeg.getSize()) != ImageCodec::Format::jpeg)
        return {};
    SxRef<SxImageRgbaBytes> decoded(ImageCodec::decode(jpeg.getData(), jpeg.getSize()));
    juce::Image picture;
    if (decoded.get() != nullptr)
        wrapAsJuceImage(*decoded.get(), picture);
    return picture;
}

juce::Image imageFileAt(const juce::File& file)
{
    SxRef<SxImageRgbaBytes> decoded(loadImageFile(file.getFullPathName()));
    juce::Image picture;
    if (decoded.get() != nullptr)
        wrapAsJuceImage(*decoded.get(), picture);
    return picture;
}
}

PresetImageList::PresetImageList(const juce::String& folder, bool isVertical)
    : styleFolder(folder), vertical(isVertical)
{
    const juce::String stored = SxAppServices::get().getSettings().getValue("presetFavString", {}).trim();
    if (stored.isNotEmpty())
    {
        // "A;B;" splits into "A", "B" and an empty last token.
        favourites.addTokens(stored, ";", {});
        // Text after the last ";" is no favourite.
        favourites.remove(favourites.size() - 1);
    }
}

PresetImageList::~PresetImageList()
{
    // The timers stop before the children go, since their callback works on the badges and may
    // rebuild.
    stopTimer(longPressTimer);
    stopTimer(favouritesRebuildTimer);
    clearChildren();
}

//==============================================================================
// Listing.

juce::String PresetImageList::getEffectFolder(const juce::String& sub)
{
    juce::String path = PresetFolders::effectPresetsRoot();
    if (! PresetAppServices::get().isLayersMode())
        path << styleFolder << "/";
    return withSubFolder(path, sub);
}

juce::String PresetImageList::getLayerFolder(const juce::String& sub)
{
    return withSubFolder(PresetFolders::layerPresetsRoot(), sub);
}

juce::Array<juce::File> PresetImageList::listPresetFiles(const juce::String& sub)
{
    return filesIn(getEffectFolder(sub), "*.pre*", true);
}

juce::Array<juce::File> PresetImageList::listPresetImages(const juce::String& sub)
{
    return filesIn(getEffectFolder(sub), "*.jpg", false);
}

juce::Array<juce::File> PresetImageList::listLayerPresetFiles(const juce::String& sub)
{
    return filesIn(getLayerFolder(sub), "*.pre", true);
}

juce::Array<juce::File> PresetImageList::listLayerPresetImages(const juce::String& sub)
{
    return filesIn(getLayerFolder(sub), "*.jpg", false);
}

// A fresh listing that leaves presetFiles alone: the button indices refer to that array and must
// match it until the next rebuild.
juce::Array<juce::File> PresetImageList::listAllPresetFiles()
{
    auto files = listPresetFiles({});
    if (PresetAppServices::get().isLayersMode())
        files.addArray(listLayerPresetFiles({}));
    NaturalOrder::sortByFileName(files);
    return files;
}

//==============================================================================
// Building.

void PresetImageList::clearChildren()
{
    // Running fades target the badges and the border, so they end before those components are
    // deleted.
    animator.cancelAllAnimations(false);
    deleteBadges.clear();
    starBadges.clear();
    layerBadges.clear();
    thumbnailButtons.clear();
    // The scroller deletes the inside component and everything on it.
    delete scroller;
    scroller = nullptr;
    insideComponent = nullptr;
    selectionBorder = nullptr;
    detachedBorder.reset();
}

void PresetImageList::rebuild()
{
    // 1. Everything of the last rebuild goes.
    if (scroller != nullptr)
        clearChildren();
    thumbnailButtons.clear();

    // 2. The files, in natural order.
    const bool layersMode = PresetAppServices::get().isLayersMode();
    presetFiles = listPresetFiles({});
    layerPresetFiles.clear();
    if (layersMode)
    {
        // Kept apart as well as merged: after the sort, makeButton can recognise a ".pre" layer
        // preset only through this array.
        layerPresetFiles = listLayerPresetFiles({});
        presetFiles.addArray(layerPresetFiles);
    }
    NaturalOrder::sortByFileName(presetFiles);
    previewImages = listPresetImages({});
    if (layersMode)
        previewImages.addArray(listLayerPresetImages({}));
    NaturalOrder::sortByFileName(previewImages);

    // 3. The scroller; the list sees every press inside it.
    scroller = new SxScroller("ImageListScroller");
    scroller->setComponentID("scrollerComponent");
    if (vertical || gridMode)
        scroller->dragHorizontally = false;
    scroller->addMouseListener(this, true);
    scroller->setInterceptsMouseClicks(true, true);
    addAndMakeVisible(scroller);
    sxSetBounds(*scroller, "0, 0, parent.width, parent.height");

    // 4. An empty folder shows the scroller alone.
    const int count = presetFiles.size();
    // insideComponent, the badge arrays and the border stay null or empty here, which is why the
    // other methods test them.
    if (count == 0)
        return;

    // 5. Sizes.
    labelHeight = 39;
    // A strip 152 high gives 152 - 39 - 13 = 100. A vertical list 332 wide with 3 columns gives
    // (332 - 12) / 3 - 5 = 101, in whole pixels.
    thumbSize = (float) (getHeight() - 39 - 13);
    if (vertical)
        thumbSize = (float) ((getWidth() - 12) / columns - 5);

    // 6. The inside component.
    insideComponent = new juce::Component("insideComponent");
    // The height is provisional and step 8 sets the real one. The width counts already, since the
    // placement loop wraps by it.
    if (vertical)
        insideComponent->setBounds(0, 0, getWidth(), (int) (2.0f * (float) count * thumbSize));
    else
        insideComponent->setBounds(0, 0, (int) ((float) count * thumbSize + (float) count * 5.0f + 5.0f), getHeight());
    insideComponent->setVisible(true);

    // 7. Favourites first, each group in natural order.
    int gridSide = 0, gridCols = 1, gridGap = 5, gridPitch = 0;
    if (gridMode)
    {
        // For referenceHeight 128 and a list 500 wide: side 76, 478 / 92 = 5 columns, gap (500 -
        // 380 - 10) / 6 = 18 and row pitch 115. The jmax calls keep at least one column and a gap
        // of 5 in a narrow list.
        gridSide = referenceHeight < 93 ? 40 : referenceHeight - 52;
        gridCols = juce::jmax(1, (getWidth() - 22) / (juce::jmax(referenceHeight, 92) - 36));
        gridGap = juce::jmax(5, (getWidth() - gridCols * gridSide - 10) / (gridCols + 1));
        gridPitch = gridRowHeight(referenceHeight);
        thumbSize = (float) gridSide;
    }
    int x = 5, y = 5, placed = 0;
    // Both passes walk the same sorted array, so i stays the position in presetFiles although the
    // order on screen differs.
    for (const bool favouritePass : { true, false })
    {
        for (int i = 0; i < count; ++i)
        {
            if (favourites.contains(presetFiles[i].getFileNameWithoutExtension()) != favouritePass)
                continue;
            if (gridMode)
            {
                makeButton(i, (placed % gridCols) * (gridSide + gridGap) + gridGap, (placed / gridCols) * gridPitch + 5);
            }
            else
            {
                makeButton(i, x, y);
                const int nextX = (int) ((float) x + thumbSize + 5.0f);
                // Wraps when one more thumbnail would pass the right edge. In the strip 1055 wide
                // this happens only after the tenth, at nextX 1055, so the strip stays one row.
                if ((float) nextX + thumbSize > (float) insideComponent->getWidth())
                {
                    x = 5;
                    y = (int) ((float) y + thumbSize + 5.0f);
                }
                else
                {
                    x = nextX;
                }
            }
            ++placed;
        }
    }

    if (gridMode)
    {
        // Rounds up: 12 presets in 5 columns give (12 + 4) / 5 = 3 rows and a height of 3 * 115 +
        // 5 = 350.
        const int rows = (count + gridCols - 1) / gridCols;
        insideComponent->setSize(getWidth() - 10, rows * gridPitch + 5);
        scroller->setScrollBarsShown(true, false);
    }
    else if (vertical)
    {
        // 8. y is the top of the last row, or of the row after it when the
        // last thumbnail closed its row.
        const int lastRowTop = x == 5 && placed > 0 ? (int) ((float) y - thumbSize - 5.0f) : y;
        scroller->setScrollBarsShown(true, false);
        insideComponent->setSize(scroller->getWidth(), (int) ((float) lastRowTop + thumbSize + 5.0f));
    }
    else
    {
        scroller->setScrollBarsShown(false, true);
        if (insideComponent->getWidth() < getWidth() - 60)
            placeStrip(true);
    }

    // 9. The scroller shows the inside component and drags it.
    scroller->setScrollBarThickness(10);
    scroller->setViewedComponent(insideComponent, true);
    insideComponent->addMouseListener(scroller, true);
    // Holds for one rebuild: the next one hides its delete badges unless another deletion sets
    // this again.
    rebuildInDeleteMode = false;
}

void PresetImageList::placeStrip(bool centred)
{
    if (scroller == nullptr || insideComponent == nullptr)
        return;
    // The width and the scroller's height enter the expression as fixed numbers, so a changed size
    // needs a new call, as resized makes. A strip 320 wide in a list of 800 starts at (800 - 320)
    // / 2 = 240.
    const int w = insideComponent->getWidth();
    if (centred)
        sxSetBounds(*scroller, "(parent.width - " + juce::String(w) + ") / 2, 0, left + " + juce::String(w) + ", top + "
                                   + juce::String(scroller->getHeight()));
    else
        sxSetBounds(*scroller, "0, 0, parent.width, parent.height");
}

juce::Image PresetImageList::loadPreviewPicture(const juce::File& presetFile) const
{
    const juce::String name = presetFile.getFileNameWithoutExtension();
    // The first picture with the same name ends the search; the preview inside the preset is tried
    // only when no name matches.
    for (const auto& image : previewImages)
        if (image.getFileNameWithoutExtension() == name)
            return imageFileAt(image);
    return embeddedPreview(presetFile);
}

PresetRenderedCacheImage* PresetImageList::findRenderedPreview(const juce::File& presetFile) const
{
    for (auto* entry : renderedPreviews)
        if (samePath(entry->presetFile, presetFile))
            return entry;
    return nullptr;
}

void PresetImageList::makeButton(int index, int x, int y)
{
    const juce::File file = juce::isPositiveAndBelow(index, presetFiles.size()) ? presetFiles[index] : juce::File();
    const juce::String name = file.getFileNameWithoutExtension();
    const int side = (int) thumbSize;

    // 1. The shadow behind the thumbnail.
    auto* shadow = new juce::ImageComponent();
    shadow->setImage(BuiltInArtwork::getImage("presetShadowImage"),
                     juce::RectanglePlacement(juce::RectanglePlacement::stretchToFit));
    // Shares the thumbnail's top left corner and is 6 larger, so it shows along the right and
    // bottom edges. Children added later lie in front of it.
    shadow->setBounds(x, y, (int) (thumbSize + 6.0f), (int) (thumbSize + 6.0f));
    shadow->setInterceptsMouseClicks(false, false);
    insideComponent->addAndMakeVisible(shadow);

    // 2.-5. The thumbnail and its picture.
    auto* button = new PresetImageListButton(juce::String(index));
    button->setVisible(true);
    button->presetFile = file;
    juce::Image picture = loadPreviewPicture(file);
    // Rendered previews survive a rebuild and take precedence over the stored picture.
    if (auto* rendered = findRenderedPreview(file))
        picture = rendered->image;
    button->setImages(true, true, true, picture, 0.9f, juce::Colours::transparentBlack, picture, 1.0f,
                      juce::Colours::transparentBlack, picture, 1.0f, juce::Colours::transparentBlack, 0.0f);
    button->ownerList = this;
    button->setBounds(x, y, side, side);
    button->addListener(this);
    button->setBufferedToImage(true);

    // 6. The name under it.
    if (! vertical)
    {
        auto* label = new SxCaptionLabel("presetLabel", name);
        label->setFont(juce::Font(13.0f));
        label->setColour(juce::Label::textColourId, juce::Colour(250, 250, 250));
        // The size must be set before setCentrePosition, which works from the current size. With x
        // and y at 5 and a thumbnail of 100 the centre is (55, 124), so the label spans 105 to
        // 144, right below the picture.
        label->setSize(85, labelHeight);
        label->setMinimumHorizontalScale(1.0f);
        label->setJustificationType(juce::Justification::centred);
        label->setCentrePosition((int) ((float) x + thumbSize / 2.0f), (int) ((float) y + thumbSize) + labelHeight / 2);
        insideComponent->addAndMakeVisible(label);
        button->nameLabel = label;
    }

    // 7.
    insideComponent->addAndMakeVisible(button);
    thumbnailButtons.add(button);

    // 8. The selection border, made with the first thumbnail.
    if (index == 0)
    {
        auto* border = new WhiteTurquoiseBorderComponent();
        border->setName("borderImageComp");
        border->setBounds(x, y, side, side);
        border->setInterceptsMouseClicks(false, false);
        border->setAlpha(0.0f);
        selectionBorder = border;
        // A border that is not shown still exists, so the other methods can move and fade it
        // without asking for showsSelectionBorder. detachedBorder then owns it in place of the
        // inside component.
        if (showsSelectionBorder)
            insideComponent->addChildComponent(border);
        else
            detachedBorder.reset(border);
    }

    // 9. The delete badge. After a deletion in delete mode the badges show at
    // once and take clicks, so that the next preset can be deleted.
    auto* deleteBadge = new juce::ImageButton(juce::String(index));
    setBadgeImages(*deleteBadge, BuiltInArtwork::getImage("deleteBadgeImage"));
    deleteBadge->setBounds((int) ((float) x + 0.05f * thumbSize), y + 2, 29, 29);
    deleteBadge->setAlpha(rebuildInDeleteMode ? 1.0f : 0.0f);
    deleteBadge->setInterceptsMouseClicks(rebuildInDeleteMode, rebuildInDeleteMode);
    deleteBadge->addListener(this);
    deleteBadge->setTooltip("Permanently deletes this preset");
    insideComponent->addAndMakeVisible(deleteBadge);
    deleteBadges.add(deleteBadge);

    // 10. The star badge.
    const bool favourite = favourites.contains(name);
    auto* star = new juce::ImageButton(juce::String(index));
    setBadgeImages(*star, BuiltInArtwork::getImage(favourite ? "favouriteStarImage" : "plainStarImage"));
    star->setBounds((int) ((float) x + 0.65f * thumbSize), y + 5, 23, 23);
    // Outside delete mode favourites alone show a star, and it takes no clicks. deleteOnlyMode
    // hides every star.
    const bool starShown = ! deleteOnlyMode && (rebuildInDeleteMode || favourite);
    star->setAlpha(starShown ? 1.0f : 0.0f);
    const bool starTakesClicks = rebuildInDeleteMode && ! deleteOnlyMode;
    star->setInterceptsMouseClicks(starTakesClicks, starTakesClicks);
    star->addListener(this);
    star->setTooltip("Moves this preset to the beginning");
    insideComponent->addAndMakeVisible(star);
    starBadges.add(star);

    // 11. The layer badge of layer presets.
    if (file.hasFileExtension(".prel") || layerPresetFiles.contains(file))
    {
        auto* layerBadge = new SxImageComponent(juce::String(index));
        layerBadge->setImage(BuiltInArtwork::getImage("layerPresetBadgeImage"));
        layerBadge->setBounds((int) ((float) x + 0.05f * thumbSize + 2.0f), y + 5, 23, 23);
        layerBadge->setInterceptsMouseClicks(false, false);
        // Sits in the same corner as the delete badge, so it is hidden while that one shows.
        layerBadge->setAlpha(rebuildInDeleteMode ? 0.0f : 1.0f);
        insideComponent->addAndMakeVisible(layerBadge);
        layerBadges.add(layerBadge);
    }
}

//==============================================================================
// Rendered previews and the chosen preset.

void PresetImageList::setRenderedImage(const juce::File& presetFile, SxImageRgbaBytes* image)
{
    if (image == nullptr)
        return;
    juce::Image picture;
    wrapAsJuceImage(*image, picture);
    // Keeps one entry per file. Later rebuilds take the picture from here, so updating the
    // thumbnails alone would lose it.
    if (auto* entry = findRenderedPreview(presetFile))
        entry->image = picture;
    else
        renderedPreviews.add(new PresetRenderedCacheImage { picture, presetFile });
    for (auto* button : thumbnailButtons)
    {
        if (! samePath(button->presetFile, presetFile))
            continue;
        button->setBufferedToImage(false);
        button->setImages(false, true, false, picture, 1.0f, juce::Colours::transparentBlack, picture, 1.0f,
                          juce::Colours::transparentBlack, picture, 1.0f, juce::Colours::transparentBlack);
    }
}

void PresetImageList::discardRenderedPreviews()
{
    // Tested first, because toggleDeleteMode would otherwise enter delete mode.
    if (isDeleteModeActive())
        toggleDeleteMode();
    // Empties the cache alone; thumbnails already built are left as they are until the next
    // rebuild.
    renderedPreviews.clear();
    chosenPreset = juce::File();
    if (selectionBorder != nullptr)
        fadeTo(selectionBorder, 0.0f);
}

void PresetImageList::showChosenPreset()
{
    if (chosenPreset == juce::File() || selectionBorder == nullptr || scroller == nullptr)
        return;
    PresetImageListButton* chosen = nullptr;
    for (auto* button : thumbnailButtons)
        if (samePath(button->presetFile, chosenPreset))
        {
            chosen = button;
            break;
        }
    if (chosen == nullptr)
        return;
    // A fade still running would go on changing the alpha set below.
    animator.cancelAnimation(selectionBorder, false);
    selectionBorder->setTopLeftPosition(chosen->getPosition());
    selectionBorder->setVisible(true);
    selectionBorder->setAlpha(1.0f);
    selectionBorder->toFront(false);

    auto* viewed = scroller->getViewedComponent();
    if (viewed == nullptr)
        return;
    const auto centre = chosen->getBounds().getCentre();
    if (gridMode)
    {
        const int maxY = juce::jmax(0, viewed->getHeight() - scroller->getViewHeight());
        scroller->setViewPosition(0, juce::jlimit(0, maxY, centre.y - scroller->getViewHeight() / 2));
    }
    else
    {
        // In a strip with thumbnails of 100, index 10 sits at x 1055 with its centre at 1105. A
        // view 800 wide over 20 thumbnails (2105) has maxX 1305 and scrolls to 1105 - 400 = 705;
        // index 0 would give -345 and is held at 0.
        const int maxX = juce::jmax(0, viewed->getWidth() - scroller->getViewWidth());
        scroller->setViewPosition(juce::jlimit(0, maxX, centre.x - scroller->getViewWidth() / 2), 0);
    }
}

int PresetImageList::gridRowHeight(int h)
{
    // The thumbnail side plus the label height of 39: 40 + 39 = 79, or (h - 52) + 39 = h - 13, so
    // 128 gives 115. Keep it in step with gridSide in rebuild.
    return h < 93 ? 79 : h - 13;
}

void PresetImageList::resized()
{
    juce::Component::resized();
    // Moves the scroller only; the thumbnails keep the size they got in the last rebuild.
    if (! vertical && ! gridMode && insideComponent != nullptr)
        placeStrip(insideComponent->getWidth() < getWidth());
}

//==============================================================================
// Favourites.

void PresetImageList::saveFavourites()
{
    juce::String text;
    // The last name ends with ";" too, and the constructor counts on that when it drops the final
    // token.
    for (const auto& name : favourites)
        text << name << ";";
    auto& settings = SxAppServices::get().getSettings();
    settings.setValue("presetFavString", text);
    settings.save();
}

//==============================================================================
// Clicks, gestures and delete mode.

bool PresetImageList::isDeleteModeActive() const
{
    // A badge that is still fading out has an alpha above zero, so delete mode counts as active
    // until it is fully transparent.
    return ! thumbnailButtons.isEmpty() && ! deleteBadges.isEmpty() && deleteBadges.getFirst()->getAlpha() > 0.0f;
}

void PresetImageList::fadeTo(juce::Component* component, float alpha)
{
    // The current bounds are the target, so only the alpha changes.
    animator.animateComponent(component, component->getBounds(), kFadeMs, false, 0, alpha);
}

void PresetImageList::buttonClicked(juce::Button* button)
{
    // A long press or a drag has already used up this press, so its release must not choose a
    // preset as well.
    if (gestureConsumed || button == nullptr)
        return;
    const int index = button->getName().getIntValue();
    // A copy, because the rebuild after a deletion replaces presetFiles while the name and path
    // are still in use.
    const juce::File file = juce::isPositiveAndBelow(index, presetFiles.size()) ? presetFiles[index] : juce::File();
    const juce::String name = file.getFileNameWithoutExtension();
    const bool photographOpen = LayerAppServices::get().getWorkingImage() != nullptr;

    auto* imageButton = dynamic_cast<juce::ImageButton*>(button);
    if (imageButton != nullptr && deleteBadges.contains(imageButton))
    {
        if (! photographOpen || ! file.deleteFile())
            return;
        favourites.removeString(name);
        // Runs backwards so that a removal does not shift entries still to be visited.
        for (int i = renderedPreviews.size(); --i >= 0;)
            if (samePath(renderedPreviews[i]->presetFile, file))
                renderedPreviews.remove(i);
        if (callback != nullptr)
            callback->previewsNeeded(file);
        // Uses the listing of the last rebuild. A picture left behind would appear on a later
        // preset of the same name.
        for (const auto& image : previewImages)
            if (image.getFileNameWithoutExtension() == name)
                image.deleteFile();
        rebuildInDeleteMode = true;
        // The long-press timer of this click may still be running and would toggle delete mode if
        // pressed stayed true.
        pressed = false;
        // This deletes the clicked badge itself, so button and imageButton must not be used
        // afterwards.
        rebuild();
        if (presetFiles.isEmpty())
        {
            // Without files rebuild returns before it resets the flag, and toggleDeleteMode does
            // nothing without badges, so the flag and the overlay are both cleared here.
            rebuildInDeleteMode = false;
            SxMainComponentServices::get().dismissModalOverlay(this);
        }
        return;
    }

    if (imageButton != nullptr && starBadges.contains(imageButton))
    {
        auto* star = imageButton;
        if (! photographOpen || ! isDeleteModeActive())
            return;
        const bool nowFavourite = ! favourites.contains(name);
        if (nowFavourite)
            favourites.add(name);
        else
            favourites.removeString(name);
        setBadgeImages(*star, BuiltInArtwork::getImage(nowFavourite ? "favouriteStarImage" : "plainStarImage"));
        favouritesChanged = true;
        // The list also hears the release of this click. Without the flag, mouseUp would take it
        // for a tap and leave delete mode.
        swallowNextMouseUp = true;
        saveFavourites();
        return;
    }

    // A thumbnail.
    auto* thumbnail = dynamic_cast<PresetImageListButton*>(button);
    const juce::File chosen = thumbnail != nullptr ? thumbnail->presetFile : file;
    // This also sets gestureConsumed, so the mouseUp that follows does not toggle again while the
    // badges are still fading.
    if (isDeleteModeActive())
        toggleDeleteMode();
    if (selectionBorder != nullptr)
    {
        selectionBorder->setTopLeftPosition(button->getPosition());
        selectionBorder->toFront(false);
        selectionBorder->setAlpha(0.0f);
        selectionBorder->setVisible(true);
        animator.fadeIn(selectionBorder, kFadeMs);
    }
    chosenPreset = chosen;
    if (callback != nullptr)
        callback->presetChosen(chosen);
}

void PresetImageList::toggleDeleteMode()
{
    if (thumbnailButtons.isEmpty() || deleteBadges.isEmpty())
        return;
    gestureConsumed = true;
    auto& main = SxMainComponentServices::get();
    if (deleteBadges.getFirst()->getAlpha() > 0.0f)
    {
        // Leaving delete mode.
        main.dismissModalOverlay(this);
        for (auto* badge : deleteBadges)
        {
            fadeTo(badge, 0.0f);
            badge->setInterceptsMouseClicks(false, false);
        }
        for (auto* badge : layerBadges)
            animator.fadeIn(badge, kFadeMs);
        const juce::Image favouriteImage = BuiltInArtwork::getImage("favouriteStarImage");
        for (auto* star : starBadges)
        {
            star->setInterceptsMouseClicks(false, false);
            // juce::Image compares the shared pixel data object, not the content, so this relies
            // on BuiltInArtwork returning the same image for the name each time.
            if (star->getNormalImage() != favouriteImage)
                fadeTo(star, 0.0f);
        }
        // Lasts for one stay in delete mode and has to be set again before the next.
        deleteOnlyMode = false;
        // 350 ms outlasts the 300 ms fades, which a rebuild would cut short by deleting the
        // badges.
        startTimer(favouritesRebuildTimer, 350);
        return;
    }

    // Entering delete mode: the list becomes the modal overlay.
    main.presentModalOverlay(this, false);
    for (auto* badge : deleteBadges)
    {
        animator.fadeIn(badge, kFadeMs);
        badge->setInterceptsMouseClicks(true, true);
    }
    for (auto* badge : layerBadges)
        fadeTo(badge, 0.0f);
    if (! deleteOnlyMode)
        for (auto* star : starBadges)
        {
            animator.fadeIn(star, kFadeMs);
            star->setInterceptsMouseClicks(true, true);
        }
}

void PresetImageList::timerCallback(int timerId)
{
    stopTimer(timerId);
    if (timerId == longPressTimer)
    {
        // pressed is false once the press has ended or become a drag, so a timer left running then
        // does nothing.
        if (LayerAppServices::get().getWorkingImage() != nullptr && pressed)
        {
            gestureConsumed = true;
            pressed = false;
            toggleDeleteMode();
        }
    }
    else if (timerId == favouritesRebuildTimer && favouritesChanged)
    {
        rebuild();
    }
}

void PresetImageList::mouseDown(const juce::MouseEvent&)
{
    // A toggle outside a press, such as through dismiss, leaves this set; it must not block the
    // new press.
    gestureConsumed = false;
    pressed = true;
    startTimer(longPressTimer, 1000);
}

void PresetImageList::mouseDrag(const juce::MouseEvent& e)
{
    if (e.getDistanceFromDragStart() > 8)
    {
        // Beyond 8 pixels the press is a scroll: buttonClicked ignores its release and the long
        // press is disarmed.
        gestureConsumed = true;
        pressed = false;
    }
}

void PresetImageList::mouseUp(const juce::MouseEvent&)
{
    if (swallowNextMouseUp)
    {
        // pressed stays true on this path, so a timer left running would toggle delete mode one
        // second after the press began.
        stopTimer(longPressTimer);
        swallowNextMouseUp = false;
        return;
    }
    if (gestureConsumed)
    {
        gestureConsumed = false;
        pressed = false;
        return;
    }
    pressed = false;
    const bool dragScrolled = scroller != nullptr && scroller->dragMoved;
    // A tap that nothing else used leaves delete mode, while the end of a scroll keeps it.
    if (PresetAppServices::get().documentShowsImage() && isDeleteModeActive() && ! dragScrolled)
        toggleDeleteMode();
}

void PresetImageList::inputAttemptWhenModal()
{
    dismiss();
}

void PresetImageList::dismiss()
{
    // Meant for a list in delete mode, since the same call would enter it from the normal state.
    toggleDeleteMode();
}
