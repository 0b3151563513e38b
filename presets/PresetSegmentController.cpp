/*
 * Builds a row of picture tabs with text labels and keeps one of them selected. Tabs are collected
 * first; layoutTabs then sizes them, moves them into a new strip, labels them and selects the
 * first. A click is traced to its index through the tab's name, changes the selection and is then
 * reported to the callback. The selected tab shows its "down" picture in every state, while its
 * own pictures are saved and put back when the selection changes.
 */
#include "presets/PresetSegmentController.h"

#include "presets/PresetSegmentControllerCallback.h"

namespace
{
// How far a tab's label may be narrowed before it is cut short.
constexpr float kLabelMinimumScale = 0.7f;

void setTabImages(juce::ImageButton& tab, const juce::Image& normal, const juce::Image& over, const juce::Image& down)
{
    // The pictures stretch to the tab's bounds without keeping their proportions, so a tab may be
    // wider than its picture. The final 0.5 lets the mouse hit only pixels more than half opaque.
    tab.setImages(false, true, false, normal, 1.0f, juce::Colours::transparentBlack, over, 1.0f,
                  juce::Colours::transparentBlack, down, 1.0f, juce::Colours::transparentBlack, 0.5f);
}

juce::Label* labelOf(juce::ImageButton* tab)
{
    return tab != nullptr ? dynamic_cast<juce::Label*>(tab->findChildWithID("SxTiledButtonsLabel")) : nullptr;
}
}

PresetSegmentController::PresetSegmentController(bool isCentred) : centred(isCentred) {}

PresetSegmentController::~PresetSegmentController()
{
    // JUCE parents don't delete their children, so each tab's label is deleted before the tab
    // itself.
    for (auto* tab : tabs)
    {
        tab->deleteAllChildren();
        delete tab;
    }
    // A viewport that shows the row may have deleted the row's children already.
    if (getIndexOfChildComponent(innerStrip) >= 0)
        delete innerStrip;
}

void PresetSegmentController::setEnabled(bool shouldBeEnabled)
{
    juce::Component::setEnabled(shouldBeEnabled);
    enabled = shouldBeEnabled;
}

// The row needs its height before tabs are added, because tabHeight is read from it here. The
// first tab's picture sets the base width for all: 240 pixels give 120. A tab is not shown until
// layoutTabs runs.
void PresetSegmentController::addTab(const juce::Image& normal, const juce::Image& over, const juce::Image& down,
                                     const juce::String& label)
{
    auto* tab = new juce::ImageButton("newButton");
    setTabImages(*tab, normal, over, down);
    tabs.add(tab);
    labels.add(label);
    // The pictures are stored at twice the size at which they are drawn.
    baseTabWidth = tabs.getFirst()->getNormalImage().getWidth() / 2;
    tabHeight = getHeight();
}

void PresetSegmentController::layoutTabs()
{
    tabWidths.clear();
    const juce::Font labelFont(14.0f);
    for (int i = 0; i < tabs.size(); ++i)
    {
        int width = baseTabWidth;
        // A long name widens its tab: with a base of 60, a text 70 wide gives 70 + 32 = 102.
        if (variableWidths)
            width = juce::jmax(baseTabWidth, labelFont.getStringWidth(labels[i]) + 32);
        tabWidths.add(width);
    }
    const juce::String total(getTotalTabWidth());

    auto* oldStrip = innerStrip;
    innerStrip = new juce::Component();
    innerStrip->setInterceptsMouseClicks(false, true);
    addAndMakeVisible(innerStrip);
    sxSetBounds(*innerStrip, "0, 0, left + " + total + ", top + parent.height");

    int x = 0;
    for (int i = 0; i < tabs.size(); ++i)
    {
        auto* tab = tabs[i];
        const int width = tabWidths[i];
        // buttonClicked reads the index back from this name.
        tab->setName(juce::String(i));
        tab->setBounds(x, 0, width, tabHeight);
        tab->removeListener(this);
        tab->addListener(this);
        innerStrip->addAndMakeVisible(tab);
        tab->toFront(false);

        // A repeated layout finds the previous label here; on the first one this deletes null,
        // which does nothing.
        delete labelOf(tab);
        auto* label = new juce::Label("SxTiledButtonsLabel", labels[i]);
        label->setComponentID("SxTiledButtonsLabel");
        label->setFont(labelFont);
        label->setColour(juce::Label::textColourId, unselectedLabelColour);
        // The label stays inside its tab: a long name is narrowed, then cut
        // short with an ellipsis, rather than run over the next tab.
        label->setSize(width, 23);
        label->setMinimumHorizontalScale(kLabelMinimumScale);
        label->setCentrePosition(width / 2, tabHeight / 2);
        label->setJustificationType(juce::Justification::centred);
        label->setInterceptsMouseClicks(false, false);
        tab->addAndMakeVisible(label);
        x += width;
    }
    // The tabs have moved to the new strip by now, so the old one goes without them.
    delete oldStrip;

    if (centred)
        sxSetBounds(*innerStrip, "(parent.width - " + total + ") / 2, 0, left + " + total + ", top + parent.height");
    // Each layout resets the selection to the first tab, and the callback is not told.
    selectTab(0);
}

void PresetSegmentController::selectTab(int index)
{
    if (! juce::isPositiveAndBelow(index, tabs.size()))
        return;
    // The old pictures must be restored before new ones are saved. If the same tab is selected
    // again, its "down" picture would otherwise be saved as its normal one.
    if (selectedTab != nullptr)
    {
        setTabImages(*selectedTab, savedNormalImage, savedOverImage, savedDownImage);
        selectedTab->addListener(this);
        if (auto* label = labelOf(selectedTab))
            label->setColour(juce::Label::textColourId, unselectedLabelColour);
    }
    auto* tab = tabs[index];
    savedNormalImage = tab->getNormalImage();
    savedOverImage = tab->getOverImage();
    savedDownImage = tab->getDownImage();
    setTabImages(*tab, savedDownImage, savedDownImage, savedDownImage);
    if (auto* label = labelOf(tab))
        label->setColour(juce::Label::textColourId, selectedLabelColour);
    // Clicking the selected tab does nothing.
    tab->removeListener(this);
    selectedTab = tab;
}

void PresetSegmentController::buttonClicked(juce::Button* tab)
{
    if (! enabled || tab == nullptr)
        return;
    const int index = tab->getName().getIntValue();
    selectTab(index);
    if (callback != nullptr)
        callback->segmentSelected(index, this, tab);
}

int PresetSegmentController::getTabWidth(int index) const
{
    return juce::isPositiveAndBelow(index, tabWidths.size()) ? tabWidths[index] : baseTabWidth;
}

// Sums the widths before the index: for widths 60, 102 and 60, index 2 gives 162. An index equal
// to the tab count gives the total, 222, which getTotalTabWidth relies on.
int PresetSegmentController::getTabX(int index) const
{
    int x = 0;
    for (int i = 0; i < index; ++i)
        x += getTabWidth(i);
    return x;
}

int PresetSegmentController::getTotalTabWidth() const
{
    return getTabX(tabs.size());
}

int PresetSegmentController::getWidestTabWidth() const
{
    int widest = baseTabWidth;
    for (int i = 0; i < tabs.size(); ++i)
        widest = juce::jmax(widest, getTabWidth(i));
    return widest;
}
