// The docked preset panel: a hidden placeholder keeps the panel's place in the
// main window's layout while the panel grows upwards over the document view.

#include "presets/PresetImageList.h"
#include "presets/PresetManager.h"
#include "presets/PresetSegmentController.h"
#include "presets/SxExpandTabButton.h"
#include "ui/SxComponent.h"
#include "ui/SxMainComponentServices.h"
#include "ui/lists/SxScroller.h"

#include <cmath>

namespace
{
constexpr int kRowHeight = 28;
constexpr int kTabWidth = 60;
constexpr int kTabHeight = 14;

// Tabs per row of the wrapped layout: as many of the widest tab (at least 150
// wide) as fit, at least one.
int tabsPerRow(const PresetSegmentController& row, int parentWidth)
{
    // The result is 0 for a row without tabs when the width would fit one, and ceilDiv would then
    // divide by zero, so both callers test for tabs first. With 700 available and a widest tab of
    // 160, 700 / 160 gives 4.
    const int tabWidth = juce::jmax(150, row.getWidestTabWidth());
    if (parentWidth < tabWidth)
        return 1;
    return juce::jmin(row.tabs.size(), juce::jmax(60, parentWidth) / tabWidth);
}

// Rounds up, for a of zero or more and b above zero: 9 tabs at 4 per row give (9 + 3) / 4 = 3
// rows.
int ceilDiv(int a, int b)
{
    return (a + b - 1) / b;
}

juce::Label* tabLabel(juce::Component* tab)
{
    return dynamic_cast<juce::Label*>(tab->findChildWithID("SxTiledButtonsLabel"));
}

void setTabTooltip(SxExpandTabButton& tab, bool showMore)
{
    tab.showMore = showMore;
    tab.setTooltip(showMore ? "Show more presets" : "Show fewer presets");
    tab.repaint();
}
}

// Needs a parent to put the placeholder and the tab in, and returns once a placeholder exists, so
// a repeated call adds no second pair.
void PresetManager::createDockAndExpandTab()
{
    auto* parent = getParentComponent();
    if (parent == nullptr || dock != nullptr)
        return;
    auto* placeholder = new juce::Component("presetBarDock");
    placeholder->setBounds(getBounds());
    placeholder->setInterceptsMouseClicks(false, false);
    parent->addChildComponent(placeholder);
    placeholder->addComponentListener(this);
    dock = placeholder;
    setComponentID("presetManagerPanel");

    auto* tab = new SxExpandTabButton("presetExpandTab");
    tab->showMore = true;
    tab->setWantsKeyboardFocus(true);
    tab->addListener(this);
    parent->addAndMakeVisible(tab);
    expandTab = tab;

    // If the panel already counts as collapsed and no animation runs, this only sets the tooltip
    // and returns, so layoutDocked has to follow to place the tab.
    setExpanded(false, false);
    layoutDocked();
}

void PresetManager::layoutDocked()
{
    auto* d = dock.getComponent();
    if (d == nullptr)
        return;
    const auto area = d->getBounds();
    // The bottom edge stays on the placeholder's while the top edge moves with progress. For a
    // placeholder at y 600 with height 120, an expanded height of 400 and progress 0.5, grow is
    // 140: the panel gets y 460 and height 260, and still ends at 720.
    const int grow = juce::roundToInt((float) (getExpandedHeight() - area.getHeight()) * progress);
    setBounds(area.getX(), area.getY() - grow, area.getWidth(), area.getHeight() + grow);
    if (auto* tab = expandTab.getComponent())
    {
        tab->setBounds(getX() + getWidth() / 2 - kTabWidth / 2, getY() - kTabHeight, kTabWidth, kTabHeight);
        auto* parent = d->getParentComponent();
        tab->setVisible(parent != nullptr && d->getY() < parent->getHeight());
    }
}

// Must count rows as layoutWrappedStyleTabs does, because the panel and list heights are derived
// from this value. Without tabs, or with the scroller hidden, it is one row.
int PresetManager::tabRowsHeight()
{
    if (styleTabs == nullptr || styleTabs->tabs.isEmpty() || scrollerParent == nullptr || ! scrollerParent->isVisible())
        return kRowHeight;
    return ceilDiv(styleTabs->tabs.size(), tabsPerRow(*styleTabs, scrollerParent->getWidth())) * kRowHeight;
}

