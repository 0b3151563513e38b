/*
 * Shows a named group of images as a grid of thumbnails and reports the chosen index to a
 * listener. build puts the grid inside this component, in a call-out panel or in a panel that
 * slides in from the right; clear takes it down and nulls the pointers that the other methods
 * test. A click passes through buttonClicked and chooseThumbnail to an asynchronous
 * handleAsyncUpdate, so the listener runs after the click has been handled. In the sliding form
 * the animator moves the panel, and one-shot timers fix its final bounds, detach it and end the
 * modal overlay.
 */
#include "ui/lists/GenericImageList.h"

#include "core/ResourceArchive.h"
#include "core/SxAppServices.h"
#include "core/TextureStore.h"
#include "ui/BuiltInArtwork.h"
#include "ui/GenericImageListCallback.h"
#include "ui/SxColorComponent.h"
#include "ui/SxMainComponentServices.h"
#include "ui/WhiteTurquoiseBorderComponent.h"
#include "ui/controls/SxCheckbox.h"
#include "ui/controls/SxPanelComponent.h"
#include "ui/lists/ImageListModalContainer.h"
#include "ui/lists/SxDeleteChildrenComponent.h"
#include "ui/lists/SxScroller.h"

#include "ui/lists/ImageListButton.h"
#include "ui/lists/SxCallOutBox.h"

#include <map>

namespace
{
const char* const closeSetting = "shouldCloseImageList";

// Entry images shared by every list of the process, keyed by group name and
// entry name; message thread only.
std::map<juce::String, juce::Image>& imageCache()
{
    static std::map<juce::String, juce::Image> cache;
    return cache;
}

bool autoCloseSetting()
{
    // A missing setting counts as true, so the chooser closes after a choice until the user turns
    // that off.
    return SxAppServices::get().getSettings().getBoolValue(closeSetting, true);
}

juce::Component* mainComponent()
{
    return SxMainComponentServices::get().getMainComponent();
}

// Searches the main component's direct children by component ID. When it gives null, parkedBounds
// takes a height of 256 and build attaches the side panel to the main component.
juce::Component* effectControlComponent()
{
    auto* main = mainComponent();
    return main != nullptr ? main->findChildWithID("effectControlComponent") : nullptr;
}

juce::ImageComponent* addImage(juce::Component& parent, const juce::Image& image, juce::RectanglePlacement placement)
{
    auto* component = new juce::ImageComponent();
    component->setImage(image, placement);
    // Images are also laid over buttons as badges, where they must not swallow the click.
    component->setInterceptsMouseClicks(false, false);
    parent.addAndMakeVisible(component);
    return component;
}

void setToggleImage(juce::Button* toggle, const juce::Image& image)
{
    // The button keeps its laid-out size and the image is stretched to it without keeping its
    // proportions. Opacity rises from 0.8 to 0.9 under the mouse and 1.0 when pressed.
    if (auto* button = dynamic_cast<juce::ImageButton*>(toggle))
        button->setImages(false, true, false, image, 0.8f, {}, image, 0.9f, {}, image, 1.0f, {});
}

juce::Label* addCentredLabel(juce::Component& parent, const juce::String& name, const juce::String& text,
                             float fontHeight, int width, int height)
{
    auto* label = new juce::Label(name, text);
    label->setFont(juce::Font(fontHeight, juce::Font::plain));
    label->setColour(juce::Label::textColourId, juce::Colour(250, 250, 250));
    label->setJustificationType(juce::Justification::centred);
    label->setInterceptsMouseClicks(false, false);
    parent.addAndMakeVisible(label);
    label->setSize(width, height);
    // Centres on the parent's size at this moment and does not follow later changes, so the parent
    // needs its bounds before the call.
    label->setCentrePosition(parent.getWidth() / 2, parent.getHeight() / 2);
    return label;
}
}

GenericImageList::GenericImageList(bool full, bool callOut, const juce::String& expression, bool)
    : SxComponent("ImageListMainComponent"), fullWindow(full), useCallOut(callOut), boundsExpression(expression)
{
    // build lays out the call-out panel by this expression, so an empty one becomes the full area
    // of the parent.
    if (useCallOut && boundsExpression.isEmpty())
        boundsExpression = "0, 0, left + parent.width, top + parent.height";
}

