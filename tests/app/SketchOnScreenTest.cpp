// The sketch product in the running main component on the test display: a
// photograph, the product, its preview, a control change, the saved image and
// a saved preset. The screenshot goes beside the test binary, in
// "screenshots/".

#include "AppAlertTestSupport.h"
#include "AppTestSupport.h"

#include "app/GenericAppDocument.h"
#include "app/SxSavePanel.h"
#include "core/ImageCodec.h"
#include "core/PresetFile.h"
#include "core/SxPendingWrites.h"
#include "effects/sketch/PictraSketch.h"
#include "presets/PresetManager.h"
#include "ui/controls/SxLabelSlider.h"
#include "ui/controls/SxSliderBase.h"

#include <gtest/gtest.h>

#include <memory>

using testsupport::runUntil;
using apptest::FreshHome;
using apptest::findNamed;

namespace
{
// Counts a pixel once if any of its four bytes differs, alpha included. Bounds and offsets come
// from the first image alone, so both must have the same size, with rows packed without gaps.
int differingPixels(const SxImageRgbaBytes& a, const SxImageRgbaBytes& b)
{
    int count = 0;
    for (int i = 0; i < a.width * a.height; ++i)
        count += std::memcmp(a.data + 4 * i, b.data + 4 * i, 4) != 0 ? 1 : 0;
    return count;
}

bool previewDone()
{
    // This is also true before a render has begun, so wait on it only after the step that starts
    // one.
    return GenericAppComponent::getInstance()->getCurrentPreviewRender() == nullptr;
}
}

