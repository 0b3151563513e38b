/*
 * Builds and runs the preset strip: a row of style tabs, an optional category row above it, a
 * thumbnail list and the buttons around them. buildUI creates the components once and afterwards
 * only refreshes the list; layoutPanel replaces the style tabs and calls back into buildUI. A
 * clicked tab is first scrolled to the centre and reaches the host when a timer fires, and a
 * preset chosen from an expanded list waits for the collapse. The same timer callback completes
 * the slides that show or hide the strip and steps the expansion.
 */
#include "presets/PresetManager.h"

#include "core/SxAppServices.h"
#include "layers/Layer.h"
#include "layers/LayerAppServices.h"
#include "layers/LayerManager.h"
#include "presets/PresetAppServices.h"
#include "presets/PresetFolders.h"
#include "presets/PresetImageList.h"
#include "presets/PresetManagerCallback.h"
#include "presets/PresetSegmentController.h"
#include "presets/SxExpandTabButton.h"
#include "ui/BuiltInArtwork.h"
#include "ui/PackedColour.h"
#include "ui/SxColorComponent.h"
#include "ui/SxComponent.h"
#include "ui/SxLabel.h"
#include "ui/SxMainComponentServices.h"
#include "ui/SxScrollEdgeFade.h"
#include "ui/controls/SxImageComponent.h"
#include "ui/controls/SxPanelComponent.h"
#include "ui/controls/SxRoundRectangleButton.h"
#include "ui/lists/SxScroller.h"

namespace
{
// Shared by the style row, its background bar, the scroll arrows and the top edge of the thumbnail
// list, which keeps them aligned.
constexpr int kTabHeight = 28;
// Serves both as the length of the slide and as the delay of the timer that restores the relative
// bounds after it.
constexpr int kSlideMs = 150;

juce::uint32 opaqueGrey(int level)
{
    return packedFromChannels(level, level, level, 255);
}

juce::ImageButton* makeImageButton(const juce::String& name, const juce::Image& normal, const juce::Image& over,
                                   const juce::Image& down)
{
    auto* button = new juce::ImageButton(name);
    // The three flags leave the button's size alone, rescale the picture with the button and keep
    // its proportions. The transparent overlay colours leave the pictures untinted.
    button->setImages(false, true, true, normal, 1.0f, juce::Colours::transparentBlack, over, 1.0f,
                      juce::Colours::transparentBlack, down, 1.0f, juce::Colours::transparentBlack);
    return button;
}

// Completes a bounds string that ends in "top + ": with 28 it ends in "top + 28", a fixed height
// that does not depend on the parent.
juce::String heightExpression(const juce::String& start, int height)
{
    return start + juce::String(height);
}

// Ties the component to the bottom edge of its parent. With a height of 156 in a parent 900 high,
// the shown top is 900 - 156 = 744 and the hidden top is 900, just below the visible area. Because
// the strings are relative, either state survives a resize of the parent.
void setOuterBounds(juce::Component& outer, bool shown)
{
    const juce::String h(outer.getHeight());
    sxSetBounds(outer, shown ? "0, parent.height - " + h + ", left + parent.width, top + " + h
                             : "0, parent.height, left + parent.width, top + " + h);
}

void recordOpened(bool opened)
{
    auto& settings = SxAppServices::get().getSettings();
    settings.setValue("PresetManagerOpened", opened);
    settings.save();
}

// Lets relative bounds that hang on a parent catch up before they are read.
void applyPositioner(juce::Component* component)
{
    if (component == nullptr)
        return;
    // Components with no positioner, or with one of another kind, keep their bounds.
    if (auto* positioner = dynamic_cast<juce::RelativeCoordinatePositionerBase*>(component->getPositioner()))
        positioner->apply();
}
}

PresetManager::PresetManager() = default;

PresetManager::~PresetManager()
{
    stopTimer(expansionTimer);
    stopTimer(listCheckTimer);
    stopTimer(pendingPresetTimer);
    if (auto* d = dock.getComponent())
    {
        // Unregistered before the delete, so that the dock's destruction is not reported to a
        // manager that is itself being destroyed.
        d->removeComponentListener(this);
        delete d;
    }
    delete expandTab.getComponent();
    // The up arrow is a child of the main component, so deleteAllChildren below would not reach
    // it. The watch pointer is null if the arrow has already been deleted along with that
    // component.
    if (auto* arrow = upArrowWatch.getComponent())
        delete arrow;
    // False leaves the animated components where they are instead of moving them to their final
    // bounds.
    animator.cancelAllAnimations(false);
    // The style scroller reports its last move while it is deleted, after the
    // arrows may be gone: nothing is left for that report to update.
    styleScroller = nullptr;
    leftArrow = nullptr;
    rightArrow = nullptr;
    deleteAllChildren();
    dock = nullptr;
    expandTab = nullptr;
    siblingBelowPanel = nullptr;
    siblingBelowTab = nullptr;
}

