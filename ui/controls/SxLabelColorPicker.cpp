/*
 * Ties one caption and one colour swatch to a packed colour held elsewhere. A colour reported by
 * the picker is stored through the bound pointer, then the listener is told, then the swatch is
 * refreshed from the stored value. Plain button clicks reach the same listener without storing
 * anything.
 */
#include "ui/controls/SxLabelColorPicker.h"

#include "ui/SxControlChangedCallback.h"
#include "ui/controls/ColorPickerParts.h"
#include "ui/controls/SliderParts.h"
#include "ui/controls/SxColorPicker.h"

SxLabelColorPicker::SxLabelColorPicker(const juce::String& name, const juce::String& text, juce::uint32* bound,
                                       bool tall, bool useDialogPanel)
    : SxComponent(name), boundColour(bound)
{
    sxSetBounds(*this, tall ? "0, 0, left + parent.width, top + 60" : "0, 0, left + parent.width, top + 35");

    label = sliderparts::addCaption(*this, "SxLabelColorPickerLabel", text);
    label->setJustificationType(juce::Justification::right);
    // Set after label is assigned, since childBoundsChanged ignores a child that is not yet known
    // as the label.
    sxSetBounds(*label, tall ? "parent.width - 50 - 10 - 150, (parent.height / 2) - 5, left + 150, top + 23"
                             : "parent.width - (23  - 1) - 5 - 190, 0, left + 190, top + 23");

    picker = colorpickerparts::addSwatch(*this, name + "Color", useDialogPanel, this,
                                         boundColour != nullptr ? *boundColour : colorpickerparts::kInitialSwatchColour);
    sxSetBounds(*picker, tall ? "parent.width - 50 - 1, 10, left + 50, top + 50"
                              : "parent.width - 23 - 1, 0, left + 23, top + 23");
}

SxLabelColorPicker::~SxLabelColorPicker()
{
    deleteAllChildren();
}

void SxLabelColorPicker::colorPickerChanged(juce::Component* reporter, juce::uint32 packed)
{
    // The helper works on parallel arrays of pickers and bound colours, so the single pair is
    // passed as arrays of length 1.
    if (! colorpickerparts::storeReportedColour(&picker, &boundColour, 1, reporter, packed))
        return;
    if (listener != nullptr)
        listener->controlChanged(this);
    // Runs after the listener, so a change it makes to the bound colour is picked up too.
    updateFromModel();
}

void SxLabelColorPicker::buttonClicked(juce::Button*)
{
    if (listener != nullptr)
        listener->controlChanged(this);
}

void SxLabelColorPicker::childBoundsChanged(juce::Component* child)
{
    if (child == nullptr || child != label)
        return;
    const auto border = label->getBorderSize();
    // In a tall control 150 wide the label sits at x = -60, so its left border becomes 65 and the
    // text starts 5 pixels inside the control. At x = 0 or more the border is 5.
    label->setBorderSize({ border.getTop(), 5 + juce::jmax(0, -label->getX()), border.getBottom(), border.getRight() });
}

void SxLabelColorPicker::updateFromModel()
{
    colorpickerparts::showBoundColours(&picker, &boundColour, 1);
}
