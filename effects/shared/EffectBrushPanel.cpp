/*
 * Builds the strip of brush controls for one effect family and turns its events into changes of
 * that family's brush state. build fills the controls from the state; handleControl and handleKey
 * later write the new size or strength to the state first and then push it to both brush tools, so
 * the two tools stay equal. On the way out, rememberCurrentTool has to run before destroyTools or
 * forget, because those null the tool pointers it reads.
 */
#include "effects/shared/EffectBrushPanel.h"

#include "core/SxImageAlphaByte.h"
#include "layers/Layer.h"
#include "layers/LayerAppServices.h"
#include "tools/SxBrushTool.h"
#include "ui/BuiltInArtwork.h"
#include "ui/ColorComponent.h"
#include "ui/SxBrushToolCallback.h"
#include "ui/SxComponentOperations.h"
#include "ui/SxLabel.h"
#include "ui/SxToolServices.h"
#include "ui/controls/SxImageButton.h"
#include "ui/controls/SxSlider.h"
#include "ui/controls/SxSliderBase.h"

#include <memory>
#include <utility>

namespace
{
// What differs between the families' strips.
struct StripLook
{
    int width;
    // Also the name isControl compares for softGlow, so build and handleControl both take it from
    // lookOf rather than repeating the text.
    const char* sizeSliderName;
    double sizeMaximum;
    int sizeSliderWidth;
    const char* sizeTooltip;
    const char* opacityLabelBounds;
    int opacitySliderX;
    int opacitySliderWidth;
};

// softGlow leaves the switch by its break and takes the look at the end, which also serves a value
// that no case names. A new family without a case of its own would therefore get the narrower
// strip and the 250 maximum.
StripLook lookOf(EffectBrushState::Family family)
{
    switch (family)
    {
        case EffectBrushState::Family::hdr:
            return { 700, "testStrengthSlider", 160.0, 200, "Changes the diameter of the brush.",
                     "444, 3, left + 190, top + 23", 494, 200 };
        case EffectBrushState::Family::rain:
            return { 700, "brushSizeSlider", 160.0, 200, "Changes the diameter of the brush curser.",
                     "444, 3, left + 190, top + 23", 494, 200 };
        case EffectBrushState::Family::snow:
        case EffectBrushState::Family::cartoon:
            return { 700, "testStrengthSlider", 160.0, 200, "Changes the diameter of the brush curser.",
                     "444, 3, left + 190, top + 23", 494, 200 };
        case EffectBrushState::Family::softGlow:
            break;
    }
    return { 600, "brushSizeSlider", 250.0, 100, "Changes the diameter of the brush cursor.",
             "324, 3, left + 190, top + 23", 374, 100 };
}

// The artwork name is a stem: "effectBrushOn" fetches "effectBrushOnNormal", "effectBrushOnOver"
// and "effectBrushOnActive". Bounds are text with right and bottom given relative to left and top,
// so "48, 0, left + 50, top + 27" spans x 48 to 98. The strip becomes the tool's parent, and the
// returned pointer is for reaching the tool later.
SxBrushTool* makeTool(const char* name, const char* artwork, uint8_t mode, const char* bounds, const char* tooltip,
                      SxBrushToolCallback& callback, juce::Component& strip)
{
    const juce::String base(artwork);
    auto* tool = new SxBrushTool(name, BuiltInArtwork::getImage(base + "Normal"), BuiltInArtwork::getImage(base + "Over"),
                                 BuiltInArtwork::getImage(base + "Active"), mode);
    strip.addAndMakeVisible(tool);
    sxSetBounds(*tool, bounds);
    // The brush tool paints no mask overlay of its own: the document shows
    // the re-composited picture.
    tool->callback = &callback;
    tool->setTooltip(tooltip);
    return tool;
}

SxLabel* makeLabel(const char* name, const char* text, const char* bounds, juce::Component& strip)
{
    auto* label = new SxLabel(name, text);
    label->setFont(juce::Font(12.0f, juce::Font::plain));
    label->setColour(juce::Label::textColourId, juce::Colour(250, 250, 250));
    label->setJustificationType(juce::Justification::centredLeft);
    strip.addAndMakeVisible(label);
    label->setSize(190, 23);
    sxSetBounds(*label, bounds);
    return label;
}

SxSlider* makeSlider(const char* name, double minimum, double maximum, double step, double value,
                     juce::Rectangle<int> bounds, const char* tooltip, Layer& layer, juce::Component& strip)
{
    auto* slider = new SxSlider(name, nullptr);
    slider->slider->setRange(minimum, maximum, step);
    // The range is set first because a slider limits a new value to the range in force. The value
    // goes in silently and before the layer listens, so building the strip does not look like a
    // user's edit.
    slider->slider->setValue(value, juce::dontSendNotification);
    strip.addAndMakeVisible(slider);
    slider->setBounds(bounds);
    slider->addSliderListener(&layer);
    slider->setSliderEnabled(false);
    slider->slider->setTooltip(tooltip);
    return slider;
}
}