// Timers, the pending update and the animations stop first, so that no late callback reaches
// deleted parts. clear then frees the chooser, which can lie outside this component's children,
// and deleteAllChildren frees the toggle, its frame and its border.
GenericImageList::~GenericImageList()
{
    stopTimer(slideInTimer);
    stopTimer(slideOutTimer);
    stopTimer(delayedReportTimer);
    stopTimer(overlayEndTimer);
    cancelPendingUpdate();
    animator.cancelAllAnimations(false);
    clear();
    deleteAllChildren();
}

// Acts like a click, so the button's current name decides between opening and closing. The
// call-out form leaves the name unchanged, so there each toggle opens a fresh call-out.
void GenericImageList::toggle()
{
    if (toggleButton != nullptr)
        buttonClicked(toggleButton);
}

void GenericImageList::rebuild()
{
    build();
}

void GenericImageList::reloadEntries()
{
    // The cached images must go while entryNames still holds the old names, because setSource
    // replaces the list.
    if (groupName.isNotEmpty())
        for (const auto& name : entryNames)
            imageCache().erase(groupName + name);
    clear();
    setSource(groupName, storeFile);
    rebuild();
}

// Deletes the grid and its panel but keeps the toggle, the selection and the image cache, so a
// later rebuild need not load the cached images again.
void GenericImageList::releaseThumbnails()
{
    clear();
}

// Replaces the names and the count but leaves an existing grid as it is; clear and build must
// follow for the change to show. An empty store name selects the resource archive.
void GenericImageList::setSource(const juce::String& group, const juce::String& store)
{
    groupName = group;
    storeFile = store;
    if (storeFile.isEmpty())
    {
        entryNames = resourceEntryNames(groupName, false);
        entryCount = resourceEntryCount(groupName);
    }
    else
    {
        entryNames = listStoredKeys(groupName, storeFile);
        entryCount = entryNames.size();
    }
}

void GenericImageList::setColumns(int newColumns)
{
    columns = newColumns;
    // build skips its construction while a scroller or buttons exist, so the old grid has to go
    // first. A column count of 0 becomes 1 in build.
    clear();
    rebuild();
}

void GenericImageList::controlChanged(juce::Component* control)
{
    if (control != nullptr && control == callOutBox)
    {
        open = false; // closed by Escape or a click outside; no choice to report
        return;
    }
    if (control == nullptr || control != autoCloseCheckbox)
        return;
    // One key serves all lists. Other choosers pick up the change when they next open or when a
    // thumbnail is chosen, because both read the setting again.
    auto& settings = SxAppServices::get().getSettings();
    settings.setValue(closeSetting, autoCloseCheckbox->isChecked());
    settings.saveIfNeeded();
}

// Listens on the sliding panel. Escape takes the same path as the close button and counts as
// handled even when there is no such button.
bool GenericImageList::keyPressed(const juce::KeyPress& key, juce::Component*)
{
    if (key.getKeyCode() != juce::KeyPress::escapeKey)
        return false;
    if (cancelButton != nullptr)
        buttonClicked(cancelButton);
    return true;
}

void GenericImageList::buttonClicked(juce::Button* button)
{
    if (button == nullptr)
        return;
    // The toggle and the close button are told apart by name, and renaming the toggle is what
    // flips it between open and close. Thumbnails are named by their index, so they are recognised
    // by membership in buttons instead.
    const auto name = button->getName();
    if (name == "ImageButtonClosed")
        openChooser();
    else if (name == "ImageButtonOpened" || name == "ImageListCancel")
        close();
    else if (std::find(buttons.begin(), buttons.end(), button) != buttons.end())
        chooseThumbnail(button);
}

// The resting place just right of the window. With a main width of 1000 and an extra width of 50,
// the side panel gets x 1001 and width 306, the full-window one x 1001 and width 1050.
juce::Rectangle<int> GenericImageList::parkedBounds() const
{
    auto* main = mainComponent();
    const int mainWidth = main != nullptr ? main->getWidth() : 0;
    if (fullWindow)
        return { mainWidth + 1, 0, mainWidth + extraWidth(), main != nullptr ? main->getHeight() : 0 };
    auto* controls = effectControlComponent();
    return { mainWidth + 1, 33, 256 + extraWidth(), controls != nullptr ? controls->getHeight() : 256 };
}