int PresetManager::getExpandedHeight()
{
    auto* d = dock.getComponent();
    if (d == nullptr || imageList == nullptr)
        return getHeight();
    const int a = d->getHeight();
    int top = 0;
    if (auto* document = SxMainComponentServices::get().getDocumentView())
        if (document->getParentComponent() == getParentComponent())
            top = document->getY();
    // The room from the placeholder's bottom edge up to the top of the document view, less the
    // expand tab that sits above the panel.
    const int b = d->getY() + d->getHeight() - kTabHeight - top;
    const auto* mainInside = getMainInside();
    const int e = mainInside != nullptr ? mainInside->getY() : 0;
    const int f = tabRowsHeight();
    const int r = PresetImageList::gridRowHeight(rememberedListHeight);
    // Counts whole grid rows that fit, with at least 1 and, below, at most 4. With b 500, e 30, f
    // 56 and r 110, (500 - 95) / 110 gives 3 rows and a height of 30 + 56 + 330 + 9 = 425.
    const int rows = juce::jmax(1, (b - e - f - 9) / juce::jmax(1, r));
    const int height = e + f + r * juce::jmin(rows, 4) + 9;
    if (height < a)
        return a;
    // Reached when even the one forced row is taller than the room. The panel still never gets
    // lower than its placeholder.
    if (height > juce::jmax(a, b))
        return juce::jmax(a, b);
    return height;
}

// Keeps the left and right margins tied to the parent's width and fixes only the height. In a
// parent 800 wide, a component at x 40 with width 700 gets a right edge of "parent.width - 60".
void PresetManager::setHeightInParent(juce::Component* component, int height)
{
    if (component == nullptr || component->getParentComponent() == nullptr || component->getHeight() == height)
        return;
    const int x = component->getX(), y = component->getY();
    const int right = component->getParentComponent()->getWidth() - x - component->getWidth();
    sxSetBounds(*component, juce::String(x) + ", " + juce::String(y) + ", parent.width - " + juce::String(right)
                                + ", top + " + juce::String(height));
}

void PresetManager::layoutWrappedStyleTabs()
{
    if (styleTabs == nullptr || styleScroller == nullptr || scrollerParent == nullptr || styleTabStrip == nullptr)
        return;
    const int count = styleTabs->tabs.size();
    int rows = 1;
    if (scrollerParent->isVisible() && count > 0)
        rows = ceilDiv(count, tabsPerRow(*styleTabs, scrollerParent->getWidth()));
    const int height = rows * kRowHeight;
    setHeightInParent(scrollerParent, height);

    const int width = juce::jmax(1, scrollerParent->getWidth());
    // Spreads the tabs evenly over the rows instead of filling the first ones: 9 tabs where 4 fit
    // need 3 rows and get 3 per row, not 4, 4 and 1.
    const int perRow = juce::jmax(1, ceilDiv(count, rows));
    for (int i = 0; i < count; ++i)
    {
        const int row = i / perRow, column = i % perRow;
        // Both edges come from the same formula, so neighbours meet without gaps despite the
        // rounding: a width of 700 with 3 per row gives edges at 0, 233, 466 and 700.
        const int x0 = (int) ((juce::int64) width * column / perRow);
        const int x1 = (int) ((juce::int64) width * (column + 1) / perRow);
        auto* tab = styleTabs->tabs[i];
        tab->setBounds(x0, row * kRowHeight, x1 - x0, kRowHeight);
        if (auto* label = tabLabel(tab))
        {
            label->setSize(x1 - x0, 23);
            label->setCentrePosition((x1 - x0) / 2, 14);
        }
    }

    // The single-row layout leaves bounds expressions on the scroller and the strip. They are
    // removed first so that they can't override the plain bounds set here.
    sxSetPositioner(*styleScroller, nullptr);
    styleScroller->setBounds(0, 0, width, height);
    styleTabStrip->setBounds(0, 0, width, height);
    if (auto* strip = styleTabs->innerStrip)
    {
        sxSetPositioner(*strip, nullptr);
        strip->setBounds(0, 0, width, height);
    }
    // All rows are in view now, so an offset left from scrolling the single row has to go.
    styleScroller->setViewPosition(0, 0);

    if (auto* mainInside = getMainInside())
        if (auto* tabBar = mainInside->findChildWithID("presetTabBarBackground"); tabBar != nullptr
                                                                                   && tabBar->getHeight() != height)
            sxSetBounds(*tabBar, "0, 0, left + parent.width, top + " + juce::String(height));
    updateArrowButtons();
}

