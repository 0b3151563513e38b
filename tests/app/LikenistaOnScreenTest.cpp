// The portrait product in the running main component on the test display:
// both styles with their detail tool and page, a control change, a preset
// saved. Screenshots go beside the test binary, in "screenshots/".

#include "AppTestSupport.h"

#include "app/GenericAppDocument.h"
#include "core/PresetFile.h"
#include "effects/portrait/ColorfulPortrait.h"
#include "effects/portrait/OilRealism.h"
#include "tools/SxEllipseTool.h"
#include "ui/controls/SxLabelSlider.h"
#include "ui/controls/SxSliderBase.h"

#include <gtest/gtest.h>

#include <cstring>

using testsupport::runUntil;
using apptest::FreshHome;

TEST(LikenistaOnScreen, BothStylesRenderWithTheDetailTool)
{
    if (! testsupport::hasDisplay())
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    FreshHome home("likenista-on-screen");
    auto* component = new SingleAppComponent();
    juce::DocumentWindow window("Varn Pack", juce::Colours::black, 0);
    apptest::showInWindow(window, component, 1280, 800);
    // Portrait renders run on the software GL renderer, slowly on a loaded machine.
    const auto rendered = [] {
        // Makes up to eight waits in a row and stops at the first that sees no render in progress,
        // so a fast machine loses no time.
        for (int i = 0; i < 8; ++i)
            if (runUntil([] { return GenericAppComponent::getInstance()->getCurrentPreviewRender() == nullptr; }))
                return true;
        return false;
    };

    component->openImageFile(testsupport::testDataFolder().getChildFile("astronaut.png"), false);
    ASSERT_TRUE(rendered());
    // Calls the timer's work directly instead of waiting for timer 1000 to fire.
    component->timerCallback(1000);
    component->enableControls();

    component->selectCategoryByName("Likenista", 0, true);
    ASSERT_TRUE(rendered());
    // Effect 0 of the category must be OilRealism. The cast gives null for any other class, and
    // the next line then ends the test.
    auto* style = dynamic_cast<OilRealism*>(component->getLayerManager()->getFirstEffectLayer());
    ASSERT_NE(style, nullptr);
    ASSERT_NE(style->ellipseTool.getComponent(), nullptr);
    EXPECT_TRUE(style->ellipseTool->isShowing());
    EXPECT_EQ(component->currentTool, style->ellipseTool.getComponent());
    ASSERT_NE(component->previewImage.get(), nullptr);
    // Keeps an image of the first render for the memcmp below, when previewImage shows a later
    // one.
    SxRef<SxImageRgbaBytes> first(new SxImageRgbaBytes(*component->previewImage));

    // A detail ellipse added through the panel button, then a control.
    style->controlChanged(apptest::findNamed(*component, "addEllipseTool"));
    EXPECT_FALSE(OilRealism::detailEllipses().empty());
    auto* size = dynamic_cast<SxLabelSlider*>(apptest::findNamed(*component, "brushSizeSlider"));
    ASSERT_NE(size, nullptr);
    // Picks the far side of the range so that the slider surely moves by 0.4 or more: a size of
    // 0.7 goes to 0.1, one of 0.3 goes to 0.9.
    const double target = style->mBrushSize > 0.5f ? 0.1 : 0.9;
    size->slider->setValue(target, juce::sendNotificationSync);
    ASSERT_TRUE(rendered());
    // The first image dates from before the ellipse, so the difference covers both changes
    // together.
    EXPECT_NE(std::memcmp(first->data, component->previewImage->data, first->byteCount()), 0);
    ASSERT_TRUE(testsupport::grabScreen("likenista-portrait").isValid());

    component->savePreset("Mine", false);
    const auto preset = home.dataFolder().getChildFile("EffectPresets").getChildFile("Likenista").getChildFile("Mine.pre");
    ASSERT_TRUE(preset.existsAsFile());
    // Reads the preset back from disk, which shows that the slider's value reached the style and
    // then the file.
    EXPECT_FLOAT_EQ(PresetFile::readFile(preset).settings.getFloatValue("mBrushSize"), (float) target);

    component->selectEffect(1, true);
    ASSERT_TRUE(rendered());
    // The layer is asked for again because effect 1 is of another class than the style used so
    // far.
    auto* colourful = dynamic_cast<ColorfulPortrait*>(component->getLayerManager()->getFirstEffectLayer());
    ASSERT_NE(colourful, nullptr);
    EXPECT_EQ(colourful->colorList.size(), 6u);
    ASSERT_NE(apptest::findNamed(*component, "colorPickersComponent"), nullptr);
    EXPECT_TRUE(apptest::findNamed(*component, "randomButton")->isShowing());
    ASSERT_TRUE(testsupport::grabScreen("likenista-bright-colorful").isValid());

    // Takes the component out while the window and the temporary home still exist; both go when
    // the test returns.
    window.clearContentComponent();
}