juce::Component* PresetManager::getMainInside() const
{
    // Looked up on each call and not kept in a field; null before buildBackground has run.
    return findChildWithID("mainInsideComponent");
}

//==============================================================================
// Building.

void PresetManager::buildBackground(bool categoryRow)
{
    background = new SxColorComponent();
    background->setFillColour(opaqueGrey(0x4d));
    sxAddAndMakeVisible(*this, background);
    sxSetBounds(*background, "0, 0, left + parent.width, top + parent.height");
    if (categoryRow)
    {
        auto* band = new SxColorComponent();
        band->setFillColour(opaqueGrey(0x41));
        sxAddAndMakeVisible(*background, band);
        sxSetBounds(*band, "0, 0, left + parent.width, top + 30");
    }
    auto* mainInside = new SxComponent("mainInsideComponent");
    sxAddAndMakeVisible(*this, mainInside);
    // With a category row the container starts 30 pixels lower, which leaves the band on the
    // background uncovered. The style row, the arrows and the list are placed inside the container
    // and move down with it.
    sxSetBounds(*mainInside, categoryRow ? "0, 30, left + parent.width, top + parent.height"
                                         : "0, 0, left + parent.width, top + parent.height");
}

// Builds the nesting that makes the tabs scroll: scrollerParent holds the scroller, the scroller
// views styleTabStrip, and replaceStyleRow later puts the tabs on that strip. The scroller can
// therefore be narrower than its parent, which centreScroller uses.
void PresetManager::buildStyleRow(bool categoryRow, const juce::String& firstBounds, const juce::String& finalBounds)
{
    auto* mainInside = getMainInside();
    scrollerParent = new SxComponent("scrollerParent");
    sxAddAndMakeVisible(*mainInside, scrollerParent);
    sxSetBounds(*scrollerParent, firstBounds);
    sxSetBounds(*scrollerParent, finalBounds);

    styleScroller = new SxScroller("PresetScroller");
    styleScroller->setComponentID("PresetScrollerComponent");
    scrollerParent->addAndMakeVisible(styleScroller);
    sxSetBounds(*styleScroller, heightExpression("0, 0, left + parent.width, top + ", kTabHeight));
    styleScroller->setScrollBarsShown(false, true);
    // The horizontal bar is enabled but has no thickness, so it takes nothing from the 28-pixel
    // row.
    styleScroller->setScrollBarThickness(0);
    styleScroller->dragHorizontally = true;
    styleScroller->wheelScrollsHorizontally = true;
    styleScroller->callback = this;

    styleTabStrip = new juce::Component();
    // The width of 32 is provisional; layoutPanel sets the real one once the tabs are known.
    styleTabStrip->setSize(32, kTabHeight);
    styleTabStrip->setVisible(true);
    styleScroller->setViewedComponent(styleTabStrip, true);
    // True includes nested children, so a drag that begins on a tab also reaches the scroller.
    // Tabs added later by replaceStyleRow are covered without registering again.
    styleTabStrip->addMouseListener(styleScroller, true);

    auto* tabBar = new SxImageComponent("presetTabBarBackground");
    tabBar->setComponentID("presetTabBarBackground");
    tabBar->setImage(BuiltInArtwork::getImage(categoryRow ? "presetTabBarFlat" : "presetTabBar"),
                     juce::RectanglePlacement(juce::RectanglePlacement::stretchToFit));
    mainInside->addAndMakeVisible(tabBar);
    sxSetBounds(*tabBar, heightExpression("0, 0, left + parent.width, top + ", kTabHeight));
}

void PresetManager::buildArrowButtons(bool categoryBrowser)
{
    auto* mainInside = getMainInside();
    const auto make = [categoryBrowser](const char* name, const char* picture) {
        // In the category browser hovering already shows the pressed picture; otherwise hovering
        // looks the same as the normal state.
        const auto normal = BuiltInArtwork::getImage(picture);
        const auto down = BuiltInArtwork::getImage(juce::String(picture) + "Down");
        return makeImageButton(name, normal, categoryBrowser ? down : normal, down);
    };
    leftArrow = make("leftArrowButton", "presetArrowLeft");
    // Starts hidden, since a row at its left end has nothing further left. From then on
    // updateArrowButtons decides about both arrows.
    mainInside->addChildComponent(leftArrow);
    // Both arrows are placed relative to the edges of scrollerParent, so buildStyleRow has to run
    // before this method.
    sxSetBounds(*leftArrow, heightExpression("scrollerParent.left - 30, 0, left + 30, top + ", kTabHeight));
    rightArrow = make("rightArrowButton", "presetArrowRight");
    mainInside->addAndMakeVisible(rightArrow);
    sxSetBounds(*rightArrow, heightExpression("scrollerParent.right, 0, left + 30, top + ", kTabHeight));
    leftArrow->addListener(this);
    rightArrow->addListener(this);
}

