// The "Adjust" page and the brush tool panel of the cartoon family, and what
// their controls and the bracket keys change.

#include "effects/cartoon/Vectorize.h"

#include "layers/LayerAppServices.h"
#include "tools/SxBrushTool.h"
#include "ui/BuiltInArtwork.h"
#include "ui/ColorComponent.h"
#include "ui/SxLabel.h"
#include "ui/SxMainComponentServices.h"
#include "ui/SxMainTabComponent.h"
#include "ui/SxToolServices.h"
#include "ui/controls/SxColorChipSelectionSlider.h"
#include "ui/controls/SxImageButton.h"
#include "ui/controls/SxLabelSlider.h"
#include "ui/controls/SxSliderBase.h"
#include "ui/lists/SegmentController.h"
#include "ui/lists/SxLabelSegmentController.h"

#include <cstring>
#include <memory>

namespace
{
constexpr int kRowWidth = 230;
// The size slider's range and the clamp in steppedBrushSize share these two limits, so a bracket
// key cannot give a size the slider is unable to show.
constexpr float kBrushSizeMinimum = 5.0f;
constexpr float kBrushSizeMaximum = 160.0f;

juce::Image artwork(const juce::String& name)
{
    return BuiltInArtwork::getImage(name);
}

struct Segment
{
    const char* title;
    const char* tooltip;
};

// The row is given the address of value, so the setting must outlive the row. The page receives
// the raw row through addControl, and the caller gets the same pointer back.
SxLabelSegmentController* addSegments(SxMainTabComponent& page, SxControlChangedCallback& callback, const char* name,
                                      const char* title, int& value, std::initializer_list<Segment> segments)
{
    auto* row = new SxLabelSegmentController(name, title, &value, 0, false);
    row->callback = &callback;
    sxSetSize(*row, kRowWidth, 53);
    for (const auto& segment : segments)
        row->addSegments(segment.title, 1);
    row->buildSegments();
    // Tooltips need a second pass because the buttons are asked for after buildSegments. The index
    // advances even when a button is missing, which keeps the following tooltips beside their own
    // titles.
    int index = 0;
    for (const auto& segment : segments)
        if (auto* button = row->getSegmentController()->getSegmentButton(index++))
            button->setTooltip(segment.tooltip);
    page.addControl(row);
    return row;
}

void addPanelLabel(juce::Component& panel, const juce::String& name, const juce::String& text,
                   const juce::String& bounds)
{
    auto* label = new SxLabel(name, text);
    label->setFont(juce::Font(12.0f));
    label->setColour(juce::Label::textColourId, juce::Colour(250, 250, 250));
    label->setInterceptsMouseClicks(false, false);
    panel.addAndMakeVisible(label);
    sxSetBounds(*label, bounds);
}

// A juce::Slider clips a value to its range, so the range goes in before the value: a size of 50
// would otherwise be cut to the default maximum of 10. The value is set silently and the layer is
// attached after it, so building a panel does not come back as a change.
SxSlider* addPanelSlider(juce::Component& panel, Layer& layer, const juce::String& name, int x, double minimum,
                         double maximum, double interval, double value, const juce::String& tooltip)
{
    auto* slider = new SxSlider(name, nullptr);
    slider->setBounds(x, 5, 200, 21);
    slider->slider->setRange(minimum, maximum, interval);
    slider->slider->setValue(value, juce::dontSendNotification);
    slider->slider->setTooltip(tooltip);
    slider->addLayerListener(&layer);
    slider->setSliderEnabled(false);
    panel.addAndMakeVisible(slider);
    return slider;
}

bool named(const juce::Component* control, const char* name)
{
    return control != nullptr && control->getName() == name;
}

// The control reported may be the inner juce::Slider or something around it. The first is read
// directly, otherwise the slider passed along is asked, and 0 comes back when that is gone too.
double sliderValue(juce::Component* control, SxSlider* slider)
{
    if (auto* inner = dynamic_cast<juce::Slider*>(control))
        return inner->getValue();
    return slider != nullptr ? slider->slider->getValue() : 0.0;
}
}

// ---------------------------------------------------------------------------
// The page.