void GenericImageList::parkChooser()
{
    const auto parked = parkedBounds();
    // Rebuilds the same rectangle as an expression, here "1000 + 1, 33, left + 256 + 50, top +
    // height". It holds plain numbers, so it does not follow a later resize; openChooser parks the
    // panel afresh.
    sxSetBounds(*slideComponent, juce::String::formatted("%d + 1, %d, left + %d + %d, top + %d", parked.getX() - 1,
                                                         parked.getY(), parked.getWidth() - extraWidth(), extraWidth(),
                                                         parked.getHeight()));
}

void GenericImageList::moveHighlightTo(const juce::Button& button)
{
    if (selectionHighlight == nullptr)
        return;
    // The ring is 6 pixels larger than a thumbnail, so an offset of 3 centres it.
    selectionHighlight->setTopLeftPosition(button.getX() - 3, button.getY() - 3);
    selectionHighlight->toFront(false); // over the tiles of later entries
}

// Opening and closing are both refused while this is true, since each computes its target from the
// panel's current bounds.
bool GenericImageList::slideIsAnimating() const
{
    return slideComponent != nullptr && animator.isAnimating(slideComponent);
}

void GenericImageList::openChooser()
{
    if (useCallOut)
    {
        auto* main = mainComponent();
        if (callOutPanel == nullptr || main == nullptr)
            return;
        // The box is replaced at each opening, while the panel with the thumbnails is kept and
        // handed to the new box.
        delete callOutBox;
        const auto target = main->getLocalArea(toggleButton, toggleButton->getLocalBounds());
        callOutBox = new SxCallOutBox(*callOutPanel, target, main, true);
        callOutBox->fillAlpha = 1.0f;
        // Lets a dismissal reach controlChanged, which clears the open flag.
        callOutBox->callback = this;
        SxMainComponentServices::get().presentModalOverlay(callOutBox, false);
        open = true;
        return;
    }
    if (slideComponent == nullptr || slideIsAnimating())
        return;
    auto* main = mainComponent();
    if (main == nullptr)
        return;
    // build and the slide-out timer leave the panel without a parent, so each opening attaches it
    // again and starts from the parked position.
    sxAddAndMakeVisible(*main, slideComponent);
    slideComponent->toFront(false);
    parkChooser();
    // Adding the same listener again at a later opening has no effect.
    slideComponent->addKeyListener(this);
    slideComponent->setWantsKeyboardFocus(true);
    sxSetPositioner(*slideComponent, nullptr);
    const auto start = slideComponent->getBounds();
    // From x 1001 with width 306 and an extra width of 50, the target is 1001 - 306 - 1 + 50 =
    // 744, which is 256 pixels from the right edge of a window 1000 wide. A full-window panel ends
    // at 1001 - 1050 - 1 + 50 = 0.
    animator.animateComponent(slideComponent,
                              start.withX(start.getX() - start.getWidth() - 1 + extraWidth()), slideMillis(), false,
                              10, 1.0f);
    if (scroller != nullptr)
        scroller->setViewPosition(savedViewPosition);
    startTimer(slideInTimer, juce::jmax(1, slideMillis()));
    // A slide-out timer still pending from the last close would otherwise detach the panel that
    // has just been opened.
    stopTimer(slideOutTimer);
    if (toggleButton != nullptr)
        toggleButton->setName("ImageButtonOpened");
    if (! fullWindow)
        SxMainComponentServices::get().presentModalOverlay(slideComponent, false);
    // The setting may have been changed from another list since this box was built.
    if (autoCloseCheckbox != nullptr)
        autoCloseCheckbox->setChecked(autoCloseSetting());
    // Keyboard focus can be taken only by a component that is on screen; Escape reaches keyPressed
    // through it.
    if (slideComponent->isShowing())
        slideComponent->grabKeyboardFocus();
    open = true;
}