void PresetManager::buildCategoryRow()
{
    categoryRowParent = new SxColorComponent();
    categoryRowParent->setComponentID("appSelectionScrollerParent");
    categoryRowParent->setFillColour(opaqueGrey(0x4d));
    sxAddAndMakeVisible(*background, categoryRowParent);
    // In a parent 800 wide the row runs from 60 to 690. The last 110 pixels stay free for the
    // remove and add buttons, the latter starting at parent.width - 103.
    sxSetBounds(*categoryRowParent, "60, 0, left + parent.width-60-110, top + 30");

    categoryScroller = new SxScroller("appSelectionScroller");
    categoryScroller->setComponentID("appSelectionScroller");
    categoryRowParent->addAndMakeVisible(categoryScroller);
    sxSetBounds(*categoryScroller, "0, 0, left + parent.width, top + 30");
    categoryScroller->setScrollBarsShown(false, true);
    categoryScroller->setScrollBarThickness(0);
    categoryScroller->dragHorizontally = true;
    categoryScroller->callback = this;

    const auto names = host != nullptr ? host->getCategoryNames() : juce::StringArray();
    categoryTabs = new PresetSegmentController(true);
    categoryTabs->setName("appSelectionSegmentController");
    // Each category gets 101 pixels, so 5 names make a row 505 wide.
    categoryTabs->setSize(101 * names.size(), 30);
    categoryTabs->selectedLabelColour = juce::Colours::black;
    categoryTabs->unselectedLabelColour = juce::Colours::white;
    for (int i = 0; i < names.size(); ++i)
    {
        const juce::String picture = i == names.size() - 1 ? "presetCategoryTabLast" : "presetCategoryTab";
        const auto normal = BuiltInArtwork::getImage(picture);
        categoryTabs->addTab(normal, normal, BuiltInArtwork::getImage(picture + "Selected"), names[i]);
    }
    categoryTabs->layoutTabs();
    // Both tab rows report to the same callback; segmentSelected tells them apart by comparing the
    // row pointer.
    categoryTabs->callback = this;
    categoryScroller->setViewedComponent(categoryTabs, true);
    categoryTabs->addMouseListener(categoryScroller, true);

    categoryRowParent->setAlwaysOnTop(true);
    categoryScroller->setAlwaysOnTop(true);
    categoryTabs->setAlwaysOnTop(true);
}

void PresetManager::buildStripButtons(bool categoryRow)
{
    auto* mainInside = getMainInside();
    // In layers mode a title takes the place of the style tabs. Hiding scrollerParent also keeps
    // the scroll arrows away, because updateArrowButtons tests its visibility.
    if (PresetAppServices::get().isLayersMode())
    {
        auto* label = new SxLabel("PRESETS", "PRESETS");
        label->setFont(juce::Font(15.0f, juce::Font::plain));
        label->setJustificationType(juce::Justification::centred);
        label->setColour(juce::Label::textColourId, juce::Colour(0x43, 0x43, 0x43));
        mainInside->addAndMakeVisible(label);
        sxSetBounds(*label, "parent.width / 2 - 40, 0, left + 80, 30");
        scrollerParent->setVisible(false);
    }

    const auto downPicture = BuiltInArtwork::getImage(categoryRow ? "presetArrowDownLight" : "presetArrowDownDark");
    auto* downArrow = makeImageButton("presetArrowDownButton", downPicture, downPicture, downPicture);
    addChildComponent(downArrow);
    sxSetBounds(*downArrow, categoryRow ? "0, 0, left + 41, top + 30" : "0, -1, left + 41, top + 30");
    downArrow->setTooltip("Click to hide the Style Browser.");
    downArrow->addListener(this);

    // The up arrow is added to the main component and not to the strip, so it does not slide away
    // with it. Without a main component no arrow is made, which is why later uses test the
    // pointer.
    if (auto* main = SxMainComponentServices::get().getMainComponent())
    {
        const auto upPicture = BuiltInArtwork::getImage("presetArrowUp");
        upArrowButton = makeImageButton("upArrowButton", upPicture, upPicture, upPicture);
        main->addChildComponent(upArrowButton);
        sxSetBounds(*upArrowButton, "0, parent.height - 33, left + 41, top + 30");
        upArrowButton->setTooltip("Click to show the Style Browser.");
        upArrowButton->setAlpha(1.0f);
        upArrowButton->addListener(this);
        upArrowWatch = upArrowButton;
    }

    // Dark discs on the light tab bar, light ones on the dark band of the category row.
    const auto disc = [categoryRow](const char* name, const char* picture) {
        const juce::String base(picture);
        const auto normal = BuiltInArtwork::getImage(base + (categoryRow ? "Light" : "Dark"));
        const auto down = BuiltInArtwork::getImage(base + (categoryRow ? "Dark" : "Light"));
        return makeImageButton(name, normal, normal, down);
    };
    addButton = disc("addPresetButton", "presetAdd");
    sxAddAndMakeVisible(*this, addButton);
    // The discs hang on the right edge and are 44 wide: this one ends at 59 from the edge, the
    // next starts at 55. A top of -8 puts the centre at -8 + 22 = 14, the middle of the 28-pixel
    // tab row.
    sxSetBounds(*addButton, "parent.width - 103, -8, left + 44, top + 44");
    addButton->setTooltip("Save Preset. This saves the current settings to a file located in the 'Style Browser' and "
                          "allows you to apply the settings to future projects.");
    removeButton = disc("removePresetButton", "presetRemove");
    sxAddAndMakeVisible(*this, removeButton);
    sxSetBounds(*removeButton, "parent.width - 55, -8, left + 44, top + 44");
    removeButton->setTooltip("Blue delete icons will appear on the preset thumbnails in the 'Style Browser'- use them to "
                             "delete. If you delete a default preset (one that came with the app), go to the File menu "
                             "in Preferences and choose 'Rebuild Default Presets'.");
    randomizeButton = disc("randomizeEffectButton", "presetRandomize");
    sxAddAndMakeVisible(*this, randomizeButton);
    sxSetBounds(*randomizeButton, "parent.width - 150, -8, left + 44, top + 44");
    randomizeButton->setTooltip(
        "Randomizes the settings. This feature keeps the chosen 'Style' and varies the adjust settings.");
    randomizeButton->setAlwaysOnTop(true);
    randomizeButton->setVisible(false);
    // One listener serves all the buttons, and buttonClicked recognises them by component name. A
    // name changed above must be changed there too, or the click does nothing.
    for (auto* button : { addButton, removeButton, randomizeButton })
        button->addListener(this);
}

