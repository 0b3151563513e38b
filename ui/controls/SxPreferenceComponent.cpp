/*
 * Fills the preferences panel from the stored settings in the constructor, then turns each user
 * action into a settings write or a call to the main component services. Checkboxes and the colour
 * row report to controlChanged, which stores the new value, applies it where needed, and ends by
 * saving and repainting. The two buttons report to buttonClicked, which only passes the request
 * on. The two location boxes act as a radio pair over one stored flag.
 */
#include "ui/controls/SxPreferenceComponent.h"

#include "core/SxAppServices.h"
#include "ui/BuiltInArtwork.h"
#include "ui/ButtonCaption.h"
#include "ui/PackedColour.h"
#include "ui/SxColorComponent.h"
#include "ui/SxMainComponentServices.h"
#include "ui/controls/SliderParts.h"
#include "ui/controls/SxCheckbox.h"
#include "ui/controls/SxColorPicker.h"
#include "ui/controls/SxLabelColorPicker.h"
#include "ui/controls/SxThreeImageButton.h"
#include "ui/lists/AlertParts.h"

namespace
{
// The colour is packed with red in the highest byte and alpha in the lowest, so 0x2d2d2dff is an
// opaque grey of 45, 45, 45. The parent's deleteAllChildren frees the fill.
SxColorComponent* addFill(juce::Component& parent, juce::uint32 packed, const juce::String& bounds)
{
    auto* fill = new SxColorComponent();
    fill->setFillColour(packed);
    sxAddAndMakeVisible(parent, fill);
    sxSetBounds(*fill, bounds);
    return fill;
}

void saveAndRepaint()
{
    SxAppServices::get().getSettings().save();
    // There may be no main component; the settings are saved by then either way.
    if (auto* main = SxMainComponentServices::get().getMainComponent())
        main->repaint();
}
}

SxPreferenceComponent::SxPreferenceComponent() : SxComponent()
{
    auto& settings = SxAppServices::get().getSettings();

    addFill(*this, 0x2d2d2dffu, "0, 0, left + parent.width, top + parent.height");
    // Lies over the first fill and leaves it visible as a border of 4 pixels at the left, right
    // and bottom, with none at the top.
    addFill(*this, 0x414141ffu, "4, 0, left + parent.width - 8, top + parent.height - 4");

    auto* saveInfo = sliderparts::addCaption(*this, "SxPreferenceComponentLabel", "Save Info:");
    sxSetBounds(*saveInfo, "5, 30, left + 190, top + 23");

    useImageLocationBox = new SxCheckbox("useImageLocationCheckbox", "Use Image Location", this);
    addAndMakeVisible(useImageLocationBox);
    useImageLocationBox->setBounds(25, 55, 180, 15);
    useSaveLocationBox = new SxCheckbox("useSaveLocationCheckbox", "Last Saved Location", this);
    addAndMakeVisible(useSaveLocationBox);
    useSaveLocationBox->setBounds(25, 73, 180, 15);
    // One flag drives both boxes, so exactly one starts checked; with nothing stored it is the
    // image location.
    const bool useImageLocation = settings.getBoolValue("useImageLocation", true);
    useImageLocationBox->setChecked(useImageLocation);
    useSaveLocationBox->setChecked(! useImageLocation);

    showTooltipsBox = new SxCheckbox("showTooltips", "Show Tooltips", this);
    addAndMakeVisible(showTooltipsBox);
    showTooltipsBox->setBounds(25, 100, 180, 15);
    showTooltipsBox->setChecked(settings.getBoolValue("showToolTips", true));

    // Must be loaded before the colour row is made and refreshed, since the row works on this
    // member through its address. With nothing stored the channels give white with alpha 0, which
    // is fully transparent.
    backgroundColour = packedFromChannels(settings.getIntValue("backgroundColor.red", 255),
                                          settings.getIntValue("backgroundColor.green", 255),
                                          settings.getIntValue("backgroundColor.blue", 255),
                                          settings.getIntValue("backgroundColor.alpha", 0));

    auto* chip = new SxLabelColorPicker("backgroundColorChip", "Background Color", &backgroundColour, false, false);
    addAndMakeVisible(chip);
    chip->picker->setAlphaEnabled(true);
    // Without a positioner the fixed bounds on the next line are the ones that stay.
    sxSetPositioner(*chip, nullptr);
    chip->setBounds(170, 52, 120, 35);
    chip->listener = this;
    chip->updateFromModel();

    const juce::Image rebuildNormal = BuiltInArtwork::getImage("wideButtonBlue");
    const juce::Image rebuildPressed = BuiltInArtwork::getImage("wideButtonBluePressed");
    // The button is shown at half the pixel size of its artwork, rounded down: an image of 301 by
    // 51 would give 150 by 25.
    const int halfWidth = rebuildNormal.getWidth() / 2;
    const int halfHeight = rebuildNormal.getHeight() / 2;
    auto* rebuild = alertparts::makeFaceButton("rebuildButton", rebuildNormal, rebuildPressed);
    addAndMakeVisible(rebuild);
    sxSetBounds(*rebuild, "(parent.width / 2) - (width / 2), parent.height - 72, left + " + juce::String(halfWidth)
                              + ", top + " + juce::String(halfHeight));
    rebuild->setTooltip("Click to rebuild the default presets, will not overwrite custom ones.");
    rebuild->addListener(this);
    rebuildCaption = addButtonCaption(*rebuild, "rebuildLabel", "Rebuild Default Presets", 0.45f);

    auto* done = new SxThreeImageButton("savePreferenceDoneButton", "Done", false);
    addAndMakeVisible(done);
    sxSetBounds(*done, "(parent.width / 2) - (width / 2), parent.height - 33, left + 92, top + 23");
    done->addListener(this);
}

