#include "ui/SxLayoutController.h"
#include "ui/controls/SxCheckbox.h"
#include "ui/controls/SxThreeImageButton.h"
#include "ui/lists/SxGenericSlideLayoutComponent.h"
#include "ui/lists/SxGenericSlideLayoutComponentModalContainer.h"
#include "ui/lists/SxScroller.h"

#include "AppDataTestServices.h"
#include "MainAreaTestServices.h"
#include "UiTestHelpers.h"

#include <gtest/gtest.h>

using mainarea::MainArea;
using mainarea::findNamed;
using testsupport::runUntil;

namespace
{
// A slide layout row of 256 x 31 in the control column with ten 60-pixel
// controls, the first of them a button that reports to the row.
struct SlideFixture
{
    AppDataTestServices app { "SlideLayout" };
    MainArea area;
    juce::Component panel;
    SxGenericSlideLayoutComponent* slide = new SxGenericSlideLayoutComponent("paperSlide", "Paper Style");
    juce::TextButton* ownerButton = new juce::TextButton("paperChoice");

    explicit SlideFixture(bool fill = false)
    {
        area.column.addAndMakeVisible(panel);
        panel.setBounds(0, 35, 256, 500);
        panel.addAndMakeVisible(slide);
        slide->setBounds(0, 10, 256, 31);
        slide->panelTitle = "Paper";
        slide->fillContent = fill;
        ownerButton->setSize(200, 60);
        ownerButton->addListener(slide);
        slide->layoutController->addControl(ownerButton);
        for (int i = 0; i < 9; ++i)
        {
            auto* control = new juce::Component("control" + juce::String(i));
            control->setSize(200, 60);
            slide->layoutController->addControl(control);
        }
        slide->buildContentPanel();
    }
    ~SlideFixture() { delete slide; }

    // Until the panel is anchored at the right edge after sliding in.
    bool waitOpen()
    {
        return runUntil([this] {
            return sxGetBoundsExpression(*slide->slideComponent).startsWith("parent.width - 256")
                   && ! slide->animator.isAnimating(slide->slideComponent);
        });
    }
    // Until the panel is parked beyond the right edge and no longer modal.
    bool waitClosed()
    {
        return runUntil([this] {
            return sxGetBoundsExpression(*slide->slideComponent).startsWith("parent.width + 1")
                   && ! slide->slideComponent->isCurrentlyModal(false)
                   && ! slide->animator.isAnimating(slide->slideComponent);
        });
    }
};
}

TEST(SxGenericSlideLayoutComponent, BuildsTheButtonAndAPanelKeptAside)
{
    SlideFixture f;
    auto* toggle = f.slide->toggleButton;
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->getName(), "ImageButtonClosed");
    EXPECT_EQ(toggle->getBounds(), juce::Rectangle<int>(8, 0, 248, 31));
    auto* caption = findNamed<juce::Label>(*toggle, "randomButtonButtonLabel");
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->getText(), "Paper Style");
    EXPECT_EQ(caption->getBounds().getCentre(), toggle->getLocalBounds().getCentre());

    // Attached only while open.
    auto* panel = f.slide->slideComponent;
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getName(), "slideComponent");
    EXPECT_EQ(panel->getParentComponent(), nullptr);
    EXPECT_FALSE(f.slide->open);
    for (const char* name : { "topInsetImgComp", "centerInsetImgComp", "bottomInsetImgComp", "ImageListCancel",
                              "shouldCloseImageListCheckbox", "presetEffectTitleLabel", "ImageListScroller" })
        EXPECT_NE(findNamed<juce::Component>(*panel, name), nullptr) << name;
    EXPECT_EQ(findNamed<juce::Label>(*panel, "presetEffectTitleLabel")->getText(), "Paper");
    EXPECT_EQ(f.slide->scroller->getComponentID(), "scrollerComponent");
    auto* closeLabel = findNamed<juce::Label>(*panel, "cancelImageListLabel");
    EXPECT_EQ(closeLabel->getText(), "Close");
    // 190 x 23 centred on the 92 x 31 Close button.
    EXPECT_EQ(closeLabel->getBounds(), juce::Rectangle<int>((92 - 190) / 2, (31 - 23) / 2, 190, 23));
    EXPECT_TRUE(f.slide->autoCloseCheckbox->isChecked());
    EXPECT_EQ(f.slide->autoCloseCheckbox->getLabel()->getText(), "Check to Auto-Close");

    // The content: the controller's controls at the controller's height.
    EXPECT_EQ(f.slide->scroller->getViewedComponent(), f.slide->insideComponent);
    EXPECT_EQ(f.slide->insideComponent->getHeight(), f.slide->layoutController->getContentHeight());
    EXPECT_EQ(f.slide->insideComponent->getPosition(), juce::Point<int>());
    EXPECT_EQ(f.ownerButton->getParentComponent(), f.slide->layoutController);
    EXPECT_EQ(f.slide->layoutController->getX(), 10);
    EXPECT_EQ(f.slide->layoutController->getWidth(), f.slide->insideComponent->getWidth() - 12);

    // The controller holds its place from construction on, before any build.
    SxGenericSlideLayoutComponent unbuilt("unbuilt", "Caption");
    EXPECT_EQ(sxGetBoundsExpression(*unbuilt.layoutController), "10, 0, left + parent.width - 12, top + parent.height");

    // A second build changes nothing.
    auto* scroller = f.slide->scroller;
    f.slide->buildContentPanel();
    EXPECT_EQ(f.slide->scroller, scroller);
}