// Slides the panel back out. It does nothing in the call-out and inline forms, which have no
// sliding panel, or while a slide is running.
void GenericImageList::close()
{
    if (slideComponent == nullptr || slideIsAnimating())
        return;
    sxSetPositioner(*slideComponent, nullptr);
    auto* main = mainComponent();
    // Leads back to the parked x: 744 + 257 = 1001 for the side panel, 0 + 1001 for the full
    // window, both with a main width of 1000.
    const int distance = fullWindow ? (main != nullptr ? main->getWidth() : 0) + 1 : 257;
    animator.animateComponent(slideComponent, slideComponent->getBounds().translated(distance, 0), slideMillis(),
                              false, 9, 1.0f);
    // The panel stays attached and modal until these timers fire, so it remains visible for the
    // whole slide.
    startTimer(slideOutTimer, juce::jmax(1, slideMillis()));
    startTimer(overlayEndTimer, juce::jmax(1, slideMillis()));
    stopTimer(slideInTimer);
    if (toggleButton != nullptr)
        toggleButton->setName("ImageButtonClosed");
    open = false;
}

void GenericImageList::dismissChooser()
{
    close();
}

// Stores the choice and reports it in one of several ways: at the next message loop pass when the
// grid stays visible or sits in a call-out, or after a delay when the sliding panel closes by
// itself.
void GenericImageList::chooseThumbnail(juce::Button* button)
{
    // openChooser restores this position, so the user returns to the same rows.
    if (scroller != nullptr)
        savedViewPosition = scroller->getViewPosition();
    selectedIndex = button->getName().getIntValue();
    moveHighlightTo(*button);
    if (! collapsed)
    {
        // Pending updates merge and handleAsyncUpdate reads selectedIndex on delivery, so two
        // quick clicks can give one report with the later index.
        triggerAsyncUpdate();
        return;
    }
    showEntryOnToggle(selectedIndex);
    if (useCallOut)
    {
        triggerAsyncUpdate();
        open = false;
        if (callOutBox != nullptr)
            callOutBox->dismiss();
        return;
    }
    if (autoCloseSetting())
    {
        close();
        // The report waits 350 ms, so that the listener's work does not hold up the start of the
        // slide.
        startTimer(delayedReportTimer, 350);
        open = false;
    }
    else
    {
        triggerAsyncUpdate();
    }
}

void GenericImageList::showEntryOnToggle(int index)
{
    if (toggleButton == nullptr)
        return;
    // An index outside the range and an image that fails to load both end in the placeholder.
    const auto image = juce::isPositiveAndBelow(index, entryCount) ? getEntryImage(index) : juce::Image();
    setToggleImage(toggleButton, image.isValid() ? image : BuiltInArtwork::getImage("imageListPlaceholder"));
}

// Selects without telling the listener. The index is stored even when no button matches it, as
// before the grid exists, and build applies it again at its end.
void GenericImageList::setSelectedIndex(int index)
{
    selectedIndex = index;
    if (! juce::isPositiveAndBelow(index, (int) buttons.size()))
    {
        if (collapsed)
            showEntryOnToggle(index);
        return;
    }
    auto* button = buttons[(size_t) index];
    moveHighlightTo(*button);
    if (collapsed)
        showEntryOnToggle(index);
    const int top = button->getY();
    // Scrolls so that about one and a half thumbnails stay visible above the selected one. With a
    // size of 64 the reach is 96: a button at 300 gives 204, while one at 100 would give 4, which
    // is under 10 and becomes 0.
    const int rowReach = thumbnailSize + thumbnailSize / 2;
    savedViewPosition = top - rowReach < 10 ? juce::Point<int>() : juce::Point<int>(0, top - rowReach);
}

void GenericImageList::setSelectedName(const juce::String& name)
{
    const bool store = storeFile.isNotEmpty();
    const juce::String wanted = store ? name : resourceNameWithoutExtension(name);
    // An unknown resource name falls back to the first entry, an unknown stored name to -1,
    // meaning no selection.
    int found = store ? -1 : 0;
    // The loop runs to the end, so of several names equal apart from case the last one wins.
    for (int i = 0; i < entryNames.size(); ++i)
        if (entryNames[i].equalsIgnoreCase(wanted))
            found = i;
    // setSelectedIndex does not move the ring for -1, so it is put out of sight here.
    if (found < 0 && selectionHighlight != nullptr)
        selectionHighlight->setTopLeftPosition(-200, -200);
    setSelectedIndex(found);
}

