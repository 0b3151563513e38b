// The soft-glow photo "Adjust" page, its tool strip and what their controls change.

#include "effects/softglow/Sepia_Overlay.h"

#include "tools/SxEllipseTool.h"
#include "ui/BuiltInArtwork.h"
#include "ui/SxComponentOperations.h"
#include "ui/SxLabel.h"
#include "ui/SxMainComponentServices.h"
#include "ui/SxMainTabComponent.h"
#include "ui/SxToolServices.h"
#include "ui/ToolPanelRow.h"
#include "ui/controls/SxBlackAndWhiteButtonSlider.h"
#include "ui/controls/SxColorButton.h"
#include "ui/controls/SxColorChipSelectionSlider.h"
#include "ui/controls/SxColorPicker.h"
#include "ui/controls/SxHueSelectionSlider.h"
#include "ui/controls/SxLabelSlider.h"
#include "ui/controls/SxLabelSliderDualColorPickerRoundSlider.h"
#include "ui/controls/SxOffsetControl.h"
#include "ui/controls/SxSliderBase.h"

// The table entry holds a pointer to a settings member, which is applied to this layer so that the
// slider is tied to the layer's own field. An empty tooltip falls back to the one in the table.
SxSlider* Sepia_Overlay::addTableRow(SxMainTabComponent& page, const stylesettings::Table<SoftGlowSettings>& table,
                                     const char* key, const juce::String& tooltip)
{
    const auto& s = table[key];
    SxSlider* row = stylesettings::makeSliderRow(*this, s.row.name, s.row.label, &(this->*(s.real)),
                                                 tooltip.isNotEmpty() ? tooltip : juce::String(s.row.tooltip));
    page.addControl(row);
    return row;
}

// The row edits two fields at once, a colour through its chip and a value through its slider. It
// is given their addresses, so both have to outlive the row; the callers pass members of this
// layer.
SxSlider* Sepia_Overlay::addChipRow(SxMainTabComponent& page, const juce::String& name, const juce::String& label,
                                    uint32_t& colour, float& value, const juce::String& sliderTooltip,
                                    const juce::String& chipTooltip)
{
    auto* row = new SxColorChipSelectionSlider(name, nullptr, label, &colour, false, false);
    row->setValuePointer(&value);
    row->addLayerListener(this);
    row->controlCallback = this;
    row->slider->setTooltip(sliderTooltip);
    row->colourPicker->setTooltip(chipTooltip);
    page.addControl(row);
    return row;
}

// Returns null when the base layer has made no tab or the first tab is of another type, and
// callers then add no rows at all. On success the page is emptied and ready for rows, which appear
// in the order they are added.
SxMainTabComponent* Sepia_Overlay::beginAdjustPage()
{
    Layer::buildControls();
    auto* page = mainTabs.isEmpty() ? nullptr : dynamic_cast<SxMainTabComponent*>(mainTabs[0]);
    if (page == nullptr)
        return nullptr;
    page->reset(5, 3);
    page->setName("Adjust");
    page->ownerCallback = dynamic_cast<SxMainTabComponentCallback*>(SxMainComponentServices::get().getMainComponent());
    const juce::Image pressed = BuiltInArtwork::getImage("softheartAdjustTabSelected");
    page->setTabImages(BuiltInArtwork::getImage("softheartAdjustTab"), pressed, pressed);
    return page;
}

// The row's name matters: controlChanged looks for this same name with "white" or "black" at the
// end to tell which colour button was pressed. Rename them together.
void Sepia_Overlay::addVignetteRow(SxMainTabComponent& page)
{
    auto* row = new SxBlackAndWhiteButtonSlider("vignetteStrengthSlider", nullptr, "Vignette Strength");
    row->setValuePointer(&vignetteStrength);
    page.addControl(row);
    row->addLayerListener(this);
    row->controlCallback = this;
    row->slider->setTooltip("Frame the image with a white or black vignette. Move right to increase the opacity or "
                            "left to remove it.");
    if (row->whiteButton != nullptr)
        row->whiteButton->setTooltip("Choose white for vignette color");
    if (row->blackButton != nullptr)
        row->blackButton->setTooltip("Choose black for vignette color");
    vignetteSlider = row;
}

// The slider works on hueColor as a fraction of the colour circle, which the render multiplies by
// 360, so 0.25 stands for 90 degrees.
void Sepia_Overlay::addHueRow(SxMainTabComponent& page)
{
    auto* hue = new SxHueSelectionSlider("hueColorSlider", nullptr, "Select Color");
    hue->setValuePointer(&hueColor);
    hue->addLayerListener(this);
    hue->controlCallback = this;
    hue->slider->setTooltip("Use this for selective colorization in the image. To select a color move the slider along "
                            "the color picker and release. If you stopped under red then only the red areas in the "
                            "image will be seen.");
    page.addControl(hue);
}

