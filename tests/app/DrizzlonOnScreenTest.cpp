// The rain product in the running main component on the test display: a
// photograph, the rain styles with their page and brush strip, a control
// change, a vintage preset picked in the vintage rain's list, the image and a
// preset saved. Screenshots go beside the test
// binary, in "screenshots/".

#include "AppTestSupport.h"

#include "app/GenericAppDocument.h"
#include "app/SxSavePanel.h"
#include "core/ImageCodec.h"
#include "core/PresetFile.h"
#include "core/SxPendingWrites.h"
#include "effects/rain/DreamRain.h"
#include "effects/rain/RainScreen.h"
#include "effects/rain/VintageRain.h"
#include "effects/vintage/Vintage.h"
#include "presets/PresetImageList.h"
#include "presets/PresetImageListButton.h"
#include "ui/PackedColour.h"
#include "tools/SxBrushTool.h"
#include "ui/controls/SxColorChipSelectionSlider.h"
#include "ui/controls/SxLabelImageListSlider.h"
#include "ui/controls/SxSliderBase.h"

#include <gtest/gtest.h>

#include <cstring>

using testsupport::runUntil;
using apptest::FreshHome;

// One component and one scratch home serve the whole sequence, so the stages depend on their
// order: each style switch, control change and save starts from the state the stage before it
// left.
TEST(DrizzlonOnScreen, StylesRenderChangeAndSave)
{
    if (! testsupport::hasDisplay())
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    // Declared before the window so that it is destroyed after it. Saved images go straight into
    // its folder and presets below its data folder.
    FreshHome home("drizzlon-on-screen");
    auto* component = new SingleAppComponent();
    juce::DocumentWindow window("Varn Pack", juce::Colours::black, 0);
    apptest::showInWindow(window, component, 1280, 800);
    // A null current render means that none is pending. The preview is read after waiting on this,
    // since changes to the controls reach the pixels later than they reach the layer.
    const auto rendered = [] { return GenericAppComponent::getInstance()->getCurrentPreviewRender() == nullptr; };

    component->openImageFile(testsupport::testDataFolder().getChildFile("coffee.png"), false);
    ASSERT_TRUE(runUntil(rendered));
    component->timerCallback(1000);
    component->enableControls();

    component->selectCategoryByName("Drizzlon", 0, true);
    ASSERT_TRUE(runUntil(rendered));
    // The cast gives null if another style came up, and the assertion then ends the test before
    // the pointer is used.
    auto* style = dynamic_cast<RainScreen*>(component->getLayerManager()->getFirstEffectLayer());
    ASSERT_NE(style, nullptr);
    ASSERT_TRUE(style->brushPanel.exists());
    EXPECT_TRUE(style->brushPanel.brushOnTool->isShowing());
    ASSERT_NE(style->cloudImageListSlider, nullptr);
    EXPECT_TRUE(style->cloudImageListSlider->isShowing());
    ASSERT_NE(component->previewImage.get(), nullptr);
    // Built from the preview as it stands before the slider moves, to be the reference for the
    // byte comparison below.
    SxRef<SxImageRgbaBytes> first(new SxImageRgbaBytes(*component->previewImage));

    // A control: the rain strength slider changes the preview.
    auto* rain = dynamic_cast<SxColorChipSelectionSlider*>(apptest::findNamed(*component, "rainColorChip"));
    ASSERT_NE(rain, nullptr);
    // Picks the end of the range farther from the current strength, so the value really moves
    // whatever the default is: 0.7 goes to 0.0, while 0.3 and exactly 0.5 go to 1.0.
    const double target = style->strength > 0.5f ? 0.0 : 1.0;
    // The synchronous notification runs the listeners before setValue returns, which is why the
    // layer's strength can be checked at once while the pixels still need a wait.
    rain->slider->setValue(target, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ(style->strength, (float) target);
    ASSERT_TRUE(runUntil(rendered));
    EXPECT_NE(std::memcmp(first->data, component->previewImage->data, first->byteCount()), 0);
    ASSERT_TRUE(testsupport::grabScreen("drizzlon-rain-showers").isValid());

    // The image, through the save panel: its width as read back (0: no panel or no file).
    const auto saveImage = [&](const juce::String& name) {
        component->saveOrApplyImage();
        auto* panel = apptest::findChildOfType<SxSavePanel>(*component);
        if (panel == nullptr)
            return 0;
        panel->setDirectory(home.home);
        panel->setNameFieldStringValue(name);
        panel->confirmSave();
        // The file has to be fully written before it is read back below, so pending writes are
        // drained first.
        SxPendingWrites::waitForAll();
        runUntil([&] { return apptest::findChildOfType<SxSavePanel>(*component) == nullptr; });
        std::unique_ptr<SxImageRgbaBytes> image(ImageCodec::readFile(home.home.getChildFile(name), nullptr));
        return image != nullptr ? image->width : 0;
    };
    // Compared with the source image rather than the preview, so a file written at a reduced
    // preview size would fail.
    EXPECT_EQ(saveImage("rain.png"), component->getSourceImage()->width);

    // A preset into the style's folder, holding its settings.
    component->savePreset("Mine", false);
    const auto preset =
        home.dataFolder().getChildFile("EffectPresets").getChildFile("Rain Showers").getChildFile("Mine.pre");
    ASSERT_TRUE(preset.existsAsFile());
    // The stored strength must be the value set through the slider, not the style's default.
    EXPECT_FLOAT_EQ(PresetFile::readFile(preset).settings.getFloatValue("strength"), (float) target);

    // The romantic style, with its own row.
    component->selectEffect(1, true);
    ASSERT_TRUE(runUntil(rendered));
    // The layer is fetched again after the switch, because the first effect layer now has a
    // different type.
    auto* dream = dynamic_cast<DreamRain*>(component->getLayerManager()->getFirstEffectLayer());
    ASSERT_NE(dream, nullptr);
    auto* romantic = apptest::findNamed(*component, "romanticStrengthSlider");
    ASSERT_NE(romantic, nullptr);
    EXPECT_TRUE(romantic->isShowing());
    ASSERT_TRUE(testsupport::grabScreen("drizzlon-romantic-rain").isValid());

    // The vintage style: a vintage preset picked in its list sets the tone,
    // a control changes the preview, image and preset save.
    component->selectEffect(2, true);
    ASSERT_TRUE(runUntil(rendered));
    auto* vintage = dynamic_cast<VintageRain*>(component->getLayerManager()->getFirstEffectLayer());
    ASSERT_NE(vintage, nullptr);
    auto* list = dynamic_cast<PresetImageList*>(vintage->vintagePresetList);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isShowing());
    ASSERT_GE(list->thumbnailButtons.size(), 30);
    // Searched by file name, so the order of the list does not matter. It stays null if the preset
    // is absent, which the assertion below catches.
    PresetImageListButton* pick = nullptr;
    for (auto* button : list->thumbnailButtons)
        if (button->presetFile.getFileName() == "Vintage 13.pre")
            pick = button;
    ASSERT_NE(pick, nullptr);
    SxRef<SxImageRgbaBytes> before(new SxImageRgbaBytes(*component->previewImage));
    list->buttonClicked(pick);
    // The tone and overlay are checked without a wait: the click handler must set them before it
    // returns, and the new preview follows later.
    EXPECT_EQ(vintage->toneColor, packedFromChannels(36, 43, 53, 255));
    EXPECT_EQ(vintage->vintageLayer->overlayName, "grunge-02");
    ASSERT_TRUE(runUntil(rendered));
    EXPECT_NE(std::memcmp(before->data, component->previewImage->data, before->byteCount()), 0);

    auto* tone = dynamic_cast<SxColorChipSelectionSlider*>(apptest::findNamed(*component, "toneStrengthSlider"));
    ASSERT_NE(tone, nullptr);
    // The preset's tone strength must also show on the slider, within 0.005 either way.
    EXPECT_NEAR(tone->slider->getValue(), 0.710084, 0.005);
    // A second reference, taken after the preset was applied. Against the earlier one the
    // comparison would pass because of the preset alone, even if the slider did nothing.
    SxRef<SxImageRgbaBytes> picked(new SxImageRgbaBytes(*component->previewImage));
    tone->slider->setValue(0.2, juce::sendNotificationSync);
    ASSERT_TRUE(runUntil(rendered));
    EXPECT_FLOAT_EQ(vintage->vintageLayer->strength, 0.2f);
    EXPECT_NE(std::memcmp(picked->data, component->previewImage->data, picked->byteCount()), 0);
    ASSERT_TRUE(testsupport::grabScreen("drizzlon-vintage-rain").isValid());

    EXPECT_EQ(saveImage("vintage-rain.png"), component->getSourceImage()->width);

    // The same preset name as before; the style's own folder keeps the two files apart.
    component->savePreset("Mine", false);
    const auto vintagePreset =
        home.dataFolder().getChildFile("EffectPresets").getChildFile("Vintage Rain").getChildFile("Mine.pre");
    ASSERT_TRUE(vintagePreset.existsAsFile());
    const SxPropertySet stored = PresetFile::readFile(vintagePreset).settings;
    EXPECT_FLOAT_EQ(stored.getFloatValue("toneColorStrength"), 0.2f);
    // The vintage preset is stored as a nested property set inside one XML value, so it is
    // unpacked first. A missing name falls back to an empty string and fails the comparison.
    EXPECT_TRUE(SxPropertySet::fromXmlValue(stored, "vintagePreset").getValue("backGroundFileName", {})
                    == "grunge-02");

    window.clearContentComponent();
}
