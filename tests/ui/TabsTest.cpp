/*
 * Tests the tab row, the controller that shows one page at a time, and the title bubble that
 * appears when a tab is clicked. A click goes from the row to the controller, which switches the
 * page, tells the page's callback, stores the index for the current layer and puts a bubble into
 * the main component. Pages can also be shown from code, which updates the row but stores no
 * index. The fixture builds the row and the controller side by side in a main component and takes
 * them apart in a fixed order.
 */
#include "ui/SxLayerServices.h"
#include "ui/SxMainTabComponent.h"
#include "ui/SxMainTabComponentCallback.h"
#include "ui/SxMainTabController.h"
#include "ui/SxLabel.h"
#include "ui/SxTabSegmentButton.h"
#include "ui/SxTabSegmentController.h"
#include "ui/SxTabTextAnimationComponent.h"

#include "UiTestHelpers.h"

#include <gtest/gtest.h>

namespace
{
struct TabChanges : SxMainTabComponentCallback
{
    juce::Array<SxMainTabComponent*> pages;
    void mainTabChanged(SxMainTabComponent* page) override { pages.add(page); }
};

// The layer model's side of the tab controller: records the tab index stored
// for a layer. The component library only passes layers on, so any address serves.
struct TabIndexRecorder : SxLayerServices
{
    // Registers itself as the one shared instance for its lifetime. The destructor clears it
    // again, or later tests would call into a destroyed object.
    TabIndexRecorder() { SxLayerServices::setInstance(this); }
    ~TabIndexRecorder() override { SxLayerServices::setInstance(nullptr); }
    void setCurrentTabIndex(Layer* layer, int index) override
    {
        if (layer == shownLayer())
            storedIndex = index;
    }
    // The address is only compared with the one passed back, never read as a layer.
    Layer* shownLayer() { return reinterpret_cast<Layer*>(this); }
    // -1 means that no index has been stored, since real indexes start at 0.
    int storedIndex = -1;
};

// The control column: the tab row above the tab controller.
struct ControlArea
{
    // Declared first and so destroyed last: the main component outlives the row, the controller
    // and the pages.
    uitest::TestMainServices services;
    SxTabSegmentController row;
    SxMainTabController controller;
    juce::OwnedArray<SxMainTabComponent> pages;
    TabChanges changes;

    explicit ControlArea(int pageCount)
    {
        services.main.addAndMakeVisible(row);
        row.setBounds(768, 40, 256, 40);
        services.main.addAndMakeVisible(controller);
        controller.setBounds(768, 80, 256, 500);
        // The two refer to each other: the row reports clicks to the controller, and the
        // controller updates the row's selection. Both links must be set before the tabs are laid
        // out.
        row.owner = &controller;
        controller.tabRow = &row;
        for (int i = 0; i < pageCount; ++i)
        {
            // The array owns the pages; the controller only gets a pointer.
            auto* page = pages.add(new SxMainTabComponent(false, true));
            page->setName("Page " + juce::String(i));
            page->ownerCallback = &changes;
            controller.addPage(page);
        }
        // Comes after the loop because the width of the row depends on the number of pages.
        controller.layoutTabs();
    }
    ~ControlArea()
    {
        // The controller has to let go of the pages while they still exist.
        controller.clearPages();
        // The row and the controller are members of this struct, so they must leave the main
        // component before its children are deleted, or they would be destroyed twice.
        services.main.removeAllChildren();
        services.main.deleteAllChildren();
    }
};
}