SxMainTabComponent* Vectorize::buildAdjustPage()
{
    // The base has to run first, since the page is then looked up in mainTabs[0]. If that tab is
    // of another type the method gives null, and buildControls goes straight on to syncControls.
    Layer::buildControls();
    auto* page = dynamic_cast<SxMainTabComponent*>(mainTabs[0]);
    if (page == nullptr)
        return nullptr;
    page->setName("Adjust");
    page->ownerCallback = dynamic_cast<SxMainTabComponentCallback*>(SxMainComponentServices::get().getMainComponent());
    const juce::Image selected = artwork("zinglineTabSelected");
    page->setTabImages(artwork("zinglineTabNormal"), selected, selected);

    VectorizeSettings& settings = *this;
    page->addControl(stylesettings::sliderRow(*this, settingsTable(), "colorSmoothing", settings));
    saturationSlider = stylesettings::sliderRow(*this, laterSettingsTable(), "saturation", settings);
    page->addControl(saturationSlider);

    outlineStyleSegmentControl =
        addSegments(*page, *this, "outlineStyleSegmentControl", "Outline Style", outlineStyle,
                    { { "Smooth", "Smoother outline for a more 'cartoonish' look." },
                      { "Cartoon", "Detailed outline that resembles a technical pen." } });
    outlineStyleSegmentControl->setSegmentsTooltip("Color Style of outline.");

    // The titles count from 1 while outlineMode counts from 0: button "3" stands for mode 2, the
    // source's own colours.
    outlineModeSegmentControl =
        addSegments(*page, *this, "outlineModeSegmentControl", "Outline Color Mode", outlineMode,
                    { { "1", "Uses the color chosen below as the Outline Color." },
                      { "2", "Uses a transparent version of the chosen color as the Outline Color." },
                      { "3", "Uses the original colors in the image as the Outline Color." } });

    // One row edits two settings, outlineColor and outlineStrength, both through pointers into
    // this layer, which therefore has to outlive the row.
    auto* colour = new SxColorChipSelectionSlider("outlineColorSlider", nullptr, "Outline Color Strength",
                                                  &outlineColor, false, false);
    colour->controlCallback = this;
    colour->setValuePointer(&outlineStrength);
    colour->addLayerListener(this);
    page->addControl(colour);

    page->addControl(stylesettings::sliderRow(*this, settingsTable(), "outlineWidth", settings));
    page->addControl(stylesettings::sliderRow(*this, settingsTable(), "outlineDetail", settings));
    return page;
}

void Vectorize::buildControls()
{
    if (auto* page = buildAdjustPage())
        page->layoutControls();
    syncControls();
}

void Vectorize::syncControls()
{
    Layer::syncControls();
}

// ---------------------------------------------------------------------------
// The tool panel.

SxBrushTool* Vectorize::makeBrushTool(juce::Component& panel, const juce::String& name, uint8_t mode,
                                      const char* images, const juce::String& bounds, const juce::String& tooltip)
{
    const juce::String prefix(images);
    auto* tool = new SxBrushTool(name, artwork(prefix + "Normal"), artwork(prefix + "Over"), artwork(prefix + "Down"),
                                 mode);
    tool->callback = this;
    tool->setTooltip(tooltip);
    tool->linkedControls[0] = brushSizeSlider.getComponent();
    tool->linkedControls[1] = brushOpacitySlider.getComponent();
    // Size and strength come from the brush state, not from the sliders, so tools made for a
    // rebuilt panel carry on with the last values used.
    tool->setBrushSize(brushState().brushSize);
    tool->setStrength(brushState().brushStrength);
    panel.addAndMakeVisible(tool);
    sxSetBounds(*tool, bounds);
    return tool;
}

// Sliders and tools take their values from brushState, which is kept between panels. The names
// given to the sliders and the restore button are the ones controlChanged compares, so a name has
// to change in both places.
juce::Component* Vectorize::buildToolPanel()
{
    auto* panel = new ColorComponent();
    panel->setSize(700, 28);

    // The sliders first: the tools link them.
    addPanelLabel(*panel, "brushSize", "Brush Size:", "154, 3, left + 190, top + 23");
    brushSizeSlider = addPanelSlider(*panel, *this, "testStrengthSlider", 219, kBrushSizeMinimum, kBrushSizeMaximum,
                                     1.0, brushState().brushSize, "Changes the diameter of the brush curser.");
    addPanelLabel(*panel, "brushOpacityLabel", "Opacity:", "444, 3, left + 190, top + 23");
    // The state holds strength as a fraction and the slider shows percent: 0.75 is shown as 75,
    // and controlChanged multiplies by 0.01 on the way back.
    brushOpacitySlider = addPanelSlider(*panel, *this, "brushOpacitySlider", 494, 25.0, 100.0, 0.01,
                                        brushState().brushStrength * 100.0f, "Changes the strength of the brush.");
    updateComponents.add(brushSizeSlider.getComponent());
    updateComponents.add(brushOpacitySlider.getComponent());

    brushOnTool = makeBrushTool(*panel, "brushOnTool", 0, "zinglineBrushOn", "0, 0, left + 50, top + 27",
                                "Remove the effect on specific parts of the image.");
    brushOffTool = makeBrushTool(*panel, "brushOffTool", 1, "zinglineBrushOff", "48, 0, left + 50, top + 27",
                                 "Add back the effect that was removed.");

    auto* restore = new SxImageButton("brushRestoreButton");
    const juce::Colour clear = juce::Colours::transparentBlack;
    restore->setImages(false, true, true, artwork("zinglineRestoreNormal"), 1.0f, clear, artwork("zinglineRestoreOver"),
                       1.0f, clear, artwork("zinglineRestoreDown"), 1.0f, clear);
    restore->setTooltip("Resets the image to before. Removes all brushing.");
    restore->addListener(this);
    panel->addAndMakeVisible(restore);
    sxSetBounds(*restore, "96, 0, left + 50, top + 27");
    brushRestoreButton = restore;

    // releaseControls stored these flags when the previous panel went away. With neither set, the
    // application's active tool is left as it is.
    SxBrushTool* active = brushState().brushOnWasActive    ? brushOnTool.getComponent()
                          : brushState().brushOffWasActive ? brushOffTool.getComponent()
                                                  : nullptr;
    if (active != nullptr)
    {
        auto& tools = SxToolServices::get();
        tools.setActiveTool(nullptr);
        tools.setActiveTool(active);
        active->refreshCursor();
    }
    return panel;
}

