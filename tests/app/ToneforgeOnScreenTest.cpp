// The HDR product in the running main component on the test display: a
// photograph, the first HDR style with its page and brush strip, a control
// change, a real brush dab, the image and a preset saved. The screenshot goes
// beside the test binary, in "screenshots/".

#include "AppTestSupport.h"

#include "app/GenericAppDocument.h"
#include "app/SxSavePanel.h"
#include "core/ImageCodec.h"
#include "core/PresetFile.h"
#include "core/SxImageAlphaByte.h"
#include "core/SxPendingWrites.h"

#include <cstring>
#include "effects/hdr/SingleHDR.h"
#include "tools/SxBrushTool.h"
#include "ui/controls/SxLabelImageListSlider.h"
#include "ui/controls/SxLabelSlider.h"
#include "ui/controls/SxSliderBase.h"

#include "../ui/UiTestHelpers.h"

#include <gtest/gtest.h>

using testsupport::runUntil;
using apptest::FreshHome;
using apptest::findNamed;

namespace
{
bool samePixels(const SxImageRgbaBytes& a, const SxImageRgbaBytes& b)
{
    return a.width == b.width && a.height == b.height && std::memcmp(a.data, b.data, a.byteCount()) == 0;
}
}

TEST(ToneforgeOnScreen, PhotographStyleControlDabAndSaves)
{
    if (! testsupport::hasDisplay())
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    FreshHome home("toneforge-on-screen");
    auto* component = new SingleAppComponent();
    juce::DocumentWindow window("Varn Pack", juce::Colours::black, 0);
    apptest::showInWindow(window, component, 1280, 800);
    const auto rendered = [] { return GenericAppComponent::getInstance()->getCurrentPreviewRender() == nullptr; };

    const auto photo = testsupport::testDataFolder().getChildFile("coffee.png");
    component->openImageFile(photo, false);
    ASSERT_TRUE(runUntil(rendered));
    component->timerCallback(1000);
    component->enableControls();

    // The first style of the product, with its page and strip.
    component->selectCategoryByName("Toneforge", 0, true);
    ASSERT_TRUE(runUntil(rendered));
    auto* style = dynamic_cast<SingleHDR*>(component->getLayerManager()->getFirstEffectLayer());
    ASSERT_NE(style, nullptr);
    ASSERT_TRUE(style->brushPanel.exists());
    EXPECT_EQ(component->currentTool, style->brushPanel.brushOnTool);
    EXPECT_TRUE(style->brushPanel.brushOnTool->isShowing());
    ASSERT_NE(style->grainList, nullptr);
    EXPECT_TRUE(style->grainList->isShowing());
    ASSERT_NE(component->previewImage.get(), nullptr);
    SxRef<SxImageRgbaBytes> first(new SxImageRgbaBytes(*component->previewImage));

    // A control: a stronger vignette renders a darker corner.
    auto* vignette = dynamic_cast<SxLabelSlider*>(findNamed(*component, "vignetteStrengthSlider"));
    ASSERT_NE(vignette, nullptr);
    style->vignette = 1.0f;
    vignette->slider->setValue(1.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ(style->vignetteStrength, 1.0f);
    ASSERT_TRUE(runUntil(rendered));
    // The summed colour of the top-left 60 x 60 corner.
    const auto corner = [](const SxImageRgbaBytes& image) {
        int64_t sum = 0;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 60; ++x)
            {
                const uint32_t p = image.getPixel(x, y);
                sum += (int) ((p >> 8) & 255) + (int) ((p >> 16) & 255) + (int) (p >> 24);
            }
        return sum;
    };
    EXPECT_LT(corner(*component->previewImage), corner(*first));
    SxRef<SxImageRgbaBytes> beforeDab(new SxImageRgbaBytes(*component->previewImage));

    // A dab of the brush-on tool in the middle of the view paints the mask
    // and re-composites only around itself.
    testsupport::runPendingMessages();
    uitest::PeerMouse mouse(window);
    auto* document = component->getDocumentView();
    const auto centre = window.getLocalPoint(document, document->getLocalBounds().getCentre());
    mouse.move(centre);
    mouse.press(centre);
    mouse.release(centre);
    ASSERT_TRUE(runUntil([&] { return rendered() && ! samePixels(*beforeDab, *component->previewImage); }));
    const SxImageAlphaByte* mask = style->brushMask();
    ASSERT_NE(mask, nullptr);
    const auto at = document->viewToImage(SxStrokePoint((float) document->getWidth() / 2.0f,
                                                        (float) document->getHeight() / 2.0f));
    EXPECT_GT(mask->data[(int) at.y * mask->width + (int) at.x], 0);
    EXPECT_EQ(mask->data[0], 0);
    EXPECT_FALSE(samePixels(*beforeDab, *component->previewImage));
    EXPECT_EQ(component->previewImage->getPixel(2, 2), beforeDab->getPixel(2, 2));

    // Screenshot.
    mouse.move({ 20, 300 });
    ASSERT_TRUE(testsupport::grabScreen("toneforge").isValid());

    // The image, through the save panel.
    const auto saved = home.home.getChildFile("hdr.png");
    component->saveOrApplyImage();
    auto* panel = apptest::findChildOfType<SxSavePanel>(*component);
    ASSERT_NE(panel, nullptr);
    panel->setDirectory(home.home);
    panel->setNameFieldStringValue("hdr.png");
    panel->confirmSave();
    SxPendingWrites::waitForAll();
    runUntil([&] { return apptest::findChildOfType<SxSavePanel>(*component) == nullptr; });
    std::unique_ptr<SxImageRgbaBytes> image(ImageCodec::readFile(saved, nullptr));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, component->getSourceImage()->width);

    // A preset into the style's folder, holding its settings.
    component->savePreset("Mine", false);
    const auto preset = home.dataFolder().getChildFile("EffectPresets").getChildFile("HDR").getChildFile("Mine.pre");
    ASSERT_TRUE(preset.existsAsFile());
    EXPECT_FLOAT_EQ(PresetFile::readFile(preset).settings.getFloatValue("vignetteStrength"), 1.0f);

    window.clearContentComponent();
}