void PresetManager::layoutSingleRowStyleTabs()
{
    if (styleTabs == nullptr || styleScroller == nullptr || scrollerParent == nullptr || styleTabStrip == nullptr)
        return;
    setHeightInParent(scrollerParent, kRowHeight);
    for (int i = 0; i < styleTabs->tabs.size(); ++i)
    {
        auto* tab = styleTabs->tabs[i];
        const int width = juce::jmax(1, styleTabs->getTabWidth(i));
        tab->setBounds(styleTabs->getTabX(i), 0, width, kRowHeight);
        if (auto* label = tabLabel(tab))
        {
            label->setSize(juce::jmax(width, 190), 23);
            label->setCentrePosition(width / 2, kRowHeight / 2);
        }
    }
    const juce::String total(styleTabs->getTotalTabWidth());
    styleTabStrip->setSize(styleTabs->getTotalTabWidth(), kRowHeight);
    if (auto* strip = styleTabs->innerStrip)
        sxSetBounds(*strip, styleTabs->centred
                                ? "(parent.width - " + total + ") / 2, 0, left + " + total + ", top + parent.height"
                                : "0, 0, left + " + total + ", top + parent.height");
    const juce::String rowBounds = "0, 0, left + parent.width, top + " + juce::String(kRowHeight);
    sxSetBounds(*styleScroller, rowBounds);
    if (auto* mainInside = getMainInside())
        if (auto* tabBar = mainInside->findChildWithID("presetTabBarBackground"))
            sxSetBounds(*tabBar, rowBounds);
}

// Follows listExpanded, so the flag must be set before this is called. Only the single-row path
// goes on to resized().
void PresetManager::layoutStyleTabs()
{
    if (listExpanded)
    {
        layoutWrappedStyleTabs();
        return;
    }
    layoutSingleRowStyleTabs();
    resized();
}

void PresetManager::layoutList()
{
    if (imageList == nullptr)
        return;
    if (listExpanded)
    {
        const int f = tabRowsHeight();
        const auto* mainInside = getMainInside();
        const int e = mainInside != nullptr ? mainInside->getY() : 0;
        // What is left of the expanded panel below the tab rows: 425 - 56 - 30 gives 339, which is
        // three rows of 110 plus 9. It is never less than the collapsed list's height.
        const int height = juce::jmax(rememberedListHeight, getExpandedHeight() - f - e);
        sxSetBounds(*imageList, "0, " + juce::String(f) + ", left + parent.width, top + " + juce::String(height));
    }
    else
    {
        sxSetBounds(*imageList, "0, " + juce::String(rememberedListTop) + ", left + parent.width, top + "
                                    + juce::String(rememberedListHeight));
    }
}

void PresetManager::setListExpanded(bool expand)
{
    if (imageList == nullptr)
        return;
    // The collapsed position is taken only on the change from strip to grid. Taking it on a
    // repeated call would store the grid's bounds, and collapsing could not restore the strip.
    if (expand && ! listExpanded)
    {
        rememberedListTop = imageList->getY();
        rememberedListHeight = imageList->getHeight();
    }
    listExpanded = expand;
    imageList->gridMode = expand;
    imageList->referenceHeight = rememberedListHeight;
    imageList->setOpaque(! expand);
    layoutStyleTabs();

    if (! expand && styleTabs != nullptr && styleTabs->selectedTab != nullptr && styleScroller != nullptr
        && styleTabStrip != nullptr)
    {
        const auto* tab = styleTabs->selectedTab;
        // Centres the selected tab, held within the scroll range. With a strip of 1200 and a view
        // of 500, a tab at 600 with width 100 scrolls to 650 - 250 = 400, while one at 1100 would
        // need 900 and stops at 700.
        const int limit = juce::jmax(0, styleTabStrip->getWidth() - styleScroller->getWidth());
        const int x = tab->getX() + tab->getWidth() / 2 - styleScroller->getWidth() / 2;
        styleScroller->setViewPosition(juce::jlimit(0, limit, x), styleScroller->getViewPositionY());
        updateArrowButtons();
    }

    // The bounds and gridMode must be settled before the list is rebuilt.
    layoutList();
    imageList->rebuild();
    imageList->showChosenPreset();
    panelWidthAtListExpansion = getWidth();
    repaint();
}

void PresetManager::setExpanded(bool expand, bool animate)
{
    if (dock == nullptr || imageList == nullptr)
        return;
    if (auto* tab = expandTab.getComponent())
        setTabTooltip(*tab, ! expand);
    // A repeated request is dropped, except that an immediate one during a running animation goes
    // on and finishes it at once.
    if (expand == expanded && (animate || ! isTimerRunning(expansionTimer)))
        return;
    expanded = expand;
    double duration = 150.0;
    // Opening switches the list to the grid before the panel grows. Closing keeps the grid while
    // the panel shrinks and leaves the switch back to finishExpansion.
    if (expand)
    {
        if (! listExpanded)
            setListExpanded(true);
        raiseForExpansion();
        duration = 200.0;
    }
    // Starting from the current progress lets a reversal halfway continue from the height reached
    // instead of jumping.
    startProgress = progress;
    animationStart = juce::Time::getMillisecondCounterHiRes();
    animationDuration = duration;
    if (animate)
    {
        startTimer(expansionTimer, 16);
    }
    else
    {
        stopTimer(expansionTimer);
        finishExpansion();
    }
}