// The kind's first rows, the vignette row, then the shared rows.
void Sepia_Overlay::buildControls()
{
    auto* page = beginAdjustPage();
    if (page == nullptr)
        return;
    const auto& frame = frameTable(kind);
    const auto& own = ownTable(kind);
    const juce::String strengthTooltip = frame["strength"].row.tooltip;
    // Whichever row carries the strength is kept in strengthSlider, whether it is a plain slider
    // or one with a tone colour chip. Kinds that tone the picture need the chip, because
    // sepiaColor is edited there.
    switch (kind)
    {
        case SoftGlowKind::colorFilter:
            addHueRow(*page);
            addTableRow(*page, own, "hueVariance");
            strengthSlider = addChipRow(*page, "strengthSlider", "Tone", sepiaColor, strength, strengthTooltip,
                                        "Select a tone color");
            addTableRow(*page, own, "softness");
            break;
        case SoftGlowKind::hdrTint:
        case SoftGlowKind::shadowMediumHardlight:
        case SoftGlowKind::shadowMediumSoftLight:
            strengthSlider = addChipRow(*page, "strengthSlider", "Strength", sepiaColor, strength, strengthTooltip,
                                        "Select a tone color");
            break;
        case SoftGlowKind::hardGlow:
            strengthSlider = addTableRow(*page, frame, "strength");
            addTableRow(*page, own, "softness");
            break;
        default:
            strengthSlider = addTableRow(*page, frame, "strength");
            break;
    }
    addVignetteRow(*page);
    // The shared rows go on the same page, so the layout has to wait until they are added.
    buildExtraControls();
    page->layoutControls();
    syncControls();
}

void Sepia_Overlay::addShadowRow(SxMainTabComponent& page)
{
    auto* shadow = new SxLabelSliderDualColorPickerRoundSlider("shadowDirectionSlider", nullptr, "Shadow", &shadowColor,
                                                               &backColor, false);
    shadow->setValuePointer(&shadowStrength);
    shadow->addLayerListener(this);
    shadow->controlCallback = this;
    // The dial is not yet tied to the layer here, so the passing distance of 1 cannot reach
    // shadowOffset. The stored direction and distance are put on it before it receives their
    // addresses.
    if (auto* offset = shadow->offsetControl)
    {
        offset->angleOnly = true;
        offset->setAngleAndDistance(offset->getAngle(), 1.0f);
        offset->repaint();
        offset->setAngleAndDistance(shadowDirection, shadowOffset);
        offset->setAnglePointer(&shadowDirection);
        offset->setDistancePointer(&shadowOffset);
        offset->controlCallback = this;
        offset->setTooltip("Move to change shadow direction");
    }
    // The second picker edits backColor, which fills the whole area behind the shrunken picture,
    // so it needs alpha to allow a transparent background.
    if (shadow->secondColourPicker != nullptr)
        shadow->secondColourPicker->setAlphaEnabled(true);
    shadow->slider->setTooltip("Add a shadow to the image or photo border. Move right to increase shadow opacity. Note: "
                               "A white background accommodates the shadow and will be seen on the saved output. For "
                               "a transparent background 'save' as .png");
    if (shadow->colourPicker != nullptr)
        shadow->colourPicker->setTooltip("Change shadow color");
    page.addControl(shadow);
    shadowControl = shadow;
}

// Finds the page again for itself, as it takes no argument, and leaves layout and syncing to its
// caller.
void Sepia_Overlay::buildExtraControls()
{
    auto* page = mainTabs.isEmpty() ? nullptr : dynamic_cast<SxMainTabComponent*>(mainTabs[0]);
    if (page == nullptr)
        return;
    const auto& frame = frameTable(kind);
    // The render asks the same question before it applies saturation, so the slider is present
    // just where it has an effect.
    if (hasSaturationControl())
        addTableRow(*page, frame, "saturation");
    addChipRow(*page, "borderWidthStrengthSlider", "Photo Border", borderColor, borderStrength,
               "Add a border around the image. Move right to increase the border width.", "Change the border color");
    addShadowRow(*page);
    addTableRow(*page, frame, "focusStrength");
}