TEST(SxGenericSlideLayoutComponent, OpensOverTheControlsAndCloses)
{
    SlideFixture f;
    auto* panel = f.slide->slideComponent;
    f.slide->buttonClicked(f.slide->toggleButton);
    // From beyond the right edge, 34 down, to one pixel below the preset strip's top.
    EXPECT_EQ(panel->getParentComponent(), &f.area.main);
    EXPECT_EQ(panel->getBounds().withX(0), juce::Rectangle<int>(0, 34, 306, 501 - 34));
    EXPECT_TRUE(f.slide->open);
    EXPECT_EQ(f.slide->toggleButton->getName(), "ImageButtonOpened");
    EXPECT_TRUE(panel->isCurrentlyModal(false));
    ASSERT_EQ(f.area.overlayFlags.size(), 1);
    EXPECT_FALSE(f.area.overlayFlags[0]);
    // The panel's scroller is 256 wide, its content 10 less.
    EXPECT_EQ(f.slide->scroller->getWidth(), 256);

    // A click on the opening button while the panel slides is ignored.
    const int started = panel->getX();
    ASSERT_TRUE(runUntil([&] { return panel->getX() != started; }));
    const auto sliding = f.slide->slideComponent->getBounds();
    f.slide->buttonClicked(f.slide->toggleButton);
    EXPECT_TRUE(f.slide->open);
    ASSERT_TRUE(f.waitOpen());
    EXPECT_EQ(panel->getX(), 1024 - 256);
    EXPECT_NE(sliding.getX(), panel->getX());
    EXPECT_EQ(sxGetBoundsExpression(*panel),
              "parent.width - 256, 34, left + 256 + 50, top + presetControlComponent.top - top + 1");
    f.area.presetStrip.setTopLeftPosition(0, 400);
    EXPECT_EQ(panel->getBottom(), 401);

    // Closed with the button again: 256 to the right, no longer modal after 300 ms.
    f.slide->buttonClicked(f.slide->toggleButton);
    EXPECT_FALSE(f.slide->open);
    EXPECT_EQ(f.slide->toggleButton->getName(), "ImageButtonClosed");
    ASSERT_TRUE(f.waitClosed());
    EXPECT_TRUE(f.area.dismissed.contains(panel));
    EXPECT_EQ(panel->getX(), 1025); // parked beyond the right edge

    // Open again, then a click outside closes it through the container.
    f.slide->buttonClicked(f.slide->toggleButton);
    ASSERT_TRUE(f.waitOpen());
    panel->inputAttemptWhenModal();
    EXPECT_FALSE(f.slide->open);
    EXPECT_TRUE(f.waitClosed());
}

TEST(SxGenericSlideLayoutComponent, OwnerButtonsCloseOnlyWithAutoClose)
{
    SlideFixture f;
    auto& settings = f.app.getSettings();

    // Auto-close off through the check box: the setting is saved at once.
    f.slide->autoCloseCheckbox->setChecked(false);
    f.slide->controlChanged(f.slide->autoCloseCheckbox);
    EXPECT_FALSE(settings.getBoolValue("shouldCloseImageList", true));
    EXPECT_FALSE(f.app.reloadSettings()->getBoolValue("shouldCloseImageList", true));

    f.slide->buttonClicked(f.slide->toggleButton);
    ASSERT_TRUE(f.waitOpen());
    EXPECT_FALSE(f.slide->autoCloseCheckbox->isChecked());
    f.slide->scroller->setViewPosition(0, 120);
    f.slide->buttonClicked(f.ownerButton);
    EXPECT_TRUE(f.slide->open);
    EXPECT_EQ(f.slide->savedViewPosition, juce::Point<int>(0, 120));
    // The remembered position comes back at the next opening.
    f.slide->buttonClicked(f.slide->toggleButton);
    ASSERT_TRUE(f.waitClosed());
    f.slide->scroller->setViewPosition(0, 0);
    f.slide->buttonClicked(f.slide->toggleButton);
    EXPECT_EQ(f.slide->scroller->getViewPosition(), juce::Point<int>(0, 120));
    ASSERT_TRUE(f.waitOpen());

    // Auto-close on: the owner's button closes the panel.
    settings.setValue("shouldCloseImageList", true);
    f.slide->buttonClicked(f.ownerButton);
    EXPECT_FALSE(f.slide->open);
    EXPECT_TRUE(f.waitClosed());
}

TEST(SxGenericSlideLayoutComponent, FillContentFillsTheScroller)
{
    // Open, the panel gives the scroller its size (256 x 467 - 35 - 71); filled
    // content takes exactly the scroller's view, without a scroll bar, where
    // plain content is as tall as its controls and scrolls.
    const juce::Rectangle<int> view(0, 0, 256, 361);
    {
        SlideFixture f(true);
        f.slide->buttonClicked(f.slide->toggleButton);
        auto* scroller = f.slide->scroller;
        ASSERT_EQ(scroller->getViewedComponent(), f.slide->insideComponent);
        EXPECT_EQ(juce::Rectangle<int>(scroller->getViewWidth(), scroller->getViewHeight()), view);
        EXPECT_EQ(f.slide->insideComponent->getBounds(), view);
    }
    SlideFixture plain;
    plain.slide->buttonClicked(plain.slide->toggleButton);
    EXPECT_EQ(plain.slide->insideComponent->getWidth(), 246);
    EXPECT_GT(plain.slide->insideComponent->getHeight(), plain.slide->scroller->getViewHeight());
}