// The order avoids dangling pointers: the member is emptied, the tool services let go of the tool,
// and then brush destroys it at the end of the scope. For a tool already gone, nothing happens.
void Vectorize::deleteBrushTool(juce::Component::SafePointer<SxBrushTool>& tool)
{
    // The panel shows the tool; the style owns it.
    std::unique_ptr<SxBrushTool> brush(tool.getComponent());
    tool = nullptr;
    if (brush == nullptr)
        return;
    auto& tools = SxToolServices::get();
    tools.setActiveTool(nullptr);
    tools.forgetTool(brush.get());
}

void Vectorize::releaseControls()
{
    Layer::releaseControls();
    // Only a panel that exists says which brush was on.
    if (brushOnTool != nullptr || brushOffTool != nullptr)
    {
        // Read before the tools are deleted, because deleteBrushTool sets the active tool to null
        // and the answer would then be lost. buildToolPanel uses the flags to switch the same
        // brush on again.
        brushState().brushOnWasActive = brushOnTool != nullptr && brushOnTool->isActive();
        brushState().brushOffWasActive = brushOffTool != nullptr && brushOffTool->isActive();
    }
    deleteBrushTool(brushOnTool);
    deleteBrushTool(brushOffTool);
    brushRestoreButton = nullptr;
    brushSizeSlider = nullptr;
    brushOpacitySlider = nullptr;
    saturationSlider = nullptr;
    outlineStyleSegmentControl = nullptr;
    outlineModeSegmentControl = nullptr;
}

// ---------------------------------------------------------------------------
// Changes.

void Vectorize::setBrushSizeEverywhere(float size)
{
    brushState().brushSize = size;
    for (auto* tool : { brushOnTool.getComponent(), brushOffTool.getComponent() })
        if (tool != nullptr)
            tool->setBrushSize(size);
}

// Brush size and opacity go to the brush state and the tools and return early, restore clears the
// mask and redraws, and the rest, a null control included, ends in the notices to the owner.
// Publishing comes first, so a render started by those notices finds the new values.
void Vectorize::controlChanged(juce::Component* control)
{
    publishSettings();
    syncControls();
    if (named(control, "outlineModeSegmentControl") || named(control, "outlineWidthSlider")
        || named(control, "outlineDetailSlider") || named(control, "outlineColorSlider"))
        dropOutlineMask();

    if (named(control, "testStrengthSlider"))
    {
        setBrushSizeEverywhere((float) sliderValue(control, brushSizeSlider.getComponent()));
        return;
    }
    if (named(control, "brushOpacitySlider"))
    {
        brushState().brushStrength = (float) sliderValue(control, brushOpacitySlider.getComponent()) * 0.01f;
        for (auto* tool : { brushOnTool.getComponent(), brushOffTool.getComponent() })
            if (tool != nullptr)
                tool->setStrength(brushState().brushStrength);
        return;
    }
    if (named(control, "brushRestoreButton"))
    {
        EffectBrushState& brush = brushState();
        // brushMask is read right after, so clearMask must leave the mask object in place when it
        // returns true. With false, no render is asked for.
        if (brush.clearMask())
        {
            const float region[4] = { 0.0f, 0.0f, (float) brush.brushMask->width, (float) brush.brushMask->height };
            LayerAppServices::get().renderPreviewRegion(region, false);
        }
        return;
    }
    notifyOwnerComponent();
    parametersChanged(nullptr);
}

// The step is 16, a tenth of the maximum cut to a whole number. From 150 up gives 166, held to
// 160; from 12 down gives -4, held to 5.
float Vectorize::steppedBrushSize(float size, bool up)
{
    const float step = (float) (int) (0.1f * kBrushSizeMaximum);
    return juce::jlimit(kBrushSizeMinimum, kBrushSizeMaximum, up ? size + step : size - step);
}

bool Vectorize::handleKeyPress(const juce::KeyPress& key)
{
    const auto is = [&key](juce::juce_wchar c) { return key.getTextCharacter() == c || key.getKeyCode() == (int) c; };
    const bool up = is(']'), down = is('[');
    const auto modifiers = key.getModifiers();
    if ((!up && !down) || modifiers.isCommandDown() || modifiers.isCtrlDown() || modifiers.isAltDown())
        return false;
    const float size = steppedBrushSize(brushState().brushSize, up);
    // At a limit the clamp gives back the same number, such as 160 for another step up, and the
    // exact comparison holds because juce::jlimit returns the limit itself.
    if (size == brushState().brushSize)
        return false;
    setBrushSizeEverywhere(size);
    // Set silently, or the slider would report the change and controlChanged would set the same
    // size again.
    if (brushSizeSlider != nullptr)
        brushSizeSlider->slider->setValue(size, juce::dontSendNotification);
    notifyOwnerComponent();
    return true;
}