// Works in two modes. The first call finds no list, creates every part and ends in layoutPanel,
// which makes the style tabs and calls buildUI again. By then both the list and the tabs exist, so
// that inner call takes the refresh branch and the recursion ends. Later calls also go straight to
// the refresh.
void PresetManager::buildUI()
{
    if (imageList != nullptr && styleTabs != nullptr)
    {
        // A refresh: the list shows the selected style's folder.
        if (styleTabs->selectedTab != nullptr)
        {
            // The tab's component name is read as its index, so "2" means the third style. With no
            // tab selected the list keeps its present folder.
            const int index = styleTabs->selectedTab->getName().getIntValue();
            const auto styles = PresetAppServices::get().getCurrentCategoryStyles();
            // The styles are fetched anew and may be fewer than when the tabs were made, hence the
            // range check beside the null check.
            if (juce::isPositiveAndBelow(index, styles.size()) && styles[index] != nullptr)
                imageList->styleFolder = styles[index]->getStyleLongName();
        }
        imageList->rebuild();
        return;
    }

    const bool categoryRow = showsAppSelection();
    buildBackground(categoryRow);
    // With a category row the add and remove buttons lie on the band above, so the style row takes
    // the full width. Without one it leaves 60 pixels on the left and 110 on the right for the
    // buttons beside it.
    buildStyleRow(categoryRow, heightExpression("30, 0, left + parent.width-60, top + ", kTabHeight),
                  categoryRow ? heightExpression("0, 0, left + parent.width, top + ", kTabHeight)
                              : heightExpression("60, 0, left + parent.width-60-110, top + ", kTabHeight));
    buildArrowButtons(false);

    imageList = new PresetImageList("presetImageList", false);
    imageList->setName("presetImageList");
    imageList->setComponentID("presetImageList");
    getMainInside()->addAndMakeVisible(imageList);
    // Starts directly under the tabs and spans from 28 to 156 inside the container.
    sxSetBounds(*imageList, "0, " + juce::String(kTabHeight) + ", left + parent.width, top + 128");
    imageList->setOpaque(true);
    imageList->callback = this;
    imageList->rebuild();

    buildStripButtons(categoryRow);
    if (categoryRow)
        buildCategoryRow();

    scrollerParent->setAlwaysOnTop(true);
    styleScroller->setAlwaysOnTop(true);
    // The shaded ends go in front of the rows, which are on top already.
    styleRowFade = new SxScrollEdgeFade(*styleScroller, juce::Colour(opaqueGrey(0xe6)), juce::Colour(opaqueGrey(0x43)));
    if (categoryScroller != nullptr)
        categoryRowFade = new SxScrollEdgeFade(*categoryScroller, juce::Colour(opaqueGrey(0x2f)),
                                               juce::Colour(opaqueGrey(0xdf)));

    // The style tabs, the strip's size and centring, the arrows and the list.
    layoutPanel();
}

//==============================================================================
// Tabs.

juce::StringArray PresetManager::getStyleNames()
{
    juce::StringArray names;
    // A null style still adds an empty name, so that tab i stands for style i. Leaving it out
    // would shift the later tabs onto the wrong styles, since selectStyleTab uses the tab index to
    // look up the style.
    for (auto* style : PresetAppServices::get().getCurrentCategoryStyles())
        names.add(style != nullptr ? style->getStyleName() : juce::String());
    return names;
}