// Ends both directions by setting the exact final progress. After a collapse it also restores the
// strip and the stacking order, and only then starts the timer for a pending preset.
void PresetManager::finishExpansion()
{
    progress = expanded ? 1.0f : 0.0f;
    layoutDocked();
    if (expanded)
        return;
    if (listExpanded)
        setListExpanded(false);
    lowerAfterExpansion();
    if (pendingPresetFile.isNotEmpty())
        startTimer(pendingPresetTimer, 30);
}

void PresetManager::lowerAfterExpansion()
{
    if (! raised)
        return;
    raised = false;
    // The panel goes back first, then the tab. Each call passes the other one as the component to
    // ignore, since its position is not a reliable mark while both are being moved.
    restoreStackingOrder(this, siblingBelowPanel.getComponent(), expandTab.getComponent());
    if (auto* tab = expandTab.getComponent())
        restoreStackingOrder(tab, siblingBelowTab.getComponent(), this);
}

void PresetManager::raiseForExpansion()
{
    auto* parent = getParentComponent();
    if (raised || parent == nullptr)
        return;
    auto* tab = expandTab.getComponent();
    // Children are indexed from back to front, so this walks down from the component. It skips the
    // panel's or tab's partner, which is raised as well and would be no fixed reference.
    const auto nearestBelow = [](juce::Component& component, juce::Component* skipped) -> juce::Component* {
        auto* p = component.getParentComponent();
        for (int i = p->getIndexOfChildComponent(&component); --i >= 0;)
            if (auto* child = p->getChildComponent(i); child != skipped)
                return child;
        return nullptr;
    };
    // Both neighbours must be recorded before anything is moved. The raised test above keeps a
    // second call from recording the raised order instead.
    siblingBelowPanel = nearestBelow(*this, tab);
    siblingBelowTab = nullptr;
    if (tab != nullptr && tab->getParentComponent() != nullptr)
        siblingBelowTab = nearestBelow(*tab, this);
    toFront(false);
    if (tab != nullptr)
        tab->toFront(false);
    raised = true;
}

// Puts the component directly above its recorded sibling, or at the back if there was none or it
// has left this parent. From A, panel, B, tab, C, raising gives A, B, C, panel, tab; the panel
// then goes behind B and the tab behind C, which is the first order again.
void PresetManager::restoreStackingOrder(juce::Component* component, juce::Component* sibling, juce::Component* other)
{
    if (component == nullptr)
        return;
    auto* parent = component->getParentComponent();
    if (parent == nullptr)
        return;
    if (sibling == nullptr || sibling->getParentComponent() != parent)
    {
        component->toBack();
        return;
    }
    for (int i = parent->getIndexOfChildComponent(sibling) + 1; i < parent->getNumChildComponents(); ++i)
    {
        auto* child = parent->getChildComponent(i);
        if (child != component && child != other)
        {
            component->toBehind(child);
            return;
        }
    }
    component->toFront(false);
}

// Collapses at once, without animation. Testing raised as well as expanded catches a collapse
// still in progress, which is then cut short. The list is not switched back here; listCheckTimer
// is started instead.
void PresetManager::collapseOnOutsideClick(juce::Component* clicked)
{
    if (dock == nullptr || ! (expanded || raised) || clicked == nullptr || clicked == this || isParentOf(clicked)
        || dynamic_cast<juce::CallOutBox*>(clicked) != nullptr)
        return;
    if (auto* tab = expandTab.getComponent())
        setTabTooltip(*tab, true);
    expanded = false;
    stopTimer(expansionTimer);
    progress = 0.0f;
    layoutDocked();
    lowerAfterExpansion();
    startTimer(listCheckTimer, 1);
    if (pendingPresetFile.isNotEmpty())
        startTimer(pendingPresetTimer, 30);
}

void PresetManager::bringExpandTabToFront()
{
    if (auto* tab = expandTab.getComponent(); tab != nullptr && ! raised)
        tab->toFront(false);
}

void PresetManager::componentMovedOrResized(juce::Component& component, bool, bool wasResized)
{
    if (&component != dock.getComponent())
        return;
    layoutDocked();
    // Restarting the timer on each resize holds the list check back until the size has been steady
    // for 100 ms.
    if (wasResized && listExpanded)
        startTimer(listCheckTimer, 100);
}

void PresetManager::componentBeingDeleted(juce::Component& component)
{
    component.removeComponentListener(this);
}
