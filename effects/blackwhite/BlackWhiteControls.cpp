/*
 * Builds the adjust page and the spotlight tool panel of the black-and-white layer and keeps both
 * in step with its settings. Slider rows point straight at the layer's setting fields, and their
 * changes arrive in controlChanged, which rebalances the colour mix, publishes the settings and
 * then reports the change. Grain pictures take a separate path through imageListItemChosen.
 * syncControls carries state back to the widgets; both builders and controlChanged call it, so it
 * has to cope with a page or panel that is absent. releaseControls clears the stored pointers and
 * remembers, for the whole family, whether the spotlight tool was on.
 */
#include "effects/blackwhite/BlackWhite.h"

#include "core/ResourceArchive.h"
#include "effects/blackwhite/BlackWhiteOperations.h"
#include "tools/SxEllipseTool.h"
#include "ui/BuiltInArtwork.h"
#include "ui/ColorComponent.h"
#include "ui/SxLabel.h"
#include "ui/SxMainComponentServices.h"
#include "ui/SxMainTabComponent.h"
#include "ui/SxToolServices.h"
#include "ui/ToolPanelRow.h"
#include "ui/controls/SxColorChipSelectionSlider.h"
#include "ui/controls/SxImageButton.h"
#include "ui/controls/SxLabelImageListSlider.h"
#include "ui/controls/SxLabelSlider.h"
#include "ui/controls/SxNegativeToOneLabelSlider.h"
#include "ui/controls/SxRGBSlider.h"
#include "ui/controls/SxSliderBase.h"
#include "ui/lists/GenericImageList.h"

namespace
{
// Binds a slider row, reports its moves to the layer, gives its slider the
// tooltip and adds it to the page.
template <typename Row>
Row* addRow(SxMainTabComponent& page, Layer& layer, Row* row, float* value, const juce::String& tooltip)
{
    row->setValuePointer(value);
    row->addLayerListener(&layer);
    row->slider->setTooltip(tooltip);
    page.addControl(row);
    return row;
}

juce::Image artwork(const char* name)
{
    return BuiltInArtwork::getImage(name);
}

// A caption of the tool panel.
void addPanelLabel(juce::Component& panel, const juce::String& name, const juce::String& text, int x, int width)
{
    auto* label = new SxLabel(name, text);
    label->setFont(juce::Font(12.0f));
    label->setColour(juce::Label::textColourId, juce::Colour(250, 250, 250));
    label->setBorderSize(juce::BorderSize<int>(1, 0, 1, 0));
    label->setBounds(x, 2, width, 23);
    panel.addAndMakeVisible(label);
}

// An image button of the tool panel drawn from three pictures.
SxImageButton* addPanelButton(juce::Component& panel, Layer& layer, const juce::String& name, const char* images,
                              int x, const juce::String& tooltip)
{
    auto* button = new SxImageButton(name);
    const juce::String prefix(images);
    const juce::Colour clear = juce::Colours::transparentBlack;
    // The picture names come from one prefix: "stormtoneAddSpotlight" loads
    // "stormtoneAddSpotlightNormal", "...Over" and "...Down". The joined strings are temporaries
    // that last until this call ends, so their raw UTF-8 pointers stay valid while the artwork is
    // looked up.
    button->setImages(false, true, true, artwork((prefix + "Normal").toRawUTF8()), 1.0f, clear,
                      artwork((prefix + "Over").toRawUTF8()), 1.0f, clear, artwork((prefix + "Down").toRawUTF8()),
                      1.0f, clear);
    button->setBounds(x, 0, 50, 27);
    button->setTooltip(tooltip);
    button->addListener(&layer);
    panel.addAndMakeVisible(button);
    return button;
}
}

void BlackWhite::buildControls()
{
    buildAdjustPage();
}