TEST(Tabs, RowOfThreeIsCentredAndSelectsTheFirstPage)
{
    ControlArea area(3);
    ASSERT_NE(area.row.getRow(), nullptr);
    // Each tab takes 38 pixels, a 24 pixel button with 7 on either side, so three take 114.
    // Centred in 256 the row starts at 128 - 57 = 71.
    EXPECT_EQ(area.row.getRow()->getBounds(), juce::Rectangle<int>(128 - 57, 0, 114, 40));
    EXPECT_TRUE(area.row.getRow()->isVisible());
    EXPECT_EQ(area.row.getButton(0)->getBounds(), juce::Rectangle<int>(7, 8, 24, 24));
    EXPECT_EQ(area.row.getButton(1)->getX(), 45);
    EXPECT_EQ(area.row.getButton(2)->getName(), "2");
    EXPECT_EQ(area.row.getButton(1)->title, "Page 1");
    EXPECT_EQ(area.controller.getCurrentIndex(), 0);
    // The first page is selected during layout, and that is reported exactly once.
    EXPECT_EQ(area.changes.pages, juce::Array<SxMainTabComponent*>({ area.pages[0] }));
    EXPECT_TRUE(area.pages[0]->isVisible());
    EXPECT_EQ(area.pages[0]->getAlpha(), 1.0f);
    EXPECT_FALSE(area.pages[1]->isVisible());
    // A page that is not shown is both hidden and fully transparent.
    EXPECT_EQ(area.pages[1]->getAlpha(), 0.0f);
    EXPECT_EQ(area.pages[2]->getBounds(), juce::Rectangle<int>(0, 0, 256, 500));

    // The selected tab ignores clicks and is highlighted.
    bool self = true, children = true;
    area.row.getButton(0)->getInterceptsMouseClicks(self, children);
    EXPECT_FALSE(self);
    const auto image = uitest::snapshot(area.row);
    // The row starts at 71, so 2 pixels in lies in the first tab's highlight, while 60 pixels in
    // lies in the second tab, which is not painted.
    EXPECT_EQ(image.getPixelAt(71 + 2, 2).getARGB(), juce::Colour(52, 52, 52).getARGB());
    EXPECT_EQ(image.getPixelAt(71 + 60, 2).getAlpha(), 0);
}

TEST(Tabs, ClickShowsTheTitleAndSwitchesThePage)
{
    ControlArea area(3);
    TabIndexRecorder layer;
    area.controller.currentLayer = layer.shownLayer();

    const int childrenBefore = area.services.main.getNumChildComponents();
    // Calls the handler directly, without a mouse event, so the rule that a selected tab ignores
    // clicks does not come into play.
    area.row.buttonClicked(area.row.getButton(2));
    EXPECT_EQ(area.controller.getCurrentIndex(), 2);
    EXPECT_EQ(layer.storedIndex, 2);
    EXPECT_EQ(area.changes.pages.getLast(), area.pages[2]);
    EXPECT_TRUE(area.pages[2]->isVisible());
    EXPECT_FALSE(area.pages[0]->isVisible());
    EXPECT_EQ(area.row.getSelectedButton(), area.row.getButton(2));
    ASSERT_EQ(area.services.main.getNumChildComponents(), childrenBefore + 1);
    // The bubble was added last, so it is the last child.
    auto* bubble = dynamic_cast<SxTabTextAnimationComponent*>(
        area.services.main.getChildComponent(area.services.main.getNumChildComponents() - 1));
    ASSERT_NE(bubble, nullptr);
    EXPECT_EQ(bubble->getLabel()->getText(), "Page 2");

    // Clicking the selected tab changes nothing; selecting the current page neither.
    const int changes = area.changes.pages.size();
    area.row.buttonClicked(area.row.getButton(2));
    // The second argument asks for the index to be stored, but with the page already current the
    // call ends without a report or a second bubble.
    area.controller.selectPage(2, true);
    EXPECT_EQ(area.changes.pages.size(), changes);
    EXPECT_EQ(area.services.main.getNumChildComponents(), childrenBefore + 1);

    // Code that shows a page does not store a tab index.
    layer.storedIndex = -1;
    area.controller.selectPage(1, false);
    // Reset to -1 just before, so a wrongly stored 1 would show up here.
    EXPECT_EQ(layer.storedIndex, -1);
    EXPECT_EQ(area.row.getSelectedButton(), area.row.getButton(1));
    area.controller.showPage(area.pages[0]);
    EXPECT_EQ(area.controller.getCurrentIndex(), 0);

    // The bubble holds, fades out and deletes itself.
    juce::Component::SafePointer<juce::Component> watch(bubble);
    // Both timers are fired by hand instead of waiting for the hold and the fade.
    bubble->timerCallback(SxTabTextAnimationComponent::holdTimerId);
    EXPECT_TRUE(bubble->isFadingOut());
    bubble->timerCallback(SxTabTextAnimationComponent::deleteTimerId);
    // The bubble is gone after the last tick; the safe pointer turns null, while the raw one must
    // not be used any more.
    EXPECT_EQ(watch.getComponent(), nullptr);
}

