// The chalkboard product in the running main component on the test display: a
// photograph, the product, its preview, a control change, a text item, the
// saved image and a saved preset. The screenshot goes beside the test binary,
// in "screenshots/".

#include "AppAlertTestSupport.h"
#include "AppTestSupport.h"

#include "app/GenericAppDocument.h"
#include "app/SxSavePanel.h"
#include "core/ImageCodec.h"
#include "core/PresetFile.h"
#include "core/SxPendingWrites.h"
#include "effects/chalkboard/ChalkboardEffect.h"
#include "tools/SxFunItem.h"
#include "presets/PresetManager.h"
#include "ui/controls/SxColorChipSelectionSlider.h"
#include "ui/controls/SxSliderBase.h"

#include <gtest/gtest.h>

#include <memory>

using testsupport::runUntil;
using apptest::FreshHome;
using apptest::findNamed;

namespace
{
// Checks the chalkboard product by comparing pictures before and after a control change, then
// follows an added text item into the saved image and the preset. differingPixels counts the
// pixels in which at least one of the four bytes differs, and previewDone is the condition handed
// to runUntil after each step that renders. The test puts the board at a known colour strength,
// keeps a copy of that preview and moves the slider, so the two pictures differ by that one
// setting.
int differingPixels(const SxImageRgbaBytes& a, const SxImageRgbaBytes& b)
{
    int count = 0;
    // The size is taken from the first picture alone, so the second must have at least as many
    // pixels; the test compares the widths before it calls this.
    for (int i = 0; i < a.width * a.height; ++i)
        count += std::memcmp(a.data + 4 * i, b.data + 4 * i, 4) != 0 ? 1 : 0;
    return count;
}

bool previewDone()
{
    return GenericAppComponent::getInstance()->getCurrentPreviewRender() == nullptr;
}
}

TEST(ChalkboardOnScreen, PreviewControlTextItemSavedImageAndPreset)
{
    if (! testsupport::hasDisplay())
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    FreshHome home("chalkboard-on-screen");
    const auto folder = home.home.getChildFile("photos");
    folder.createDirectory();
    const auto photo = folder.getChildFile("coffee.png");
    // The photograph is copied into the scratch home because the save panel is given no folder
    // later on, and the result is expected beside the photograph.
    ASSERT_TRUE(testsupport::testDataFolder().getChildFile("coffee.png").copyFileTo(photo));

    auto* component = new SingleAppComponent();
    component->startUp();
    component->buildUserInterface();
    component->setSize(1280, 860);
    juce::DocumentWindow window("Varn Pack", juce::Colours::black, 0);
    window.setUsingNativeTitleBar(false);
    window.setTitleBarHeight(0);
    window.setContentOwned(component, true);
    window.setTopLeftPosition(0, 0);
    window.setVisible(true);

    component->openImageFile(photo, false);
    ASSERT_TRUE(runUntil(previewDone));
    component->timerCallback(1000);
    // Animations are cut short with their components moved to the final places, and the timer
    // handlers are called directly, so the test does not wait for the opening sequence.
    component->presetManager->animator.cancelAllAnimations(true);
    component->presetManager->timerCallback(PresetManager::showTimer);
    component->linkedPanelAnimator.cancelAllAnimations(true);
    component->timerCallback(101);
    component->enableControls();

    const int product = component->getCategoryNames().indexOf("Slatewise");
    // indexOf gives -1 for an unknown name, which must not reach selectCategory.
    ASSERT_GE(product, 0);
    component->selectCategory(product, 0, true);
    ASSERT_TRUE(runUntil(previewDone));
    auto* board = dynamic_cast<ChalkboardEffect*>(component->getCurrentCategory().styles[0]);
    ASSERT_NE(board, nullptr);
    ASSERT_FALSE(board->chalkItems.empty()) << "the main photo item";
    // A low starting value, far from the 0.9 set below, so that the change of colour is plain.
    board->chalkboardColorStrength = 0.1f;
    board->controlChanged(nullptr);
    ASSERT_TRUE(runUntil(previewDone));
    ASSERT_NE(component->previewImage.get(), nullptr);
    // Cloned, because previewImage is replaced or redrawn by later renders.
    SxRef<SxImageRgbaBytes> before(component->previewImage->clone());

    // "Chalkboard Color" moved on its page: the board changes colour.
    auto* row = dynamic_cast<SxColorChipSelectionSlider*>(findNamed(*component, "chalkboardColorSlider"));
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(row->isShowing());
    // The synchronous notification runs the slider's listeners before setValue returns, so the
    // style's field can be checked on the next line without running the message loop.
    row->slider->setValue(0.9, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ(board->chalkboardColorStrength, 0.9f);
    ASSERT_TRUE(runUntil(previewDone));
    ASSERT_EQ(component->previewImage->width, before->width);
    // More than half of all pixels must change: in a 600 x 400 preview, for example, over 120000.
    // A change limited to a small detail would not pass.
    EXPECT_GT(differingPixels(*component->previewImage, *before), before->width * before->height / 2);

    // A text item from the tool panel's button.
    auto* addText = findNamed(*component, "addFunBubbleButton");
    ASSERT_NE(addText, nullptr);
    // Counted beforehand because the board already holds at least the main photo item; the new
    // item is expected at the end of the list.
    const size_t itemsBefore = board->chalkItems.size();
    board->controlChanged(addText);
    ASSERT_TRUE(runUntil(previewDone));
    EXPECT_EQ(board->chalkItems.size(), itemsBefore + 1);
    EXPECT_EQ(board->chalkItems.back()->getTypeName(), "ChalkboardBubbleItem");
    EXPECT_NE(findNamed(*component, "SxChalkboardBubbleItemTextEditor"), nullptr) << "its panel is shown";

    ASSERT_TRUE(testsupport::grabScreen("chalkboard").isValid());

    // The full-size image: small photographs are enlarged to 3001 pixels.
    component->saveOrApplyImage();
    ASSERT_TRUE(testsupport::runUntil([&] { return apptest::findChildOfType<SxSavePanel>(*component) != nullptr; }));
    auto* panel = apptest::findChildOfType<SxSavePanel>(*component);
    panel->setNameFieldStringValue("chalked.png");
    panel->confirmSave();
    SxPendingWrites::waitForAll();
    ASSERT_TRUE(runUntil([&] { return apptest::findChildOfType<SxSavePanel>(*component) == nullptr; }));
    // The message loop ran again while the panel closed, so writes are waited for once more before
    // the file is read.
    SxPendingWrites::waitForAll();
    std::unique_ptr<SxImageRgbaBytes> saved(ImageCodec::readFile(folder.getChildFile("chalked.png"), nullptr));
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->width, 3001);
    EXPECT_EQ(saved->height, 1999);

    component->savePreset("Mine", false);
    SxPendingWrites::waitForAll();
    const auto presets = home.dataFolder().findChildFiles(juce::File::findFiles, true, "Mine.pre");
    ASSERT_EQ(presets.size(), 1);
    const auto contents = PresetFile::readFile(presets[0]);
    // The preset holds the value the slider set, not the 0.1 assigned at the start, and its item
    // count includes the added text.
    EXPECT_FLOAT_EQ(contents.settings.getFloatValue("chalkboardColorStrength"), 0.9f);
    EXPECT_EQ(contents.settings.getIntValue("placementPointsSize"), (int) board->chalkItems.size());

    window.clearContentComponent();
}