// Reports the current selection at once, without the asynchronous step that clicks take.
void GenericImageList::changeListenerCallback(juce::ChangeBroadcaster*)
{
    handleAsyncUpdate();
}

void GenericImageList::handleAsyncUpdate()
{
    if (listener != nullptr)
        listener->imageListItemChosen(this, selectedIndex);
}

void GenericImageList::timerCallback(int timerId)
{
    // These timers repeat by nature; stopping first makes each a single shot.
    stopTimer(timerId);
    switch (timerId)
    {
        case slideInTimer:
            if (slideComponent == nullptr)
                break;
            // A busy message thread can fire the timer before the animator's last
            // step: end the slide here, so that a close that follows is not ignored.
            animator.cancelAnimation(slideComponent, true);
            // Replaces the fixed end position with one tied to the parent, so the panel follows a
            // resize. The side panel is 256 + 50 wide from 256 before the right edge, so its last
            // 50 pixels lie outside the window.
            if (fullWindow)
                sxSetBounds(*slideComponent, "0, 0, left + parent.width, top + parent.height");
            else
                sxSetBounds(*slideComponent,
                            juce::String::formatted("parent.width - %d, %d, left + %d + %d, top + effectControlComponent.height",
                                                    256, 33, 256, 50));
            break;
        case slideOutTimer:
            if (slideComponent == nullptr)
                break;
            animator.cancelAnimation(slideComponent, true);
            // Parked first and then detached; the list still owns the panel, and the next opening
            // or clear uses it again.
            parkChooser();
            if (auto* parent = slideComponent->getParentComponent())
                parent->removeChildComponent(slideComponent);
            break;
        case delayedReportTimer:
            triggerAsyncUpdate();
            break;
        // Ends the modal state separately from the slide-out timer, which openChooser stops when
        // the panel is reopened.
        case overlayEndTimer:
            if (slideComponent != nullptr)
                SxMainComponentServices::get().dismissModalOverlay(slideComponent);
            break;
        default:
            break;
    }
}

// Looks in the shared cache before it loads from the archive or the store. An index out of range
// gives an invalid image.
juce::Image GenericImageList::getEntryImage(int index)
{
    if (! juce::isPositiveAndBelow(index, entryNames.size()))
        return {};
    const auto& name = entryNames[index];
    const auto key = groupName + name;
    auto& cache = imageCache();
    const auto found = cache.find(key);
    if (found != cache.end())
        return found->second;
    const auto image = storeFile.isEmpty() ? loadResourceImage(groupName, name)
                                           : loadStoredImage(name, groupName, storeFile);
    // Failed loads are not cached, so the next request tries again.
    if (image.isValid())
        cache[key] = image;
    return image;
}