void BlackWhite::buildAdjustPage()
{
    Layer::buildControls();
    auto* page = dynamic_cast<SxMainTabComponent*>(mainTabs[0]);
    page->reset(5, 3);
    page->setName("Adjust");
    page->ownerCallback = dynamic_cast<SxMainTabComponentCallback*>(SxMainComponentServices::get().getMainComponent());
    page->setTabImages(artwork("stormtoneTabNormal"), artwork("stormtoneTabSelected"), artwork("stormtoneTabSelected"));

    rgbSlider = new SxRGBSlider("redGreenBlueSlider", nullptr, "RGB", true);
    // The second pointer is blue and the third green, unlike the order in the caption. The
    // sub-names tested in controlChanged must keep matching the fields bound here.
    rgbSlider->setValuePointer(&redColorOutsideStrength);
    rgbSlider->setThirdValuePointer(&greenColorOutsideStrength);
    rgbSlider->setSecondValuePointer(&blueColorOutsideStrength);
    rgbSlider->addLayerListener(this);
    page->addControl(rgbSlider);

    const auto& table = settingsTable(kind);
    // Makes a row from the settings table of this kind, looked up by key, and hands it the
    // BlackWhiteSettings part of the layer as the place where the value lives.
    const auto addTableRow = [this, page, &table](const char* key) {
        page->addControl(stylesettings::sliderRow(*this, table, key, static_cast<BlackWhiteSettings&>(*this)));
    };
    addTableRow("saturationOutsideStrength");

    // This row edits two settings: the colour chip gets toneColor through the constructor, while
    // addRow binds the slider itself to toneColorStrength.
    auto* tone = new SxColorChipSelectionSlider("toneStrengthSlider", nullptr, "Tone", &toneColor, false, false);
    tone->controlCallback = this;
    tone->colourPicker->setTooltip("Select a tone color");
    addRow(*page, *this, tone, &toneColorStrength,
           "Create a mood or add depth using the tone slider. Select a color then move slider right to tone the "
           "image.");

    // The Stormtone kind keeps, draws and saves the value but never renders it.
    if (kind != BlackWhiteKind::stormtone)
        brightnessSlider = addRow(*page, *this,
                                  new SxNegativeToOneLabelSlider("brightnessSlider", nullptr, "Darken", "Brighten"),
                                  &brightnessStrength, "Enhances the lighter tones in the image.");

    addTableRow("contrastOutsideStrength");

    blurSlider = addRow(*page, *this, new SxNegativeToOneLabelSlider("blurOutsideSlider", nullptr, "Soften", "Sharpen"),
                        &blurOutsideStrength,
                        "Move slider left to for a dreamy feel or right to bring out details in the image.");

    addTableRow("brightnessOutsideStrength");

    grainList = new SxLabelImageListSlider("grainImageListSlider", page, "Grain Strength", grainThumbnailGroup, "Grain",
                                           false, false, "0, 0, left + parent.width, top + parent.height", true, true,
                                           false);
    // A picked grain picture is reported to imageListItemChosen, whereas the strength slider of
    // the same row reports through the layer listener that addRow registers.
    grainList->imageList->listener = this;
    if (auto* button = grainList->imageList->getToggleButton())
        button->setTooltip("Choose a darkroom-style grain");
    addRow(*page, *this, grainList, &grainStrength,
           "Add interest to the image by choosing a darkroom-style grain. Move slider right to increase  grain "
           "opacity.");

    // Layout waits until the last row has been added. The sync comes after grainList is set,
    // because that is what lets it select the current grain in the list.
    page->layoutControls();
    syncControls();
}

// Places caption and control pairs from left to right; the last button ends at 304 + 50 = 354,
// inside the panel's 370. The captions are first given more room than there is: "Spotlight:" spans
// 0 to 62 but the tool starts at 43. fitCaptionsBeforeControls therefore runs last, when the
// controls have their final bounds.
juce::Component* BlackWhite::buildToolPanel()
{
    auto* panel = new ColorComponent();
    panel->setSize(370, 28);

    addPanelLabel(*panel, "Spotlight", "Spotlight:", 0, 62);
    auto* tool = new SxEllipseTool("ellipseTool", artwork("stormtoneSpotlightToolNormal"),
                                   artwork("stormtoneSpotlightToolOver"), artwork("stormtoneSpotlightToolDown"));
    tool->setBounds(43, 0, 60, 27);
    tool->callback = this;
    tool->setTooltip("Show or hide the spotlight(s) placed on the image.");
    panel->addAndMakeVisible(tool);
    spotlightTool = tool;

    addPanelLabel(*panel, "Add Spotlight", "Add Spotlight:", 98, 90);
    addSpotlightButton = addPanelButton(*panel, *this, "addEllipseTool", "stormtoneAddSpotlight", 170,
                                        "Add a spotlight to the image - use multiple ones for a creative look. Resize "
                                        "the spotlight using anchor points on ellipses place on top of the image.");

    addPanelLabel(*panel, "Delete Spotlight", "Delete Spotlight:", 221, 99);
    deleteSpotlightButton = addPanelButton(*panel, *this, "removeEllipseTool", "stormtoneDeleteSpotlight", 304,
                                           "Delete spotlight(s) placed on the image.");

    // Restores the on or off state that releaseControls saved for the family. The flag starts as
    // true, so the tool is active the first time a panel is built.
    SxToolServices::get().setActiveTool(BlackWhiteSpotlights::family().toolWasActive ? tool : nullptr);
    // Has to follow the creation of the tool and both buttons, since syncControls leaves the
    // buttons alone until all three exist.
    syncControls();
    fitCaptionsBeforeControls(*panel);
    return panel;
}

