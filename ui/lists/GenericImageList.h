#pragma once

#include "ui/EaseComponentAnimator.h"
#include "ui/GenericImageListCallback.h"
#include "ui/SxComponent.h"
#include "ui/SxControlChangedCallback.h"
#include "ui/controls/SxCheckbox.h"
#include "ui/controls/SxPanelComponent.h"
#include "ui/lists/SxCallOutBox.h"
#include "ui/lists/SxScroller.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

// The thumbnail chooser of one resource-archive group (or one table of a
// texture store): a grid of square thumbnails in a vertical scroller. Inline,
// the grid fills the list; collapsed, the list is a small toggle button that
// opens the grid in a panel sliding in over the effect controls, in a panel
// covering the main component, or in a call-out box. A choice is reported to
// the listener, always asynchronously.
//
// Callers set the public fields, then call setSource, setSize and rebuild.
class GenericImageList : public SxComponent,
                         public juce::Button::Listener,
                         public juce::MultiTimer,
                         public juce::ChangeListener,
                         public juce::AsyncUpdater,
                         public SxControlChangedCallback,
                         public juce::KeyListener
{
public:
    static constexpr int slideInTimer = 100;
    static constexpr int slideOutTimer = 101;
    static constexpr int delayedReportTimer = 102;
    static constexpr int overlayEndTimer = 103;

    // reserved is always false. With useCallOut and no expression the call-out
    // panel fills its parent.
    GenericImageList(bool fullWindow, bool useCallOut, const juce::String& boundsExpression, bool reserved = false);
    ~GenericImageList() override;

    virtual bool isOpen() const { return open; }
    // Acts as a click on the toggle button.
    virtual void toggle();
    virtual void rebuild();
    // Forgets the cached entry images, re-reads the source and rebuilds.
    virtual void reloadEntries();
    virtual void releaseThumbnails();
    // An empty store file reads the group of the resource archive, else the
    // table of that texture store.
    virtual void setSource(const juce::String& groupName, const juce::String& storeFile = {});
    virtual void setColumns(int columns);
    // The auto-close check box changed.
    void controlChanged(juce::Component* control) override;
    // Escape acts as a click on Close.
    bool keyPressed(const juce::KeyPress& key, juce::Component* origin) override;
    void buttonClicked(juce::Button* button) override;
    // Selects without reporting.
    virtual void setSelectedIndex(int index);
    // Selects by entry name without reporting: archive names match by their base
    // name (folder and extension dropped), store keys as they are, letter case
    // ignored; the last match wins.
    virtual void setSelectedName(const juce::String& name);
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;
    void handleAsyncUpdate() override;
    void timerCallback(int timerId) override;
    // The modal chooser panel was asked to close.
    virtual void dismissChooser();
    // Slides the chooser out.
    virtual void close();
    virtual juce::Image getEntryImage(int index);
    virtual void build();
    virtual void clear();

    void mouseDown(const juce::MouseEvent&) override {}
    void mouseDrag(const juce::MouseEvent&) override {}
    void mouseUp(const juce::MouseEvent&) override {}

    // Read-only views for owners and tests.
    SxScroller* getScroller() const { return scroller; }
    const std::vector<juce::Button*>& getThumbnailButtons() const { return buttons; }
    juce::Component* getSlideComponent() const { return slideComponent; }
    juce::Button* getToggleButton() const { return toggleButton; }
    juce::Button* getCancelButton() const { return cancelButton; }
    SxCheckbox* getAutoCloseCheckbox() const { return autoCloseCheckbox; }
    juce::Component* getSelectionHighlight() const { return selectionHighlight; }
    SxCallOutBox* getCallOutBox() const { return callOutBox; }
    SxPanelComponent* getCallOutPanel() const { return callOutPanel; }
    const juce::StringArray& getEntryNames() const { return entryNames; }
    int getEntryCount() const { return entryCount; }
    int getSelectedIndex() const { return selectedIndex; }
    const juce::String& getGroupName() const { return groupName; }
    const juce::String& getStoreFile() const { return storeFile; }
    juce::Point<int> getSavedViewPosition() const { return savedViewPosition; }

    bool showSelectionHighlight = true;
    bool showNumberBadges = true;
    bool insetThumbnails = false;
    bool collapsed = false;
    bool fullWindow;
    bool useCallOut;
    bool useHoverButtons = false;
    juce::String boundsExpression;
    juce::String title = "null";
    SxScroller* scroller = nullptr;
    std::vector<juce::Button*> buttons;
    juce::Component* slideComponent = nullptr;
    juce::StringArray entryNames;
    int32_t entryCount = 0;
    juce::String groupName;
    juce::String storeFile;
    int32_t selectedIndex = 0;
    int thumbnailSize = 100;
    bool open = false;
    int columns = 0;
    GenericImageListCallback* listener = nullptr;
    juce::Button* cancelButton = nullptr;
    juce::ImageComponent* selectionHighlight = nullptr;
    juce::Button* toggleButton = nullptr;
    SxCheckbox* autoCloseCheckbox = nullptr;
    SxCallOutBox* callOutBox = nullptr;
    SxPanelComponent* callOutPanel = nullptr;
    juce::Point<int> savedViewPosition;
    EaseComponentAnimator animator;

protected:
    void openChooser();
    void chooseThumbnail(juce::Button* button);
    void showEntryOnToggle(int index);
    bool slideIsAnimating() const;
    // Width added to the panel beyond what shows: 0 full window, else 50.
    int extraWidth() const { return fullWindow ? 0 : 50; }
    // Where the chooser waits outside the main component, and how long it slides.
    juce::Rectangle<int> parkedBounds() const;
    // Puts the chooser panel at its parked bounds.
    void parkChooser();
    // Rings the thumbnail button with the selection highlight.
    void moveHighlightTo(const juce::Button& button);
    int slideMillis() const { return fullWindow ? 0 : 300; }
};
