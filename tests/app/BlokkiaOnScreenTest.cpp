// The cubist plane style in the running main component: a photograph, the
// style chosen from its product, its preview, a control changed, the paper
// panel opened, the image and a preset saved. Screenshots go beside the test
// binary, in "screenshots/".

#include "AppTestSupport.h"

#include "app/GenericAppDocument.h"
#include "core/ImageCodec.h"
#include "core/SxPendingWrites.h"
#include "effects/cubist/Blokkia_Plane.h"
#include "layers/LayerManager.h"
#include "ui/controls/SxThreeImageButton.h"
#include "ui/lists/SxGenericSlideLayoutComponent.h"
#include "app/SxSavePanel.h"
#include "ui/lists/SxLabelSegmentController.h"

#include <gtest/gtest.h>

#include <memory>

using apptest::FreshHome;
using testsupport::runUntil;

// Drives the main component in a real window through one session with the plane style, from
// opening a photograph to saving the image and a preset. Each step acts on the component or the
// style directly, then runs the message loop with runUntil until no preview render is left. The
// order matters: the style's controls and output exist for the later steps only once it has been
// selected and rendered, and the window must own the component until the end.
TEST(BlokkiaOnScreen, ThePlaneStyleRendersChangesSavesAndShowsItsPaperPanel)
{
    if (!testsupport::hasDisplay())
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    FreshHome home("blokkia-on-screen");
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

    component->openImageFile(testsupport::testDataFolder().getChildFile("coffee.png"), false);
    ASSERT_TRUE(runUntil([] { return GenericAppComponent::getInstance()->getCurrentPreviewRender() == nullptr; }));
    ASSERT_NE(component->getWorkingImage(), nullptr);
    component->timerCallback(1000);
    component->enableControls();

    component->selectCategoryByName("Blokkia", 0, true);
    const auto& styles = component->getCurrentCategory().styles;
    int planeIndex = -1;
    // The style is found by its type, not by a fixed position, so reordering the product's styles
    // does not break the test. Without a match planeIndex stays -1 and the assertion below stops
    // it.
    for (int i = 0; i < (int) styles.size(); ++i)
        if (dynamic_cast<Blokkia_Plane*>(styles[i]) != nullptr)
            planeIndex = i;
    ASSERT_GE(planeIndex, 0);
    component->selectEffect(planeIndex, true);
    ASSERT_TRUE(runUntil([] { return GenericAppComponent::getInstance()->getCurrentPreviewRender() == nullptr; }));
    auto* style = dynamic_cast<Blokkia_Plane*>(component->getLayerManager()->getFirstEffectLayer());
    ASSERT_NE(style, nullptr);
    ASSERT_NE(style->sizeSliders, nullptr);
    ASSERT_NE(style->paperPanel, nullptr);
    ASSERT_NE(style->lineOnTool, nullptr);

    // A control change renders again.
    const juce::MemoryBlock before(style->outputImage->data, style->outputImage->byteCount());
    // Flips between 0 and 1. Setting the field alone tells the style nothing, so controlChanged
    // follows with the segment as the sender.
    style->tileStyle = 1 - style->tileStyle;
    style->controlChanged(style->tileStyleSegment);
    // The absence of a render alone could also hold before the new one has begun, so the output
    // must differ as well.
    ASSERT_TRUE(runUntil([&] {
        return GenericAppComponent::getInstance()->getCurrentPreviewRender() == nullptr && style->outputImage != nullptr
               && juce::MemoryBlock(style->outputImage->data, style->outputImage->byteCount()) != before;
    }));
    EXPECT_TRUE(testsupport::grabScreen("blokkia-plane").isValid());

    // The paper panel slides in.
    style->paperPanel->toggleButton->triggerClick();
    // triggerClick is delivered through the message loop, so the panel is not open yet when the
    // call returns.
    ASSERT_TRUE(runUntil([&] { return style->paperPanel->open && !style->paperPanel->animator.isAnimating(style->paperPanel->slideComponent); }));
    EXPECT_TRUE(testsupport::grabScreen("blokkia-plane-papers").isValid());
    style->paperPanel->close();
    runUntil([&] { return !style->paperPanel->animator.isAnimating(style->paperPanel->slideComponent); });

    // The image and a preset are saved.
    const auto folder = home.home.getChildFile("out");
    folder.createDirectory();
    component->saveOrApplyImage();
    auto* panel = apptest::findChildOfType<SxSavePanel>(*component);
    ASSERT_NE(panel, nullptr);
    panel->setDirectory(folder);
    panel->setNameFieldStringValue("plane.png");
    panel->confirmSave();
    // The file is read back just below, so pending writes have to finish first.
    SxPendingWrites::waitForAll();
    std::unique_ptr<SxImageRgbaBytes> saved(ImageCodec::readFile(folder.getChildFile("plane.png"), nullptr));
    ASSERT_NE(saved, nullptr);
    std::unique_ptr<SxImageRgbaBytes> photo(
        ImageCodec::readFile(testsupport::testDataFolder().getChildFile("coffee.png"), nullptr));
    ASSERT_NE(photo, nullptr);
    EXPECT_EQ(saved->width, photo->width);
    // The saved picture is the effect, not the photograph.
    EXPECT_NE(juce::MemoryBlock(saved->data, saved->byteCount()), juce::MemoryBlock(photo->data, photo->byteCount()));

    component->savePreset("Mine", false);
    // Searches all folders below the scratch home, so a second copy written elsewhere would fail
    // the count.
    const auto presets = home.home.findChildFiles(juce::File::findFiles, true, "Mine.pre");
    EXPECT_EQ(presets.size(), 1);

    // Deletes the owned component while the window and the scratch home still exist.
    window.clearContentComponent();
}
