#pragma once

#include "presets/PresetRenderedCacheImage.h"
#include "ui/EaseComponentAnimator.h"
#include "ui/SxComponentOperations.h"

#include <juce_gui_basics/juce_gui_basics.h>

class PresetImageListButton;
class PresetImageListCallback;
class SxImageComponent;
class SxImageRgbaBytes;
class SxScroller;
class WhiteTurquoiseBorderComponent;

// The scrolling list of one style's preset thumbnails: one square button per
// preset file of the style's folder, the name under it, the user's favourites
// first. A click chooses a preset; a long press enters delete mode, in which
// badges delete a preset or mark it as a favourite and the list is the
// application's modal overlay. Layouts: one row (the strip), rows of
// `columns` without names (vertical), and the expanded grid (gridMode).
//
// The owner sets the public settings, gives the list its bounds and calls
// rebuild. Everything runs on the message thread.
class PresetImageList : public juce::Component,
                        public juce::Button::Listener,
                        public juce::MultiTimer,
                        public SxComponentOperations
{
public:
    static constexpr int longPressTimer = 100;
    static constexpr int favouritesRebuildTimer = 200;

    PresetImageList(const juce::String& styleFolder, bool vertical);
    ~PresetImageList() override;

    //==========================================================================
    // The list's own operations, in their fixed order.

    // Files matching "*.pre*" in getEffectFolder(sub), when the folder exists.
    virtual juce::Array<juce::File> listPresetFiles(const juce::String& sub);
    // Files matching "*.jpg" in getEffectFolder(sub).
    virtual juce::Array<juce::File> listPresetImages(const juce::String& sub);
    // Files matching "*.pre" in getLayerFolder(sub), when the folder exists.
    virtual juce::Array<juce::File> listLayerPresetFiles(const juce::String& sub);
    // Files matching "*.jpg" in getLayerFolder(sub).
    virtual juce::Array<juce::File> listLayerPresetImages(const juce::String& sub);
    // The effect presets (and in layer-stack mode the layer presets), in natural order.
    virtual juce::Array<juce::File> listAllPresetFiles();
    // Keeps a rendered preview of the preset and shows it on its thumbnails.
    virtual void setRenderedImage(const juce::File& presetFile, SxImageRgbaBytes* image);
    // Enters or leaves delete mode.
    virtual void toggleDeleteMode();
    // Lists the preset files and builds every thumbnail anew.
    virtual void rebuild();
    // Builds the thumbnail of preset number index at (x, y) of the inside component.
    virtual void makeButton(int index, int x, int y);
    // Thumbnail, delete badge and star badge clicks.
    void buttonClicked(juce::Button* button) override;
    // "<application data>/<application folder>/EffectPresets/", then outside
    // layer-stack mode styleFolder and "/", then sub and "/" when given.
    virtual juce::String getEffectFolder(const juce::String& sub);
    // "<application data>/<application folder>/Layer_Presets/", then sub and "/" when given.
    virtual juce::String getLayerFolder(const juce::String& sub);
    // 100: long press; 200: rebuild after the favourites changed.
    void timerCallback(int timerId) override;

    //==========================================================================
    // Component overrides.
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void paint(juce::Graphics&) override {}
    void resized() override;
    // A click elsewhere while the list is the modal overlay closes it.
    void inputAttemptWhenModal() override;
    // The overlay's close request: toggles delete mode.
    void dismiss() override;

    using juce::Component::addAndMakeVisible;
    using juce::Component::getHeight;
    using juce::Component::getWidth;
    using juce::Component::setEnabled;
    using juce::Component::setPositioner;
    using juce::Component::setSize;

    //==========================================================================
    // Non-virtual operations.

    // Writes the favourites to "presetFavString" ("A;B;") and saves the settings file.
    void saveFavourites();
    // At least one thumbnail, and the first delete badge is not fully transparent.
    bool isDeleteModeActive() const;
    // Leaves delete mode, drops every rendered preview, forgets the chosen
    // preset and fades the selection border out.
    void discardRenderedPreviews();
    // Puts the selection border on the chosen preset's thumbnail and scrolls it
    // into the middle of the view.
    void showChosenPreset();
    // The grid's row pitch for a strip height: 79 below 93, else h - 13.
    static int gridRowHeight(int h);

    //==========================================================================
    // Settings, written by the owner before the first rebuild.
    juce::String styleFolder;
    bool vertical;
    int columns = 1;
    bool gridMode = false;
    int referenceHeight = 128;
    bool hoverLabelsEnabled = true;
    bool showsSelectionBorder = true;
    bool deleteOnlyMode = false;
    PresetImageListCallback* callback = nullptr;

    // Listed by rebuild, in natural order.
    juce::Array<juce::File> presetFiles;
    juce::Array<juce::File> previewImages;
    juce::Array<juce::File> layerPresetFiles;

    // State.
    juce::StringArray favourites;
    juce::File chosenPreset;
    juce::OwnedArray<PresetRenderedCacheImage> renderedPreviews;
    float thumbSize = 100.0f;
    int labelHeight = 10;
    bool gestureConsumed = false;
    bool pressed = false;
    bool rebuildInDeleteMode = false;
    bool favouritesChanged = false;
    bool swallowNextMouseUp = false;

    // Children made by rebuild, in build order.
    SxScroller* scroller = nullptr;
    juce::Component* insideComponent = nullptr;
    juce::Array<PresetImageListButton*> thumbnailButtons;
    juce::Array<juce::ImageButton*> deleteBadges;
    juce::Array<juce::ImageButton*> starBadges;
    juce::Array<SxImageComponent*> layerBadges;
    WhiteTurquoiseBorderComponent* selectionBorder = nullptr;

    // The fades of the badges and the selection border.
    EaseComponentAnimator animator;

private:
    // The cached rendered preview of the file, or null.
    PresetRenderedCacheImage* findRenderedPreview(const juce::File& presetFile) const;
    // The thumbnail picture of a preset: its ".jpg", else the preview inside it.
    juce::Image loadPreviewPicture(const juce::File& presetFile) const;
    // Deletes the scroller and everything made by the last rebuild.
    void clearChildren();
    // The strip's scroller centred on the inside component's width, or filling the list.
    void placeStrip(bool centred);
    void fadeTo(juce::Component* component, float alpha);

    // The selection border when it is not a child of the inside component.
    std::unique_ptr<WhiteTurquoiseBorderComponent> detachedBorder;

    JUCE_DECLARE_NON_COPYABLE(PresetImageList)
};