// Every control on the page and the strip ends up here and is told apart by its component name. A
// null control matches no name and simply publishes the settings and refreshes the controls.
void Sepia_Overlay::controlChanged(juce::Component* control)
{
    const juce::String name = control != nullptr ? control->getName() : juce::String();
    // The brush panel deals with this button completely, so no settings are published for it.
    if (name == "brushRestoreButton")
    {
        brushPanel.handleControl(control);
        return;
    }
    // The brush sliders are handled by the panel but still go through the shared update below.
    if (name == "brushSizeSlider" || name == "brushOpacitySlider")
        brushPanel.handleControl(control);
    else if (name == "vignetteStrengthSliderwhite" || name == "vignetteStrengthSliderblack")
    {
        paperColor = name.endsWith("white") ? white : black;
        notifyOwnerComponent();
    }
    // Publishing comes before the owner is told, because the render works from a settings snapshot
    // and not from the fields the controls write to.
    publishSettings();
    notifyOwnerComponent();
    parametersChanged(nullptr);
    syncControls();
}

void Sepia_Overlay::toolControlChanged(juce::Component* control)
{
    controlChanged(control);
}

// The brush panel builds the strip and calls the function given here to add the spotlight caption
// and tool. That function also keeps the tool in ellipseTool, which the code after the build
// relies on.
juce::Component* Sepia_Overlay::buildToolPanel()
{
    juce::Component* strip = brushPanel.build(*this, *this, [this](juce::Component& panel) -> SxTool* {
        auto* label = new SxLabel("Spotlight", "Soft Focus:");
        label->setFont(juce::Font(12.0f, juce::Font::plain));
        label->setColour(juce::Label::textColourId, juce::Colour(250, 250, 250));
        label->setJustificationType(juce::Justification::centredLeft);
        label->setMinimumHorizontalScale(1.0f);
        // The caption runs from 485 to 557 and the tool starts at 535, so the caption lets clicks
        // through where the two overlap.
        label->setInterceptsMouseClicks(false, false);
        panel.addAndMakeVisible(label);
        label->setSize(72, 23);
        label->setTopLeftPosition(485, 2);

        auto* tool = new SxEllipseTool("ellipseTool", BuiltInArtwork::getImage("softheartEllipseToolNormal"),
                                       BuiltInArtwork::getImage("softheartEllipseToolOver"),
                                       BuiltInArtwork::getImage("softheartEllipseToolActive"));
        panel.addAndMakeVisible(tool);
        tool->setBounds(535, 0, 60, 27);
        tool->callback = this;
        tool->setTooltip("Show or hide the ellipse tool placed on the image. Adjust where on the image you want the "
                         "soft focus applied by moving, rotating and sizing the tool.");
        ellipseTool = tool;
        // Has to follow the placing of both the caption and the tool, since it works from their
        // positions.
        fitCaptionsBeforeControls(panel);
        return tool;
    });
    // Brings back the tool that was in use when the strip was last released. The ellipse tool gets
    // its turn only if neither brush was active, so that one tool at most is restored.
    auto& state = brushPanel.state;
    if (! state.brushOnWasActive && ! state.brushOffWasActive && SoftGlowSpotlights::family().ellipseToolWasActive
        && ellipseTool != nullptr)
        SxToolServices::get().setActiveTool(ellipseTool.getComponent());
    return strip;
}

// The order matters: which tool is active has to be noted while the tools still exist, and only
// then are they destroyed and the panel forgotten. The row pointers are cleared last so that
// nothing reaches a released control.
void Sepia_Overlay::releaseControls()
{
    Layer::releaseControls();
    const bool stripExists = brushPanel.exists();
    brushPanel.rememberCurrentTool();
    // Kept in the object shared by the whole family, not in this layer, so the choice carries over
    // to the next strip that is built.
    SoftGlowSpotlights::family().ellipseToolWasActive = stripExists && ellipseTool != nullptr && ellipseTool->isActive();
    brushPanel.destroyTools();
    destroyEllipseTool();
    brushPanel.forget();
    strengthSlider = nullptr;
    vignetteSlider = nullptr;
    shadowControl = nullptr;
}

// The strip owns the tool until the tool is taken out of it here.
void Sepia_Overlay::destroyEllipseTool()
{
    // From here the local pointer owns the tool and deletes it on return. A tool that is already
    // gone gives null, which makes a second call harmless.
    std::unique_ptr<SxEllipseTool> tool(ellipseTool.getComponent());
    ellipseTool = nullptr;
    if (tool == nullptr)
        return;
    auto& tools = SxToolServices::get();
    // The tool services must let go of the tool before it is deleted, or they would keep a
    // dangling pointer.
    tools.setActiveTool(nullptr);
    tools.forgetTool(tool.get());
    if (auto* strip = tool->getParentComponent())
        strip->removeChildComponent(tool.get());
}

bool Sepia_Overlay::handleKeyPress(const juce::KeyPress& key)
{
    return brushPanel.handleKey(key, *this);
}