TEST(SketchOnScreen, PreviewControlSavedImageAndPreset)
{
    if (! testsupport::hasDisplay())
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    FreshHome home("sketch-on-screen");
    const auto folder = home.home.getChildFile("photos");
    folder.createDirectory();
    const auto photo = folder.getChildFile("coffee.png");
    // Works on a copy, because the save panel opens in the photograph's folder and the result is
    // written there.
    ASSERT_TRUE(testsupport::testDataFolder().getChildFile("coffee.png").copyFileTo(photo));

    auto* component = new SingleAppComponent();
    component->startUp();
    component->buildUserInterface();
    component->setSize(1280, 860);
    juce::DocumentWindow window("Varn Pack", juce::Colours::black, 0);
    window.setUsingNativeTitleBar(false);
    window.setTitleBarHeight(0);
    // The window owns the component from here on, which is why the test never deletes it.
    window.setContentOwned(component, true);
    window.setTopLeftPosition(0, 0);
    window.setVisible(true);

    component->openImageFile(photo, false);
    ASSERT_TRUE(runUntil(previewDone));
    ASSERT_NE(component->getWorkingImage(), nullptr);

    // Started: the preset strip comes up and the effect panel slides in (both
    // slides finished by hand).
    component->timerCallback(1000);
    component->presetManager->animator.cancelAllAnimations(true);
    component->presetManager->timerCallback(PresetManager::showTimer);
    component->linkedPanelAnimator.cancelAllAnimations(true);
    component->timerCallback(101);
    component->enableControls();

    // The product and its one style, shown and rendered.
    const int product = component->getCategoryNames().indexOf("Pictora - Sketch");
    // A missing name gives -1, which must not be used as a category index.
    ASSERT_GE(product, 0);
    component->selectCategory(product, 0, true);
    ASSERT_TRUE(runUntil(previewDone));
    auto* sketch = dynamic_cast<PictraSketch*>(component->getCurrentCategory().styles[0]);
    ASSERT_NE(sketch, nullptr);
    EXPECT_EQ(component->getCurrentCategoryName(), "Pictora - Sketch");
    // Known settings make the later comparison independent of the defaults. Writing the fields
    // tells nobody, so controlChanged has to be called to get a new render.
    sketch->brushStyle = 0;
    sketch->edgeFileName = "Pictora-01";
    sketch->mOutlineStrength = 0.2f;
    sketch->controlChanged(nullptr);
    ASSERT_TRUE(runUntil(previewDone));
    ASSERT_NE(component->previewImage.get(), nullptr);
    // A copy is needed because the next render changes what the component holds as its preview.
    SxRef<SxImageRgbaBytes> before(component->previewImage->clone());
    ASSERT_NE(sketch->outlineCache, nullptr);
    // Only the address is kept. Finding the same one after the slider move shows that the outline
    // was reused and not built again.
    const SxImageAlphaByte* outline = sketch->outlineCache.get();

    // "Outline Strength" moved on its page: a new preview with the same outline.
    auto* row = dynamic_cast<SxLabelSlider*>(findNamed(*component, "outlineStrengthSlider"));
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(row->isShowing());
    // A component can count as showing while it lies outside its parent's area, so the row's
    // position is checked too.
    EXPECT_TRUE(component->getLocalBounds().contains(component->getLocalArea(row, row->getLocalBounds())));
    // The synchronous notification runs the listeners before returning, so the field can be
    // checked on the next line.
    row->slider->setValue(0.9, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ(sketch->mOutlineStrength, 0.9f);
    ASSERT_TRUE(runUntil(previewDone));
    EXPECT_EQ(sketch->outlineCache.get(), outline);
    ASSERT_NE(component->previewImage.get(), nullptr);
    ASSERT_EQ(component->previewImage->width, before->width);
    // At least half a percent of the pixels must change: more than 1200 for a preview of 600 x
    // 400.
    EXPECT_GT(differingPixels(*component->previewImage, *before), before->width * before->height / 200);

    // The view's centre shows the preview's centre.
    auto* document = component->getDocumentView();
    const auto centre = window.getScreenPosition() + window.getLocalPoint(document, document->getLocalBounds().getCentre());
    const auto at = document->viewToImage(SxStrokePoint((float) document->getWidth() / 2.0f,
                                                        (float) document->getHeight() / 2.0f));
    // Red, green and blue are read from bits 8, 16 and 24 upwards; the lowest byte is left out. A
    // pixel of 0x302010FF gives red 0x10, green 0x20 and blue 0x30.
    const uint32_t pixel = component->previewImage->getPixel((int) at.x, (int) at.y);
    apptest::expectOnScreen("sketch", centre,
                            juce::Colour((juce::uint8) (pixel >> 8), (juce::uint8) (pixel >> 16), (juce::uint8) (pixel >> 24)),
                            24);

    // The full-size image saved through the save panel.
    component->saveOrApplyImage();
    // The panel may take some turns of the message loop to appear, so its pointer is fetched only
    // after this wait.
    ASSERT_TRUE(testsupport::runUntil([&] { return apptest::findChildOfType<SxSavePanel>(*component) != nullptr; }));
    auto* panel = apptest::findChildOfType<SxSavePanel>(*component);
    EXPECT_EQ(panel->getDirectory(), folder);
    panel->setNameFieldStringValue("sketched.png");
    panel->confirmSave();
    SxPendingWrites::waitForAll();
    ASSERT_TRUE(runUntil([&] { return apptest::findChildOfType<SxSavePanel>(*component) == nullptr; }));
    // Waits again for any write queued while the panel was closing, so that the file is complete
    // before it is read.
    SxPendingWrites::waitForAll();
    std::unique_ptr<SxImageRgbaBytes> saved(ImageCodec::readFile(folder.getChildFile("sketched.png"), nullptr));
    ASSERT_NE(saved, nullptr);
    std::unique_ptr<SxImageRgbaBytes> original(ImageCodec::readFile(photo, nullptr));
    ASSERT_NE(original, nullptr);
    // The saved image must have the photograph's size, whatever the size of the preview.
    ASSERT_EQ(saved->width, original->width);
    ASSERT_EQ(saved->height, original->height);
    // More than half the pixels must differ, which a plain copy of the photograph would fail.
    EXPECT_GT(differingPixels(*saved, *original), saved->width * saved->height / 2);

    // A preset of the current settings.
    component->savePreset("Mine", false);
    SxPendingWrites::waitForAll();
    // The search goes through subfolders and expects exactly one match, so a second copy elsewhere
    // fails too.
    const auto presets = home.dataFolder().findChildFiles(juce::File::findFiles, true, "Mine.pre");
    ASSERT_EQ(presets.size(), 1);
    const auto contents = PresetFile::readFile(presets[0]);
    // The stored value is the 0.9 set through the slider, not the 0.2 written at the start.
    EXPECT_FLOAT_EQ(contents.settings.getFloatValue("mOutlineStrength"), 0.9f);
    EXPECT_EQ(contents.settings.getValue("edgeFileName"), "Pictora-01");

    // Deletes the owned component; the raw pointers into it, such as the sketch and its row, end
    // here.
    window.clearContentComponent();
}