EffectBrushPanel::EffectBrushPanel(EffectBrushState::Family brushFamily)
    : family(brushFamily), state(EffectBrushState::of(brushFamily))
{
}

float EffectBrushPanel::sizeMaximum() const
{
    return (float) lookOf(family).sizeMaximum;
}

// Creates the controls as children of a new strip and hands the strip to the caller. The members
// only point into it, so they must be cleared with destroyTools and forget once it goes away.
// addControls may be empty, or may return null when it has no tool to offer.
juce::Component* EffectBrushPanel::build(Layer& layer, SxBrushToolCallback& callback,
                                        const std::function<SxTool*(juce::Component& strip)>& addControls)
{
    const StripLook look = lookOf(family);
    auto* strip = new ColorComponent();
    strip->colour = juce::Colours::transparentBlack;
    strip->setSize(look.width, 28);

    // 1-2.
    brushOnTool = makeTool("brushOnTool", "effectBrushOn", 0, "0, 0, left + 50, top + 27",
                           "Remove the effect on specific parts of the image.", callback, *strip);
    brushOffTool = makeTool("brushOffTool", "effectBrushOff", 1, "48, 0, left + 50, top + 27",
                            "Add back the effect that was removed.", callback, *strip);

    // 3.
    restoreButton = new SxImageButton("brushRestoreButton");
    const juce::Colour none = juce::Colours::transparentBlack;
    restoreButton->setImages(false, true, true, BuiltInArtwork::getImage("effectBrushRestoreNormal"), 1.0f, none,
                             BuiltInArtwork::getImage("effectBrushRestoreOver"), 1.0f, none,
                             BuiltInArtwork::getImage("effectBrushRestorePressed"), 1.0f, none);
    strip->addAndMakeVisible(restoreButton);
    restoreButton->setTooltip("Resets the image to before. Removes all brushing.");
    sxSetBounds(*restoreButton, "96, 0, left + 50, top + 27");
    // The layer is the listener here and for both sliders, so a click or a move reaches
    // handleControl only when the layer passes it on.
    restoreButton->addListener(&layer);

    // 4-7.
    makeLabel("brushSize", "Brush Size:", "154, 3, left + 190, top + 23", *strip);
    sizeSlider = makeSlider(look.sizeSliderName, 5.0, look.sizeMaximum, 1.0, (double) state.brushSize,
                            { 219, 5, look.sizeSliderWidth, 21 }, look.sizeTooltip, layer, *strip);
    makeLabel("brushOpacityLabel", "Opacity:", look.opacityLabelBounds, *strip);
    // The slider shows percent while the state holds a fraction: a strength of 0.4 appears as 40,
    // and handleControl multiplies by 0.01 on the way back. The lower end of 25 keeps a strength
    // set here at about 0.25 or more.
    opacitySlider = makeSlider("brushOpacitySlider", 25.0, 100.0, 0.01, (double) state.brushStrength * 100.0,
                               { look.opacitySliderX, 5, look.opacitySliderWidth, 21 },
                               "Changes the strength of the brush.", layer, *strip);

    // A tool returned by the extra controls is held active while the brush tools get their links,
    // sizes and strengths; afterwards no tool is active until a remembered one is chosen below.
    SxTool* linkingTool = addControls ? addControls(*strip) : nullptr;
    if (linkingTool != nullptr)
        SxToolServices::get().setActiveTool(linkingTool);

    // 8-9.
    for (auto* tool : { brushOnTool, brushOffTool })
    {
        tool->linkedControls[0] = sizeSlider;
        tool->linkedControls[1] = opacitySlider;
    }
    setToolSizes();
    setToolStrengths();
    if (linkingTool != nullptr)
        SxToolServices::get().setActiveTool(nullptr);

    // 10.
    SxBrushTool* remembered = state.brushOnWasActive ? brushOnTool : state.brushOffWasActive ? brushOffTool : nullptr;
    // At most one tool comes back: brushOnTool wins if both flags are set, and with neither flag
    // no tool is activated.
    if (remembered != nullptr)
    {
        auto& tools = SxToolServices::get();
        tools.setActiveTool(nullptr);
        tools.setActiveTool(remembered);
        remembered->refreshCursor();
    }
    return strip;
}