void GenericImageList::build()
{
    // Construction runs only on an empty list. Otherwise build just detaches the sliding panel and
    // applies the selection again.
    if (scroller == nullptr && buttons.empty())
    {
        // Clicks pass through this component itself but still reach its children.
        setInterceptsMouseClicks(false, true);
        scroller = new SxScroller("ImageListScroller");
        scroller->setComponentID("scrollerComponent");
        scroller->dragHorizontally = false;

        // clear does not remove the toggle, so it is made once and survives rebuilds.
        if (collapsed && toggleButton == nullptr)
        {
            auto* frame = addImage(*this, BuiltInArtwork::getImage("imageListToggleFrame"),
                                   juce::RectanglePlacement::stretchToFit);
            sxSetBounds(*frame, "2, 2, left + parent.width - 2, top + parent.height - 2");
            auto* border = new WhiteTurquoiseBorderComponent();
            border->setName("TempImageComp");
            border->setInterceptsMouseClicks(false, false);
            sxAddAndMakeVisible(*this, border);
            sxSetBounds(*border, "0, 0, left + parent.width, top + parent.height");
            auto* toggle = new juce::ImageButton("ImageButtonClosed");
            toggleButton = toggle;
            setToggleImage(toggle, BuiltInArtwork::getImage("imageListPlaceholder"));
            sxAddAndMakeVisible(*this, toggle);
            sxSetBounds(*toggle, "2, 2, left + parent.width - 4, top + parent.height - 4");
            toggle->addListener(this);
        }

        const int E = extraWidth();
        if (collapsed && useCallOut)
        {
            callOutPanel = new SxPanelComponent(false, false);
            sxSetBounds(*callOutPanel, boundsExpression);
            callOutPanel->setTitle(title);
            callOutPanel->buildPanel();
            sxAddAndMakeVisible(*callOutPanel, scroller);
            // Leaves 27 pixels for the title above and 14 below the scroller.
            sxSetBounds(*scroller, "0, 27, left + parent.width, top + parent.height - 41");
        }
        else if (collapsed)
        {
            juce::Component* parent = nullptr;
            if (fullWindow)
            {
                slideComponent = new SxDeleteChildrenComponent("slideComponent");
                parent = mainComponent();
            }
            else
            {
                slideComponent = new ImageListModalContainer("slideComponent", *this);
                parent = effectControlComponent() != nullptr ? effectControlComponent() : mainComponent();
            }
            // Attached for now, though not yet open: the expressions need a parent's size, and the
            // grid below is computed from the scroller's resulting width. The end of build
            // detaches it again.
            if (parent != nullptr)
                sxAddAndMakeVisible(*parent, slideComponent);
            slideComponent->toFront(false);
            sxSetBounds(*slideComponent,
                        juce::String::formatted("parent.width + 1, 0, left + parent.width + %d, top+parent.height", E));

            // The body comes first and the bottom and top strips after it, because later children
            // are drawn on top.
            const std::pair<juce::uint32, const char*> bars[] = {
                { 0x222222ffu, "0, 29, left+parent.width + %d, top+parent.height" },
                { 0x414141ffu, "0, parent.height - 70, left+parent.width + %d, top+parent.height" },
                { 0x414141ffu, "0, 0, left+parent.width + %d, top+30" },
            };
            for (const auto& [colour, expression] : bars)
            {
                auto* bar = new SxColorComponent();
                bar->setComponentID("titleBar");
                bar->setFillColour(colour);
                sxAddAndMakeVisible(*slideComponent, bar);
                sxSetBounds(*bar, juce::String::formatted(expression, E));
            }
            auto* shadow = addImage(*slideComponent, BuiltInArtwork::getImage("imageListTitleShadow"),
                                    juce::RectanglePlacement::stretchToFit);
            sxSetBounds(*shadow, "0, 0, left + parent.width, top+8");
            auto* heading = new juce::Label("presetEffectTitleLabel", title);
            heading->setColour(juce::Label::textColourId, juce::Colour(250, 250, 250));
            heading->setFont(juce::Font(14.0f, juce::Font::plain));
            heading->setJustificationType(juce::Justification::centred);
            slideComponent->addAndMakeVisible(heading);
            sxSetBounds(*heading, juce::String::formatted("0, 3, left + parent.width-%d-5, top + 23", E));
            slideComponent->addAndMakeVisible(scroller);
            // The extra width is taken off again, so the contents stay in the visible part: in a
            // panel 306 wide with 50 extra, the scroller spans 2 to 256.
            sxSetBounds(*scroller, juce::String::formatted("2, 35, left + parent.width - %d - 2, parent.height - 71", E));
        }
        else
        {
            sxAddAndMakeVisible(*this, scroller);
            sxSetBounds(*scroller, "0, 0, left + parent.width, top +parent.height");
        }

        // Grid geometry, all in integers.
        if (columns == 0)
            columns = 1;
        const int scrollerWidth = scroller->getWidth();
        // With a scroller 254 wide and 3 columns, the size is 238 / 3 - 12 = 67 and the spacing
        // (254 - 201) / 4 = 13, so the columns start at 13, 93 and 173. The 16 leaves room for the
        // scroll bar, which is 10 thick.
        thumbnailSize = (scrollerWidth - 16) / columns - 12;
        const int size = thumbnailSize;
        const int spacing = (scrollerWidth - columns * size) / (columns + 1);
        const int firstX = insetThumbnails ? spacing - 4 : spacing;

        auto* grid = new SxDeleteChildrenComponent("insideComponent");
        grid->setVisible(true);
        // The height is provisional and is set again after the loop; the wrap test needs just the
        // width.
        grid->setSize(scrollerWidth, entryCount * size * 2);
        int x = firstX, y = 5, lastRowTop = 5;
        const auto tile = BuiltInArtwork::getImage("imageListTileBackground");
        for (int i = 0; i < entryCount; ++i)
        {
            auto* background = addImage(*grid, tile, juce::RectanglePlacement::fillDestination);
            // The tile is 8 larger than the thumbnail, so an inset thumbnail shows an even border
            // of 4 around it.
            background->setBounds(x, y, size + 8, size + 8);

            juce::ImageButton* button = nullptr;
            if (useHoverButtons)
                button = new ImageListButton(juce::String(i));
            if (button == nullptr)
                button = new juce::ImageButton(juce::String(i));
            // A missing image still gets its button, so that the position in buttons stays equal
            // to the entry index.
            const auto image = getEntryImage(i);
            button->setImages(false, true, true, image, 1.0f, {}, image, 1.0f, {}, image, 0.7f, {});
            // Keeps the painted result, so that scrolling does not rescale the picture each time.
            button->setBufferedToImage(true);
            grid->addAndMakeVisible(button);
            if (insetThumbnails)
                button->setBounds(x + 4, y + 4, size, size);
            else
                button->setBounds(x, y, size, size);
            button->addListener(this);
            buttons.push_back(button);

            if (showNumberBadges)
            {
                // For a size of 67 the badge is 20 wide and its number label 24, both centred on
                // the thumbnail. They become children of the button, which clear has to delete
                // separately.
                const int side = (int) ((float) size * 0.3f);
                auto* badge = addImage(*button, BuiltInArtwork::getImage("imageListNumberBadge"),
                                       juce::RectanglePlacement::stretchToFit);
                badge->setSize(side, side);
                badge->setCentrePosition(size / 2, size / 2);
                auto* number = addCentredLabel(*button, "numberLabel", juce::String(i + 1), 9.0f,
                                               (int) ((float) size * 0.3f + 4.0f), side);
                number->setMinimumHorizontalScale(0.65f);
            }
            // Made along with the first entry, so an empty group has no ring and the pointer stays
            // null. When the ring is not to be shown it gets no parent, and clear then deletes it
            // by itself.
            if (i == 0)
            {
                selectionHighlight = new juce::ImageComponent();
                selectionHighlight->setImage(BuiltInArtwork::getImage("imageListSelectionRing"),
                                             juce::RectanglePlacement::stretchToFit);
                selectionHighlight->setInterceptsMouseClicks(false, false);
                selectionHighlight->setBounds(x - 3, y - 3, size + 6, size + 6);
                if (showSelectionHighlight)
                    grid->addAndMakeVisible(selectionHighlight);
            }
            // Remembered because y moves on as soon as a row is full. With 6 entries in 3 columns,
            // size 67 and spacing 13, y ends at 165 while the last row starts at 85.
            lastRowTop = y;
            x += spacing + size;
            if (x + size > grid->getWidth())
            {
                x = firstX;
                y += spacing + size;
            }
        }

        if (slideComponent != nullptr)
        {
            const auto closeFace = BuiltInArtwork::getImage("imageListCloseNormal");
            auto* cancel = new juce::ImageButton("ImageListCancel");
            cancelButton = cancel;
            cancel->setImages(false, true, true, closeFace, 1.0f, {}, closeFace, 1.0f, {},
                              BuiltInArtwork::getImage("imageListClosePressed"), 1.0f, {});
            slideComponent->addAndMakeVisible(cancel);
            // The side panel's middle is shifted by 25, half of its 50 extra pixels: 153 - 46 - 25
            // = 82, so the button is centred on 128, half of the visible 256. The full-window
            // panel has no extra width once it is open.
            if (fullWindow)
                sxSetBounds(*cancel, juce::String::formatted(
                                         "(parent.width / 2) - (width / 2), parent.height - 31 - 17, left + %d, top + %d",
                                         closeFace.getWidth() / 2, closeFace.getHeight() / 2));
            else
                sxSetBounds(*cancel, "(parent.width / 2) - (width / 2) - 25, parent.height - 31 - 30 + 1, left + 92, top + 31");
            addCentredLabel(*cancel, "cancelImageListLabel", "Close", 12.0f, 190, 23);
            cancel->addListener(this);

            autoCloseCheckbox = new SxCheckbox("shouldCloseImageListCheckbox", "Check to Auto-Close", this);
            if (auto* label = autoCloseCheckbox->getLabel())
                label->setColour(juce::Label::textColourId, juce::Colour(154, 155, 157));
            autoCloseCheckbox->setChecked(autoCloseSetting());
            // In the full window the checkbox stays without a parent, so clear has to delete it
            // directly.
            if (! fullWindow)
            {
                sxAddAndMakeVisible(*slideComponent, autoCloseCheckbox);
                sxSetBounds(*autoCloseCheckbox,
                            "(parent.width / 2) - (width / 2) + 4, parent.height - 31 + 7, left + 160, top + 14");
            }
        }

        // The final height ends one spacing below the last row: 85 + 13 + 67 = 165 in the example
        // above.
        grid->setSize(scrollerWidth, lastRowTop + spacing + size);
        scroller->setScrollBarsShown(true, false);
        scroller->setScrollBarThickness(10);
        // The true hands the grid to the scroller, which deletes it; clear therefore does not
        // touch it.
        scroller->setViewedComponent(grid, true);
        // Passes on mouse events from the nested thumbnails too, so a drag that starts on one can
        // still scroll.
        grid->addMouseListener(scroller, true);
        savedViewPosition = scroller->getViewPosition();
    }

    // The panel stays off screen until openChooser attaches it.
    if (slideComponent != nullptr)
        if (auto* parent = slideComponent->getParentComponent())
            parent->removeChildComponent(slideComponent);
    // Puts the ring, the toggle picture and the scroll position in line with the stored index.
    setSelectedIndex(selectedIndex);
}