TEST(Tabs, SinglePageRowIsInvisible)
{
    ControlArea area(1);
    ASSERT_NE(area.row.getRow(), nullptr);
    EXPECT_FALSE(area.row.getRow()->isVisible());
    // 128 is the middle of the 256 wide row, where a centred highlight would be painted.
    EXPECT_EQ(area.controller.getCurrentIndex(), 0);
    // No highlight either.
    EXPECT_EQ(uitest::snapshot(area.row).getPixelAt(128, 2).getAlpha(), 0);
}

TEST(Tabs, BubbleStaysInsideTheMainComponent)
{
    uitest::TestMainServices services;
    auto* anchor = new juce::Component();
    services.main.addAndMakeVisible(anchor);
    anchor->setBounds(1000, 50, 24, 24);
    auto* bubble = new SxTabTextAnimationComponent();
    // The bubble adds itself to the main component, so the test does not have to.
    EXPECT_EQ(bubble->getParentComponent(), &services.main);
    EXPECT_EQ(bubble->getAlpha(), 0.0f);
    bubble->setText("Adjustments and more");
    bubble->placeAbove(anchor, -5);
    const int width = bubble->getLabel()->getTextWidth() + 30;
    // Centred over the anchor, which spans 1000 to 1024, the bubble would stick out on the right,
    // so its right edge is held at 1024. Its top is the anchor's 50, less the offset 5, the height
    // 20 and a gap of 4, which gives 21.
    EXPECT_EQ(bubble->getBounds(), juce::Rectangle<int>(1024 - width, 50 - 5 - 20 - 4, width, 20));
    EXPECT_EQ(bubble->getLabel()->getBounds().getCentre(), bubble->getLocalBounds().getCentre());
    delete bubble;
    delete anchor;
}

TEST(Tabs, PageTitleAndTabImages)
{
    SxMainTabComponent page(true, true);
    page.setName("Adjust");
    EXPECT_EQ(page.getTitle(), "Adjust");
    EXPECT_EQ(page.getTabButton()->title, "Adjust");
    EXPECT_EQ(page.getTabButton()->getName(), "SxHomeTabButton");
    EXPECT_EQ(page.getTabButton()->getWidth(), 24);
    // A page always uses the inset placement.
    page.setBounds(0, 0, 256, 400);
    page.layoutControls();
    // The inset takes 8 pixels off the width of 256.
    EXPECT_EQ(page.getInnerComponent()->getWidth(), 248);

    page.setTabImages(uitest::solidImage(60, 40, juce::Colours::red), uitest::solidImage(60, 40, juce::Colours::blue),
                      uitest::solidImage(60, 40, juce::Colours::green));
    // The images are shown at half their size: 60 x 40 becomes 30 x 20.
    EXPECT_EQ(page.getTabButton()->getBounds().getWidth(), 30);
    EXPECT_EQ(page.getTabButton()->getHeight(), 20);
    // Images take the place of the title, so the name set earlier no longer shows.
    EXPECT_TRUE(page.getTitle().isEmpty());
    EXPECT_EQ(page.getTabButton()->selectedImage.getPixelAt(0, 0), juce::Colours::green);
}