// Decides by the control's name. The spotlight and reset buttons return early, without publishing
// settings here; any other name, including the empty one used for a null control, falls through to
// the common ending.
void BlackWhite::controlChanged(juce::Component* control)
{
    const juce::String name = control != nullptr ? control->getName() : juce::String();
    if (name == "addEllipseTool" && spotlightTool != nullptr)
    {
        // The limit is tested here as well as in syncControls, so a click at the maximum adds
        // nothing.
        if ((int) getSpotlights()->size() < spotlightTool->maxEllipses)
        {
            // Clears the selection before the new spotlight goes in, so the older ones are not
            // left selected for a later delete, which removes the selected ones.
            deselectSpotlights();
            spotlightTool->addEllipse(makeDefaultSpotlight());
            syncControls();
        }
        return;
    }
    if (name == "removeEllipseTool" && spotlightTool != nullptr)
    {
        spotlightTool->deleteSelectedEllipses(true);
        syncControls();
        return;
    }
    if (name == "resetButton")
    {
        resetShapes();
        return;
    }
    // Moving one weight makes the other two share what is left, so the mix stays at a total of
    // about 1. With red moved to 0.5, green 0.3 and blue 0.1 become 0.375 and 0.125.
    if (name == "redGreenBlueSlider")
        shareRestOfMix(redColorOutsideStrength, greenColorOutsideStrength, blueColorOutsideStrength);
    else if (name == "redGreenBlueSliderBlue")
        shareRestOfMix(blueColorOutsideStrength, redColorOutsideStrength, greenColorOutsideStrength);
    else if (name == "redGreenBlueSliderGreen")
        shareRestOfMix(greenColorOutsideStrength, redColorOutsideStrength, blueColorOutsideStrength);
    // Runs after the mix has been rebalanced and before anyone is notified, so that listeners find
    // a complete set of values. The sync then moves the two sliders that the user did not touch.
    publishSettings();
    syncControls();
    notifyOwnerComponent();
    parametersChanged(nullptr);
}

void BlackWhite::syncControls()
{
    Layer::syncControls();
    if (grainList != nullptr)
        grainList->selectImageByName(currentGrainName());
    // The page and the panel are built separately, so either group of pointers can be null. With
    // no spotlights the delete button is disabled; at maxEllipses the add button is.
    if (spotlightTool != nullptr && addSpotlightButton != nullptr && deleteSpotlightButton != nullptr)
    {
        const int count = (int) getSpotlights()->size();
        addSpotlightButton->setEnabled(count < spotlightTool->maxEllipses);
        deleteSpotlightButton->setEnabled(count > 0);
    }
}

void BlackWhite::imageListItemChosen(GenericImageList* list, int index)
{
    if (list == nullptr || grainList == nullptr || list != grainList->imageList)
        return;
    // The index comes from the thumbnail list but is applied to the names in grainGroup, so both
    // groups must list their entries in the same order. An index outside the names, such as -1,
    // drops the grain.
    const juce::StringArray names = resourceEntryNames(grainGroup, false);
    if (index >= 0 && index < names.size())
        chooseGrain(names[index]);
    else
        releaseGrainImage();
    notifyOwnerComponent();
    parametersChanged(nullptr);
}

void BlackWhite::releaseControls()
{
    Layer::releaseControls();
    // Must be read before deleteSpotlightTool, which switches the tool off and clears the pointer.
    // Without a tool the flag becomes false.
    BlackWhiteSpotlights::family().toolWasActive = spotlightTool != nullptr && spotlightTool->isActive();
    grainList = nullptr;
    rgbSlider = nullptr;
    brightnessSlider = nullptr;
    blurSlider = nullptr;
    deleteSpotlightTool();
    addSpotlightButton = nullptr;
    deleteSpotlightButton = nullptr;
}

// The panel owns the tool until the tool is taken out of it here.
void BlackWhite::deleteSpotlightTool()
{
    // Takes ownership, so the tool is destroyed when this function returns. By then it is no
    // longer the active tool, the tool services have forgotten it and its parent has let it go.
    std::unique_ptr<SxEllipseTool> tool(spotlightTool.getComponent());
    spotlightTool = nullptr;
    if (tool == nullptr)
        return;
    auto& tools = SxToolServices::get();
    tools.setActiveTool(nullptr);
    tools.forgetTool(tool.get());
    if (auto* panel = tool->getParentComponent())
        panel->removeChildComponent(tool.get());
}