// softGlow matches by component name and ignores the reference; the other families match by
// pointer and ignore the name. The null check comes first so that a null control cannot match a
// null reference.
bool EffectBrushPanel::isControl(const juce::Component* control, const juce::Component* reference,
                                 const char* name) const
{
    if (control == nullptr)
        return false;
    if (family == EffectBrushState::Family::softGlow)
        return control->getName() == name;
    return control == reference;
}

// Dereferences both tools, so it may run only between build and destroyTools or forget. The same
// holds for setToolStrengths.
void EffectBrushPanel::setToolSizes()
{
    brushOnTool->setBrushSize(state.brushSize);
    brushOffTool->setBrushSize(state.brushSize);
}

void EffectBrushPanel::setToolStrengths()
{
    brushOnTool->setStrength(state.brushStrength);
    brushOffTool->setStrength(state.brushStrength);
}

// Returns true when the control belongs to the strip, even if nothing changed, and false to let
// the caller try its other controls.
bool EffectBrushPanel::handleControl(juce::Component* control)
{
    if (! exists())
        return false;
    if (isControl(control, restoreButton, "brushRestoreButton"))
    {
        // The mask is read and the preview rendered only after clearMask reports true; otherwise
        // the click is still handled, without a render.
        if (state.clearMask())
        {
            const float rect[4] = { 0.0f, 0.0f, (float) state.brushMask->width, (float) state.brushMask->height };
            LayerAppServices::get().renderPreviewRegion(rect, false);
        }
        return true;
    }
    if (isControl(control, sizeSlider->slider, lookOf(family).sizeSliderName))
    {
        // A new size or strength goes to the tools only; no preview is rendered for it.
        state.brushSize = (float) sizeSlider->slider->getValue();
        setToolSizes();
        return true;
    }
    if (isControl(control, opacitySlider->slider, "brushOpacitySlider"))
    {
        state.brushStrength = (float) (opacitySlider->slider->getValue() * (double) 0.01f);
        setToolStrengths();
        return true;
    }
    return false;
}

bool EffectBrushPanel::handleKey(const juce::KeyPress& key, Layer& layer)
{
    if (! exists())
        return false;
    const float maximum = (float) sizeSlider->slider->getMaximum();
    const float minimum = (float) sizeSlider->slider->getMinimum();
    // A tenth of the maximum, cut to a whole number: 160 gives steps of 16 and 250 gives 25.
    const float step = (float) (int) (maximum * 0.1f);
    const int code = key.getKeyCode();
    if (code == ']')
    {
        // At the limit the key counts as unhandled. The exact comparison works because the clamp
        // stores the limit itself: 150 plus 16 is 166, which becomes 160, and the next press
        // returns false.
        if (state.brushSize == maximum)
            return false;
        state.brushSize += step;
        if (maximum < state.brushSize)
            state.brushSize = maximum;
    }
    else if (code == '[')
    {
        if (state.brushSize == minimum)
            return false;
        state.brushSize -= step;
        if (minimum > state.brushSize)
            state.brushSize = minimum;
    }
    else
        return false;

    setToolSizes();
    // Set silently, since the state and the tools already hold the new size and a notification
    // would send it round again through the layer.
    sizeSlider->slider->setValue((double) state.brushSize, juce::dontSendNotification);
    layer.notifyOwnerComponent();
    return true;
}

// Overwrites both flags, and a null tool counts as inactive, so a call after the tools are gone
// would erase the memory that build uses to reactivate one.
void EffectBrushPanel::rememberCurrentTool()
{
    state.brushOnWasActive = brushOnTool != nullptr && brushOnTool->isActive();
    state.brushOffWasActive = brushOffTool != nullptr && brushOffTool->isActive();
}

// Must run while the strip still holds its tools, because it deletes them itself. The tool
// services let go of each one before it is deleted. The button and slider pointers stay set until
// forget.
void EffectBrushPanel::destroyTools()
{
    auto& tools = SxToolServices::get();
    tools.setActiveTool(nullptr);
    for (auto** tool : { &brushOnTool, &brushOffTool })
    {
        if (*tool == nullptr)
            continue;
        tools.forgetTool(*tool);
        // Taken back from the strip, which would otherwise delete it with its children.
        std::unique_ptr<SxBrushTool>(std::exchange(*tool, nullptr));
    }
}

// Clears the pointers and deletes nothing; the controls themselves remain the strip's.
void EffectBrushPanel::forget()
{
    brushOnTool = nullptr;
    brushOffTool = nullptr;
    restoreButton = nullptr;
    sizeSlider = nullptr;
    opacitySlider = nullptr;
}
