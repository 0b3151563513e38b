// The comics product in the running main component on the test display: the
// style chosen over a photograph, a control changed, a speech bubble added
// from the tool panel's button, the full-size image and a preset saved. The
// screenshots go beside the test binary, in "screenshots/".

#include "AppTestSupport.h"

#include "core/ImageCodec.h"
#include "core/ResourceArchive.h"
#include "core/SxPendingWrites.h"
#include "effects/comics/Comic.h"
#include "layers/LayerManager.h"
#include "presets/PresetManager.h"
#include "tools/SxFunItem.h"
#include "ui/lists/GenericImageList.h"
#include "ui/SxLayoutController.h"
#include "ui/SxMainTabComponent.h"
#include "ui/controls/SxThreeImageButton.h"
#include "ui/lists/SxLabelSegmentController.h"

#include "../ui/UiTestHelpers.h"

#include <gtest/gtest.h>

using testsupport::runUntil;
using apptest::FreshHome;
using testsupport::grabScreen;

// Walks through the five comic styles, then adds a speech bubble with simulated mouse input and
// renders the full-size picture. Selecting a style replaces the layer under test, so the style is
// fetched again from the layer manager after each selection. The later steps work on the style
// selected last, and its items are cleared before the window deletes the component that leads to
// them.
TEST(ComicsOnScreen, ABubbleIsAddedFromTheToolPanelAndTheImageSaved)
{
    if (! testsupport::hasDisplay())
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    FreshHome home("comics-on-screen");
    auto* component = new SingleAppComponent();
    component->startUp();
    component->buildUserInterface();
    component->setSize(1280, 800);
    juce::DocumentWindow window("Varn Pack", juce::Colours::black, 0);
    window.setUsingNativeTitleBar(false);
    window.setTitleBarHeight(0);
    window.setContentOwned(component, true);
    window.setTopLeftPosition(0, 0);
    window.setVisible(true);
    // Waits and reports in one call, so each use runs the message loop until no preview render is
    // left. It gives false when the wait expires.
    const auto rendered = [] { return runUntil([] { return GenericAppComponent::getInstance()->getCurrentPreviewRender() == nullptr; }); };
    component->openImageFile(testsupport::testDataFolder().getChildFile("coffee.png"), false);
    ASSERT_TRUE(rendered());
    component->timerCallback(1000);
    component->presetManager->animator.cancelAllAnimations(true);
    component->presetManager->timerCallback(PresetManager::showTimer);
    component->linkedPanelAnimator.cancelAllAnimations(true);
    component->timerCallback(101);
    component->enableControls();

    // Every style of the product shows its whole page of controls.
    component->selectCategoryByName("Benzik", 0, true);
    ASSERT_TRUE(rendered());
    const char* const names[] = { "Sunday Comics", "Halftone", "Noir Comics", "Pop Comics", "Pulp Comics" };
    // Counts down so that style 0, \"Sunday Comics\", is the one left selected for the rest of the
    // test.
    for (int style = 4; style >= 0; --style)
    {
        component->selectEffect(style, true);
        ASSERT_TRUE(rendered());
        auto* shown = dynamic_cast<Comic*>(component->getLayerManager()->getFirstEffectLayer());
        ASSERT_NE(shown, nullptr) << style;
        EXPECT_EQ(shown->getStyleName(), names[style]);
        if (style == 3)
            grabScreen("comics-pop-page");
        ASSERT_EQ(shown->mainTabs.size(), 1);
        auto* page = dynamic_cast<SxMainTabComponent*>(shown->mainTabs[0]);
        ASSERT_NE(page, nullptr);
        EXPECT_TRUE(page->isShowing()) << shown->getStyleName();
        int rows = 0;
        // The angle row is left out because its visibility depends on the dot style; it is checked
        // on its own after the loop.
        for (auto* row : page->getController()->getControls())
            if (row != shown->angleHolder)
            {
                ++rows;
                // isShowing does not look at opacity or at a useful width, so a row that is fully
                // transparent or squeezed to 100 pixels or less is caught separately.
                EXPECT_TRUE(row->isShowing() && row->getAlpha() > 0.0f && row->getWidth() > 100)
                    << shown->getStyleName() << " " << row->getName();
            }
        EXPECT_GE(rows, 7) << shown->getStyleName();
    }
    grabScreen("comics-page");
    auto* comic = dynamic_cast<Comic*>(component->getLayerManager()->getFirstEffectLayer());
    ASSERT_NE(comic, nullptr);
    ASSERT_NE(comic->addFunBubbleButton, nullptr);
    ASSERT_NE(comic->dotStyleSegment, nullptr);

    // The line screen shows the angle row.
    comic->dotStyle = 1;
    comic->controlChanged(comic->dotStyleSegment);
    ASSERT_TRUE(rendered());
    EXPECT_TRUE(comic->angleHolder->isVisible());

    // A real click on "Chat Bubble" opens the chooser; its first bubble is taken.
    uitest::PeerMouse mouse(window);
    auto* button = comic->addFunBubbleButton;
    // The mouse helper works on the window, so the button's centre is converted from the button's
    // own coordinates first.
    const auto p = window.getLocalPoint(button, button->getLocalBounds().getCentre());
    mouse.move(p);
    mouse.press(p);
    mouse.release(p);
    ASSERT_TRUE(runUntil([&] { return comic->funStuffCallOut != nullptr; }));
    // The chooser shows one thumbnail per bubble.
    EXPECT_EQ(comic->bubbleList->getThumbnailButtons().size(),
              (size_t) resourceEntryNames("Thumbnail_Bubbles", false).size());
    EXPECT_FALSE(comic->bubbleList->getThumbnailButtons().empty());
    // The choice is reported to the style directly, without a click on the thumbnail; index 0 is
    // the first bubble.
    comic->imageListItemChosen(comic->bubbleList.get(), 0);
    ASSERT_TRUE(rendered());
    // Taking a bubble closes the chooser, and the style's pointer to it must be null again.
    EXPECT_EQ(comic->funStuffCallOut, nullptr);
    ASSERT_EQ(comic->funItems.order().size(), 1u);
    EXPECT_EQ(comic->funItems.order()[0]->getTypeName(), "BubbleItem");
    const auto shot = grabScreen("comics-bubble");
    EXPECT_TRUE(shot.isValid());

    // The full-size image carries the bubble; saved as PNG to look at.
    std::unique_ptr<SxImageRgbaBytes> full(component->renderFullSize(0));
    ASSERT_NE(full, nullptr);
    // The longer side is measured, so the check holds for upright and wide photographs alike.
    EXPECT_GE(juce::jmax(full->width, full->height), 2001);
    ImageCodec::WriteOptions png;
    png.format = ImageCodec::Format::png;
    const auto folder = juce::File::getSpecialLocation(juce::File::currentExecutableFile).getSiblingFile("screenshots");
    EXPECT_TRUE(ImageCodec::writeFile(*full, folder.getChildFile("comics-full.png"), png));
    component->savePreset("Comics Check", false);
    SxPendingWrites::waitForAll();
    testsupport::runPendingMessages();

    // This has to come before the next line: comic belongs to the component's styles and must not
    // be used once the component is deleted.
    comic->funItems.clear();
    window.clearContentComponent();
}