SxPreferenceComponent::~SxPreferenceComponent()
{
    delete rebuildCaption; // the framework button leaves its children alone
    deleteAllChildren();
}

// A null component returns before anything is saved; any other one, even if no branch matches it,
// ends in a save and a repaint. Some senders are told apart by name, so those names must match the
// ones given in the constructor.
void SxPreferenceComponent::controlChanged(juce::Component* component)
{
    if (component == nullptr)
        return;
    auto& settings = SxAppServices::get().getSettings();
    auto& main = SxMainComponentServices::get();

    if (component->getName() == "showTooltips")
    {
        settings.setValue("showToolTips", showTooltipsBox->isChecked());
        // The stored value is read back, so the tooltip window follows what the settings now hold.
        if (settings.getBoolValue("showToolTips", true))
            main.applyTooltipSetting();
        else
            main.removeTooltipWindow();
    }
    else if (component == useImageLocationBox || component == useSaveLocationBox)
    {
        // The choice comes from which box was clicked, not from its checked state. Clicking the
        // box that is already on therefore sets it again, and the pair can never end up both off.
        const bool useImageLocation = component == useImageLocationBox;
        useImageLocationBox->setChecked(useImageLocation);
        useSaveLocationBox->setChecked(! useImageLocation);
        main.setUseImageLocation(useImageLocation);
        settings.setValue("useImageLocation", useImageLocation);
    }
    else if (component->getName() == "backgroundColorChip")
    {
        // The colour row has already written the new colour into backgroundColour, so only the
        // four channels have to be split out and stored.
        settings.setValue("backgroundColor.red", packedRed(backgroundColour));
        settings.setValue("backgroundColor.blue", packedBlue(backgroundColour));
        settings.setValue("backgroundColor.green", packedGreen(backgroundColour));
        settings.setValue("backgroundColor.alpha", packedAlpha(backgroundColour));
    }
    saveAndRepaint();
}

// Done is handed on with the button itself, and the rebuild as a plain call. Neither passes
// through saveAndRepaint, because controlChanged has already saved each setting as it changed.
void SxPreferenceComponent::buttonClicked(juce::Button* button)
{
    if (button == nullptr)
        return;
    if (button->getName() == "savePreferenceDoneButton")
        SxMainComponentServices::get().buttonClicked(button);
    else if (button->getName() == "rebuildButton")
        SxMainComponentServices::get().rebuildDefaultPresets();
}