void PresetManager::fillStyleTabs(PresetSegmentController& row, const juce::StringArray& names)
{
    const juce::String base = showsAppSelection() ? "presetStyleTabFlat" : "presetStyleTab";
    for (int i = 0; i < names.size(); ++i)
    {
        // With 4 names, tabs 0 to 2 share the base picture and tab 3 uses the "Last" one. A single
        // tab counts as last.
        const juce::String picture = i == names.size() - 1 ? base + "Last" : base;
        const auto normal = BuiltInArtwork::getImage(picture);
        row.addTab(normal, normal, BuiltInArtwork::getImage(picture + "Selected"), names[i]);
    }
}

void PresetManager::replaceStyleRow()
{
    // The old row goes together with its tabs and its selection, so the caller has to fill the new
    // one; layoutPanel does this right afterwards.
    delete styleTabs;
    styleTabs = new PresetSegmentController(true);
    styleTabs->setName("presetSegmentController");
    styleTabStrip->addAndMakeVisible(styleTabs);
    sxSetBounds(*styleTabs, "0, 0, left + parent.width, top + parent.height");
    styleTabs->callback = this;
    // A new component starts out enabled, so a state set earlier through setEnabled is carried
    // over here.
    sxSetEnabled(*styleTabs, enabled);
}

void PresetManager::layoutPanel()
{
    // Null until buildStyleRow has run; a call before the first buildUI therefore does nothing.
    if (styleTabStrip == nullptr)
        return;
    replaceStyleRow();
    const auto names = getStyleNames();
    fillStyleTabs(*styleTabs, names);
    styleTabs->layoutTabs();

    // The width follows the tabs: 5 tabs with a baseTabWidth of 90 need 450. It must be set before
    // resized, which reads it to centre the scroller and to decide about the arrows.
    styleTabStrip->setSize(styleTabs->baseTabWidth * names.size(), kTabHeight);
    resized();
    buildUI();
    // The steps above have replaced the tab row and refreshed the list, so an expanded panel needs
    // its arrangement applied again.
    if (listExpanded)
    {
        layoutStyleTabs();
        layoutDocked();
    }
}

void PresetManager::centreScroller(SxScroller* scroller, int contentWidth)
{
    if (scroller == nullptr || scroller->getParentComponent() == nullptr)
        return;
    const juce::String h(scroller->getHeight());
    // Content 400 wide in a parent of 600 gets a scroller 400 wide at x = 100, so it is centred
    // and has nothing to scroll. Content of 700 gets a scroller as wide as the parent and
    // overflows by 100.
    if (contentWidth < scroller->getParentComponent()->getWidth())
        sxSetBounds(*scroller, "(parent.width - " + juce::String(contentWidth) + ") / 2, 0, left + "
                                   + juce::String(contentWidth) + ", top + " + h);
    else
        sxSetBounds(*scroller, "0, 0, left + parent.width, top + " + h);
}

void PresetManager::resized()
{
    // Centring applies to the collapsed list only, while the arrows are updated in both states.
    if (! listExpanded)
    {
        // The order runs from the outside in, because scrollerParent takes its width from the
        // container. centreScroller then compares against the parent's width, and an outdated one
        // could pick the wrong branch.
        applyPositioner(getMainInside());
        applyPositioner(scrollerParent);
        applyPositioner(categoryRowParent);
        if (styleTabStrip != nullptr)
            centreScroller(styleScroller, styleTabStrip->getWidth());
        if (categoryTabs != nullptr)
            centreScroller(categoryScroller, categoryTabs->getWidth());
    }
    updateArrowButtons();
}

void PresetManager::updateArrowButtons()
{
    // A resize can arrive before the row has been built, and the destructor clears these pointers
    // on purpose.
    if (leftArrow == nullptr || rightArrow == nullptr || styleScroller == nullptr || styleTabStrip == nullptr)
        return;
    // This is the furthest scroll position. A strip of 700 in a scroller of 500 gives 200: at x =
    // 0 only the right arrow shows, at 200 only the left one, and in between both. With zero or
    // less neither shows.
    const int overflow = styleTabStrip->getWidth() - styleScroller->getWidth();
    const bool shown = scrollerParent != nullptr && scrollerParent->isVisible() && overflow > 0;
    const int x = styleScroller->getViewPositionX();
    leftArrow->setVisible(shown && x > 0);
    rightArrow->setVisible(shown && x < overflow);
}

void PresetManager::scrollerMoved(SxScroller* scroller)
{
    // The category scroller reports here as well, but it has no arrows to update.
    if (scroller != nullptr && scroller == styleScroller)
        updateArrowButtons();
}

bool PresetManager::scrollTabToCentre(SxScroller* scroller, juce::Component* tab)
{
    if (scroller == nullptr || tab == nullptr)
        return false;
    // Centre of the tab minus half the visible width: a tab at 300 that is 90 wide, in a scroller
    // of 500, gives 300 + 45 - 250 = 95. Near the left end the value is negative, as in 0 + 45 -
    // 250 = -205, and it is passed on unlimited.
    const int x = (int) ((double) tab->getX() + tab->getWidth() / 2.0 - scroller->getWidth() / 2.0);
    return scroller->animateScrollTo({ x, scroller->getViewPositionY() }, false, true);
}

