/*
 * Lays out the rows of a list one below the other in a scroller and shows them in a call-out that
 * points at an anchor component. The first call of showPopover builds the content, scroller, list
 * area and white ground; later calls reuse them and only set sizes and place the rows again. Each
 * showing gets a new call-out around the same content, so an old one is dismissed and deleted
 * before the next is made.
 */
#include "outreach/SxNewsPopoverComboBox.h"

#include "ui/SxColorComponent.h"
#include "ui/SxMainComponentServices.h"
#include "ui/lists/SxCallOutBox.h"
#include "ui/lists/SxScroller.h"

SxNewsPopoverComboBox::~SxNewsPopoverComboBox()
{
    // The call-out shows the content: it goes first, then the content, which
    // gives the scroller back to the base class (which deletes it).
    if (shownCallOut == nullptr)
        callOut = nullptr;
    if (callOut != nullptr)
    {
        // Cleared before the dismissal, so the call-out has no way to call back into an object
        // that is being destroyed.
        callOut->callback = nullptr;
        SxMainComponentServices::get().dismissModalOverlay(callOut);
        delete callOut;
        callOut = nullptr;
    }
    if (listArea != nullptr && background != nullptr)
        listArea->removeChildComponent(background);
    delete background;
    if (content != nullptr && scroller != nullptr)
        content->removeChildComponent(scroller);
    delete content;
}

void SxNewsPopoverComboBox::showPopover(juce::Component* anchor)
{
    const int rows = getNumItems();
    // With 6 rows of 50 and a maximum of 200, the list area is 300 high and the visible part 200,
    // so 100 is left to scroll.
    const int fullHeight = rows * rowHeight;
    const int visibleHeight = juce::jmin(fullHeight, maxListHeight);

    if (content == nullptr)
    {
        content = new SxColorComponent();
        scroller = new SxScroller("SxPopoverComponentScroller");
        scroller->setScrollBarsShown(true, false);
        scroller->setScrollBarThickness(10);
        scroller->dragHorizontally = false;
        sxAddAndMakeVisible(*content, scroller);
        listArea = new SxComponent("SxLayoutComponentScrollerInsideComponent");
        scroller->setViewedComponent(listArea, true);
        // The scroller also hears the mouse events of nested children, so those that land on a row
        // reach it too.
        listArea->addMouseListener(scroller, true);
        background = new SxColorComponent();
        background->setFillColour(0xffffffffu);
        background->setInterceptsMouseClicks(false, false);
    }
    content->setSize(listWidth, visibleHeight);
    scroller->setBounds(0, 0, listWidth, visibleHeight);
    listArea->setSize(listWidth, fullHeight);

    // This only detaches the children without deleting them, so the ground and the rows can be
    // added again. The ground goes in first, which keeps it behind the rows.
    listArea->removeAllChildren();
    listArea->addAndMakeVisible(background);
    sxSetBounds(*background, "0, 0, left + parent.width, top + parent.height");
    for (int i = 0; i < rows; ++i)
    {
        auto* row = getRow(i);
        listArea->addAndMakeVisible(row);
        row->setBounds(0, i * rowHeight, listArea->getWidth(), rowHeight);
    }

    auto* parent = popoverParent();
    if (parent == nullptr || anchor == nullptr)
        return;
    if (callOut != nullptr)
    {
        callOut->callback = nullptr;
        SxMainComponentServices::get().dismissModalOverlay(callOut);
        delete callOut;
    }
    callOut = new SxCallOutBox(*content, parent->getLocalArea(anchor, anchor->getLocalBounds()), parent, verticalOnly);
    callOut->callback = this;
    shownCallOut = callOut;
    SxMainComponentServices::get().presentModalOverlay(callOut, false);
}
