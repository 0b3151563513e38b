/*
 * Opens a preferences panel inside a main component and checks its defaults, its layout and what
 * each control stores. The fixture supplies the settings and a recording set of main services, so
 * a test can see both the saved value and the call the panel made. Saved values are read back
 * through reloadSettings, and a second panel is opened to show that the choice is picked up again.
 * Most clicks call buttonClicked directly and take effect at once; only the colour change needs
 * the message queue.
 */
#include "ui/PackedColour.h"
#include "ui/controls/SxCheckbox.h"
#include "ui/controls/SxColorPicker.h"
#include "ui/controls/SxColorSelector.h"
#include "ui/controls/SxLabelColorPicker.h"
#include "ui/controls/SxPreferenceComponent.h"

#include "AppDataTestServices.h"
#include "PopupTestServices.h"
#include "UiTestHelpers.h"
#include "common/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
// Member order matters: services takes the address of main and registers itself on construction,
// so it must come after main and is unregistered before main is destroyed.
struct Fixture
{
    AppDataTestServices app;
    juce::Component main;
    popuptest::MainServices services { &main, nullptr };
    SxPreferenceComponent* panel = nullptr;

    explicit Fixture(const juce::String& name) : app(name) { main.setBounds(0, 0, 1024, 660); }
    // JUCE parents don't own their children, so the panel has to be deleted here. The destructor
    // body runs before the members go, so the panel can still reach the services and settings.
    ~Fixture() { main.deleteAllChildren(); }

    // Can be called again for a fresh panel, but the caller must first delete the old one with
    // main.deleteAllChildren(). Between the two calls, panel points to a deleted object.
    void open()
    {
        panel = new SxPreferenceComponent();
        main.addAndMakeVisible(panel);
        panel->setBounds(287, 0, 450, 235);
    }
};
}

TEST(SxPreferenceComponent, DefaultsWithoutASettingsFile)
{
    Fixture f("prefs-defaults");
    f.open();
    EXPECT_EQ(f.panel->getName(), "");
    EXPECT_TRUE(f.panel->useImageLocationBox->isChecked());
    EXPECT_FALSE(f.panel->useSaveLocationBox->isChecked());
    EXPECT_TRUE(f.panel->showTooltipsBox->isChecked());
    EXPECT_EQ(f.panel->backgroundColour, 0xffffff00u); // transparent white
    EXPECT_EQ(f.panel->useImageLocationBox->getBounds(), juce::Rectangle<int>(25, 55, 180, 15));
    EXPECT_EQ(f.panel->useSaveLocationBox->getBounds(), juce::Rectangle<int>(25, 73, 180, 15));
    EXPECT_EQ(f.panel->showTooltipsBox->getBounds(), juce::Rectangle<int>(25, 100, 180, 15));

    auto* chip = popuptest::findNamed<SxLabelColorPicker>(*f.panel, "backgroundColorChip");
    ASSERT_NE(chip, nullptr);
    EXPECT_EQ(chip->getBounds(), juce::Rectangle<int>(170, 52, 120, 35));
    EXPECT_TRUE(chip->picker->alphaEnabled);
    EXPECT_EQ(packedFromColour(chip->picker->getSwatchColour()), 0xffffff00u);

    auto* rebuild = popuptest::findNamed<juce::ImageButton>(*f.panel, "rebuildButton");
    ASSERT_NE(rebuild, nullptr);
    // Centred in the 450 wide panel: (450 - 193) / 2 gives 128. The done button follows the same
    // rule, with (450 - 92) / 2 = 179.
    EXPECT_EQ(rebuild->getBounds(), juce::Rectangle<int>(128, 163, 193, 31));
    EXPECT_EQ(rebuild->getTooltip(), "Click to rebuild the default presets, will not overwrite custom ones.");
    auto* done = popuptest::findNamed<juce::Button>(*f.panel, "savePreferenceDoneButton");
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(done->getBounds(), juce::Rectangle<int>(179, 202, 92, 23));

    auto image = uitest::snapshot(*f.panel);
    juce::PNGImageFormat png;
    juce::FileOutputStream out(testsupport::makeScratchFolder("preferences").getChildFile("preferences.png"));
    png.writeImageToStream(image, out);
    // The swatch of a clear colour shows the checkerboard (cells 2 pixels wide).
    const auto swatch = chip->picker->getBoundsInParent() + chip->getPosition();
    const auto a = image.getPixelAt(swatch.getX() + 4, swatch.getY() + 4);
    const auto b = image.getPixelAt(swatch.getX() + 6, swatch.getY() + 4);
    EXPECT_EQ(a, juce::Colours::white);
    EXPECT_EQ(b, juce::Colours::black);
    EXPECT_EQ(image.getPixelAt(2, 100), juce::Colour(45, 45, 45));
    EXPECT_EQ(image.getPixelAt(300, 130), juce::Colour(65, 65, 65));
}