void PresetManager::segmentSelected(int index, PresetSegmentController* row, juce::Button* tab)
{
    if (! enabled || row == nullptr)
        return;
    const bool styleRow = row == styleTabs;
    // Only the two current rows count; a report from any other row is dropped.
    if (! styleRow && row != categoryTabs)
        return;
    const bool moved = scrollTabToCentre(styleRow ? styleScroller : categoryScroller, tab);
    // A newer click cancels a style choice that is still waiting, so the host does not receive the
    // outdated one later.
    stopTimer(pendingStyleTimer);
    // If the tab needs no scrolling there is nothing to wait for, and the host is told at once.
    if (! moved)
    {
        if (host == nullptr)
            return;
        if (styleRow)
            host->selectEffectAndRefresh(index);
        else
            host->selectCategory(index, 0, true);
        return;
    }
    // The choice follows the end of the scroll.
    if (styleRow)
    {
        // Kept in a field because the timer callback receives only the timer's id.
        pendingStyleIndex = index;
        startTimer(pendingStyleTimer, 400);
    }
    else
    {
        pendingCategoryIndex = index;
        startTimer(pendingCategoryTimer, 400);
    }
}

void PresetManager::selectCategoryTab(int index)
{
    if (categoryTabs == nullptr)
        return;
    categoryTabs->selectTab(index);
    // A StringArray returns an empty string for an index out of range, so such an index clears the
    // title.
    if (host != nullptr)
        setCategoryTitle(host->getCategoryNames()[index]);
    layoutPanel();
    // Done after layoutPanel, whose resized call may change the scroller's width, on which the
    // centring depends.
    if (juce::isPositiveAndBelow(index, categoryTabs->tabs.size()))
        scrollTabToCentre(categoryScroller, categoryTabs->tabs[index]);
}

void PresetManager::selectStyleByName(const juce::String& name)
{
    if (imageList == nullptr || styleTabs == nullptr)
        buildUI();
    if (styleTabs == nullptr)
        return;
    // The comparison ignores case, and the loop goes on after a match: among equal names the last
    // one stays selected. Without a match the selection is left as it was.
    for (int i = 0; i < styleTabs->labels.size(); ++i)
        if (styleTabs->labels[i].equalsIgnoreCase(name))
            selectStyleTab(i);
}

void PresetManager::selectStyleTab(int index)
{
    if (imageList == nullptr || styleTabs == nullptr)
        buildUI();
    if (imageList == nullptr || styleTabs == nullptr)
        return;
    styleTabs->selectTab(index);
    const auto styles = PresetAppServices::get().getCurrentCategoryStyles();
    // An index without a style leaves the previous folder in place, and the list is still rebuilt
    // from it.
    if (juce::isPositiveAndBelow(index, styles.size()) && styles[index] != nullptr)
        imageList->styleFolder = styles[index]->getStyleLongName();
    imageList->rebuild();
}

//==============================================================================
// Buttons, timers and presets.

void PresetManager::buttonClicked(juce::Button* button)
{
    if (button == nullptr)
        return;
    if (button == expandTab.getComponent())
    {
        // While a preset waits for the collapse to end, clicks on the tab are ignored, so the list
        // cannot reopen before the preset has been applied.
        if (pendingPresetFile.isEmpty())
            setExpanded(! expanded, true);
        return;
    }
    const juce::String name = button->getName();
    if (name == "changeAppButton")
    {
        const auto names = host != nullptr ? host->getCategoryNames() : juce::StringArray();
        juce::PopupMenu menu;
        for (int i = 0; i < names.size(); ++i)
            menu.addItem(i + 1, names[i], true, false);
        if (auto* window = SxMainComponentServices::get().getMainWindow())
            menu.setLookAndFeel(&window->getLookAndFeel());
        // The menu returns at once and answers later. By then the manager may be gone, which the
        // safe pointer shows by turning null.
        juce::Component::SafePointer<PresetManager> self(this);
        menu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(button), [self](int chosen) {
            if (self != nullptr && chosen > 0 && self->host != nullptr)
                self->host->selectCategory(chosen - 1, 0, true);
        });
    }
    else if (name == "presetArrowDownButton")
    {
        hidePresetStrip();
    }
    else if (name == "upArrowButton")
    {
        showPresetStrip();
    }
    else if (name == "addPresetButton")
    {
        PresetAppServices::get().showSavePresetDialog();
    }
    else if (name == "removePresetButton")
    {
        if (imageList != nullptr)
        {
            imageList->deleteOnlyMode = true;
            imageList->toggleDeleteMode();
        }
    }
    else if (name == "randomizeEffectButton")
    {
        if (host != nullptr)
            host->randomizeCurrentEffect();
    }
    else if ((name == "leftArrowButton" || name == "rightArrowButton") && styleScroller != nullptr
             && styleTabStrip != nullptr)
    {
        // A press moves by four fifths of the visible width, at least 60: a scroller of 500 moves
        // 400 and keeps 100 pixels of the old view. At a width of 70 the share would be 56, so 60
        // applies.
        const int step = juce::jmax(60, 4 * styleScroller->getWidth() / 5);
        const int limit = juce::jmax(0, styleTabStrip->getWidth() - styleScroller->getWidth());
        const int x = styleScroller->getViewPositionX() + (name == "leftArrowButton" ? -step : step);
        // Limited to the ends of the strip: with a limit of 200, a step of 400 from x = 0 stops at
        // 200.
        styleScroller->animateScrollTo({ juce::jlimit(0, limit, x), styleScroller->getViewPositionY() }, false, true);
    }
}