void GenericImageList::clear()
{
    // Must run while the buttons still exist, since a button does not delete its children.
    for (auto* button : buttons)
        button->deleteAllChildren(); // badges and number labels
    if (selectionHighlight != nullptr && selectionHighlight->getParentComponent() == nullptr)
        delete selectionHighlight;
    selectionHighlight = nullptr;
    if (collapsed || slideComponent != nullptr || callOutPanel != nullptr)
    {
        if (slideComponent != nullptr)
        {
            // The animation and the modal overlay both refer to the panel, so they end before it
            // is deleted. The false leaves it where it is instead of jumping to the target.
            animator.cancelAnimation(slideComponent, false);
            SxMainComponentServices::get().dismissModalOverlay(slideComponent);
            if (auto* parent = slideComponent->getParentComponent())
                parent->removeChildComponent(slideComponent);
            if (autoCloseCheckbox != nullptr && autoCloseCheckbox->getParentComponent() == nullptr)
                delete autoCloseCheckbox;
            if (cancelButton != nullptr)
                cancelButton->deleteAllChildren(); // its caption
            // This includes the scroller, which is why it is not deleted separately in this
            // branch.
            slideComponent->deleteAllChildren();
            delete slideComponent;
            slideComponent = nullptr;
        }
        // The box was built around the panel, so it goes first.
        delete callOutBox;
        callOutBox = nullptr;
        if (callOutPanel != nullptr)
        {
            callOutPanel->deleteAllChildren();
            delete callOutPanel;
            callOutPanel = nullptr;
        }
    }
    else
    {
        // In the inline form the scroller is the one part to delete here, and the grid goes with
        // it.
        delete scroller;
    }
    // The null scroller and the empty buttons are what allow build to construct again. The toggle
    // and selectedIndex are kept.
    scroller = nullptr;
    cancelButton = nullptr;
    autoCloseCheckbox = nullptr;
    buttons.clear();
    open = false;
}