TEST(SxPreferenceComponent, LocationChoiceIsARadioPairSavedAtOnce)
{
    Fixture f("prefs-location");
    f.open();
    // A click toggles the box before it reports: clicking the checked one
    // leaves it checked.
    f.panel->useImageLocationBox->buttonClicked(nullptr);
    EXPECT_TRUE(f.panel->useImageLocationBox->isChecked());
    EXPECT_FALSE(f.panel->useSaveLocationBox->isChecked());
    // The fallback is the opposite of the expected value, here and in the other reads of a stored
    // flag, so a key that was not written fails the test.
    EXPECT_TRUE(f.app.reloadSettings()->getBoolValue("useImageLocation", false));

    f.panel->useSaveLocationBox->buttonClicked(nullptr);
    EXPECT_FALSE(f.panel->useImageLocationBox->isChecked());
    EXPECT_TRUE(f.panel->useSaveLocationBox->isChecked());
    EXPECT_FALSE(f.app.reloadSettings()->getBoolValue("useImageLocation", true));
    // Two entries, because the first click was passed on too although it left the choice as it
    // was.
    ASSERT_EQ(f.services.useImageLocationFlags.size(), 2);
    EXPECT_TRUE(f.services.useImageLocationFlags[0]);
    EXPECT_FALSE(f.services.useImageLocationFlags[1]);

    // A new panel reads the stored choice.
    f.main.deleteAllChildren();
    f.open();
    EXPECT_TRUE(f.panel->useSaveLocationBox->isChecked());
    EXPECT_FALSE(f.panel->useImageLocationBox->isChecked());
}

TEST(SxPreferenceComponent, TooltipsButtonsAndColourKeys)
{
    Fixture f("prefs-colour");
    f.open();
    // Tooltips start switched on, so the first click turns them off and the second turns them on
    // again. The count of one application at the end also shows that opening the panel applies
    // nothing.
    f.panel->showTooltipsBox->buttonClicked(nullptr);
    EXPECT_FALSE(f.app.reloadSettings()->getBoolValue("showToolTips", true));
    EXPECT_EQ(f.services.tooltipsRemoved, 1);
    f.panel->showTooltipsBox->buttonClicked(nullptr);
    EXPECT_TRUE(f.app.reloadSettings()->getBoolValue("showToolTips", false));
    EXPECT_EQ(f.services.tooltipsApplied, 1);

    // A live change in the selector stores and saves the four colour keys.
    auto* chip = popuptest::findNamed<SxLabelColorPicker>(*f.panel, "backgroundColorChip");
    ASSERT_NE(chip, nullptr);
    auto* selector = chip->picker->getSelector();
    // The test connects the picker to the selector itself, so that a colour change travels from
    // selector to picker to panel.
    selector->addChangeListener(chip->picker);
    selector->setCurrentColour(juce::Colour((juce::uint8) 10, (juce::uint8) 20, (juce::uint8) 30, (juce::uint8) 40),
                               juce::sendNotification);
    testsupport::runPendingMessages();
    // The packed order is blue, green, red, alpha from the highest byte: 0x1e = 30, 0x14 = 20,
    // 0x0a = 10, 0x28 = 40. Four different values are used so that swapped channels show up.
    EXPECT_EQ(f.panel->backgroundColour, 0x1e140a28u);
    auto stored = f.app.reloadSettings();
    EXPECT_EQ(stored->getIntValue("backgroundColor.red"), 10);
    EXPECT_EQ(stored->getIntValue("backgroundColor.green"), 20);
    EXPECT_EQ(stored->getIntValue("backgroundColor.blue"), 30);
    EXPECT_EQ(stored->getIntValue("backgroundColor.alpha"), 40);

    auto* done = popuptest::findNamed<juce::Button>(*f.panel, "savePreferenceDoneButton");
    // The panel hands this button on to the main services, while the rebuild button below leads to
    // a call of its own.
    f.panel->buttonClicked(done);
    ASSERT_EQ(f.services.clickedButtons.size(), 1);
    EXPECT_EQ(f.services.clickedButtons[0], done);
    f.panel->buttonClicked(popuptest::findNamed<juce::Button>(*f.panel, "rebuildButton"));
    EXPECT_EQ(f.services.rebuilds, 1);

    // A later panel shows the stored colour.
    f.main.deleteAllChildren();
    f.open();
    EXPECT_EQ(f.panel->backgroundColour, 0x1e140a28u);
}