void PresetManager::timerCallback(int timerId)
{
    // These timers repeat until stopped, so the one-shot cases stop themselves first. The
    // expansion timer runs on until its animation is complete, and the two cases that wait for it
    // start themselves again.
    switch (timerId)
    {
        case hideTimer:
            stopTimer(timerId);
            // The slide moved the component by absolute bounds. Relative ones are restored now
            // that it has ended, so the strip follows its parent's size again.
            setOuterBounds(*getOuterComponent(), false);
            recordOpened(false);
            break;
        case showTimer:
            stopTimer(timerId);
            setOuterBounds(*getOuterComponent(), true);
            recordOpened(true);
            break;
        case pendingStyleTimer:
            stopTimer(timerId);
            if (host != nullptr)
                host->selectEffectAndRefresh(pendingStyleIndex);
            break;
        case pendingCategoryTimer:
            stopTimer(timerId);
            if (host != nullptr)
                host->selectCategory(pendingCategoryIndex, 0, true);
            break;
        case expansionTimer:
        {
            const double now = juce::Time::getMillisecondCounterHiRes();
            // The share of the duration that has passed, held between 0 and 1: 50 ms of 200 give
            // 0.25. The minimum duration of 1 avoids a division by zero.
            const double t = juce::jlimit(0.0, 1.0, (now - animationStart) / juce::jmax(1.0, animationDuration));
            const float target = expanded ? 1.0f : 0.0f;
            // Fast at first, then slowing down: t = 0.25 gives 1 - 0.75 cubed, about 0.58.
            // Blending from startProgress allows a run to begin part-way, so from 0.5 towards 1
            // this step reaches about 0.79.
            const double eased = 1.0 - std::pow(1.0 - t, 3.0);
            progress = (float) (startProgress + (target - startProgress) * eased);
            layoutDocked();
            if (t >= 1.0)
            {
                // Stopped before finishExpansion, so that code asking whether this timer runs sees
                // the animation as over.
                stopTimer(timerId);
                finishExpansion();
            }
            break;
        }
        case listCheckTimer:
            stopTimer(timerId);
            // The check is put off by 100 ms at a time while the list is moving or in delete mode,
            // so the layout is not switched in the middle of either.
            if (isTimerRunning(expansionTimer) || (imageList != nullptr && imageList->isDeleteModeActive()))
            {
                startTimer(listCheckTimer, 100);
            }
            else if (expanded && listExpanded)
            {
                setListExpanded(true);
                layoutDocked();
            }
            else if (! expanded && listExpanded)
            {
                setListExpanded(false);
            }
            break;
        case pendingPresetTimer:
            if (isTimerRunning(expansionTimer))
            {
                // Polls every 30 ms until the collapse has ended, then falls through to the load
                // below.
                startTimer(pendingPresetTimer, 30);
                break;
            }
            stopTimer(timerId);
            if (pendingPresetFile.isNotEmpty())
            {
                const juce::File file(pendingPresetFile);
                // Cleared before the preset is applied; while it is set, buttonClicked ignores the
                // expand tab.
                pendingPresetFile.clear();
                applyPreset(file);
            }
            break;
        default:
            stopTimer(timerId);
            break;
    }
}

void PresetManager::presetChosen(const juce::File& presetFile)
{
    // A collapse already under way counts as well: expanded may be false by then, but the preset
    // still has to wait. A second choice made during the wait overwrites the first, so the latest
    // one is loaded.
    if (dock != nullptr && (expanded || isTimerRunning(expansionTimer)))
    {
        // The preset follows the collapse.
        pendingPresetFile = presetFile.getFullPathName();
        setExpanded(false, true);
        // If no animation is running after setExpanded, the wait starts here and the preset is
        // applied at its first tick.
        if (! isTimerRunning(expansionTimer) && ! isTimerRunning(pendingPresetTimer))
            startTimer(pendingPresetTimer, 30);
        return;
    }
    // Drops an older choice that is still waiting; otherwise its timer would load it over this
    // one.
    pendingPresetFile.clear();
    stopTimer(pendingPresetTimer);
    applyPreset(presetFile);
}

void PresetManager::previewsNeeded(const juce::File&)
{
    // The file is not passed on; the host only learns that previews are wanted.
    if (host != nullptr)
        host->restartPresetPreviewTimer();
}

void PresetManager::applyPreset(const juce::File& presetFile)
{
    // Without a working image or a host the choice is dropped silently.
    if (LayerAppServices::get().getWorkingImage() != nullptr && host != nullptr)
        host->loadPreset(presetFile);
}

void PresetManager::setRenderedPreview(const juce::String& presetName, SxImageRgbaBytes* image)
{
    if (imageList != nullptr)
        imageList->setRenderedImage(juce::File(presetName), image);
}

void PresetManager::discardRenderedPreviews()
{
    if (imageList != nullptr)
        imageList->discardRenderedPreviews();
}

//==============================================================================
// Folders.

juce::String PresetManager::getEffectPresetsRoot()
{
    return PresetFolders::effectPresetsRoot();
}

// Gives the root itself in layers mode, or when there is no layer manager or effect layer.
// Otherwise the first effect layer's style selects the subfolder: a long name "A/B" gives the root
// followed by "A/B/".
juce::String PresetManager::getEffectPresetFolder()
{
    juce::String folder = getEffectPresetsRoot();
    auto& services = PresetAppServices::get();
    if (! services.isLayersMode())
        if (auto* manager = services.getLayerManager())
            if (auto* layer = manager->getFirstEffectLayer())
                folder << layer->getStyleLongName() << "/";
    return folder;
}

juce::String PresetManager::getLayerPresetFolder()
{
    return PresetFolders::layerPresetsRoot();
}

//==============================================================================
// Showing, hiding and enabling.

juce::Component* PresetManager::getOuterComponent()
{
    // The dock moves in place of the strip when there is one. The slides and the timers that end
    // them both ask here, so they act on the same component.
    if (auto* d = dock.getComponent())
        return d;
    return this;
}

void PresetManager::showPresetStrip()
{
    auto* outer = getOuterComponent();
    // A second press during a slide is ignored; it would otherwise compute its target from a
    // position half-way.
    if (animator.isAnimating(outer))
        return;
    // Without this the relative bounds could pull the component back during the slide. showTimer
    // sets new ones at the end.
    sxSetPositioner(*outer, nullptr);
    const auto bounds = outer->getBounds();
    // Goes one pixel past the resting place: from 900 with a height of 156 it ends at 743, and
    // setOuterBounds then settles it at 744.
    animator.animateComponent(outer, bounds.withY(bounds.getY() - bounds.getHeight() - 1), kSlideMs, false, 1, 1.0f);
    startTimer(showTimer, kSlideMs);
    if (upArrowButton != nullptr && upArrowWatch != nullptr)
        upArrowButton->setAlpha(0.0f);
}

void PresetManager::hidePresetStrip()
{
    auto* outer = getOuterComponent();
    if (animator.isAnimating(outer))
        return;
    // The list is collapsed first, because the distance of the slide is taken from the bounds read
    // below.
    setExpanded(false, false);
    sxSetPositioner(*outer, nullptr);
    const auto bounds = outer->getBounds();
    animator.animateComponent(outer, bounds.withY(bounds.getY() + bounds.getHeight() + 1), kSlideMs, false, 0, 1.0f);
    startTimer(hideTimer, kSlideMs);
}

void PresetManager::dismiss()
{
    hidePresetStrip();
}

void PresetManager::setEnabled(bool shouldBeEnabled)
{
    // Controls that have not been built are null and skipped. The scroll arrows and the thumbnail
    // list are not in this group and stay as they are.
    for (juce::Component* child : { (juce::Component*) styleTabs, (juce::Component*) addButton,
                                    (juce::Component*) removeButton, (juce::Component*) randomizeButton,
                                    (juce::Component*) changeAppButton, (juce::Component*) categoryTabs })
        if (child != nullptr)
            sxSetEnabled(*child, shouldBeEnabled);
    // Remembered for replaceStyleRow, which applies it to new tabs, and for segmentSelected, which
    // ignores choices while it is false.
    enabled = shouldBeEnabled;
}

void PresetManager::setCategoryTitle(const juce::String& name)
{
    // Only an SxPanelComponent carries a title; with a background of another type the call has no
    // effect.
    if (auto* titled = dynamic_cast<SxPanelComponent*>(static_cast<juce::Component*>(background)))
        titled->setTitle(name);
}

bool PresetManager::showsAppSelection()
{
    // One category leaves nothing to choose, so the row needs at least two. buildUI uses the
    // answer for the layout and fillStyleTabs asks again for the tab pictures, so the two match
    // only while the answer stays the same.
    if (host == nullptr || host->getCategoryNames().size() <= 1)
        return false;
    auto& services = PresetAppServices::get();
    // Host code 11 is the second Affinity host, as in the strip's 155/185 rule.
    for (const int hostCode : { 2, 9, 10, 11 })
        if (services.isHostedBy(hostCode))
            return false;
    return true;
}
