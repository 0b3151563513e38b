/*
 * Builds a small fixed-layout panel and passes its events on to ownerCallback. The control
 * callbacks store nothing themselves: they hand the control or list index to the owner, which
 * applies the change. updateFromModel() then refreshes the children and picks the visible ones
 * from the int behind modePointer. The owner has to set modePointer and ownerCallback after
 * construction; until then the panel shows all its controls and reports to nobody.
 */
#include "effects/inkwash/PaperChoiceUI.h"

#include "ui/SxComponentOperations.h"
#include "ui/SxLabel.h"
#include "ui/controls/SxColorPicker.h"
#include "ui/controls/SxLabelSlider.h"
#include "ui/controls/SxSliderBase.h"
#include "ui/lists/GenericImageList.h"
#include "ui/lists/SxLabelSegmentController.h"

namespace
{
// Drops the child's positioner and places it at a fixed rectangle.
void placeAt(juce::Component* child, int x, int y, int w, int h)
{
    if (child == nullptr)
        return;
    // The positioner goes first, so that it cannot lay the child out again from its bounds string
    // and undo the rectangle set here.
    sxSetPositioner(*child, nullptr);
    child->setBounds(x, y, w, h);
}

SxColorPicker* makeSwatch(juce::Component& parent, const char* name, const char* bounds, SxColorPickerCallback* panel)
{
    auto* picker = new SxColorPicker(name, juce::Colours::white, juce::Colours::white, false);
    sxAddAndMakeVisible(parent, picker);
    sxSetBounds(*picker, bounds);
    picker->callback = panel;
    picker->setColour(0xFFFFFFFFu);
    return picker;
}
}

PaperChoiceUI::PaperChoiceUI() : SxUIComponent(juce::String())
{
    mainTab = new juce::Component();
    sxAddAndMakeVisible(*this, mainTab);
    sxSetPositioner(*mainTab, nullptr);
    sxSetBounds(*mainTab, "6, 4, left + 235, top + 110");
    mainTab->setName("mainTab");

    styleSegment = new SxLabelSegmentController("imageStyleSegmentController", "Choose a Background Style", nullptr);
    sxAddAndMakeVisible(*mainTab, styleSegment);
    sxSetBounds(*styleSegment, "3, 14, left + 186, top + 51");
    styleSegment->setSize(186, 51);
    styleSegment->callback = this;
    // The segments are added in the order of the mode values that updateFromModel() tests: Color
    // is 0, Paper is 1.
    styleSegment->addSegments("Color", 1);
    styleSegment->addSegments("Paper", 1);
    styleSegment->buildSegments();

    paperList = new GenericImageList(false, false, "197, 32, left + 30, top + 30");
    sxAddAndMakeVisible(*mainTab, paperList);
    sxSetBounds(*paperList, "197, 32, left + 30, top + 30");
    paperList->setName("backgroundPaperImageList");
    paperList->collapsed = true;
    paperList->thumbnailSize = 65;
    paperList->setColumns(3);
    paperList->setSource("Thumbnail_Sumiko_Backgrounds");
    paperList->title = "Background";
    paperList->setSize(30, 30);
    paperList->rebuild();
    paperList->listener = this;

    tintSlider = new SxLabelSlider("imageBackgroundColorSlider", nullptr, "Paper Tint", 0);
    sxAddAndMakeVisible(*mainTab, tintSlider);
    sxSetBounds(*tintSlider, "5, 63, left + 184, top + 40");
    tintSlider->slider->setRange(0.0, 1.0, 0.01);
    tintSlider->slider->setTooltip("Tint the paper by moving to the right or leave default coloring by moving to the left.");
    tintSlider->setLabelInline(1);
    tintSlider->addSliderListener(this);

    // This swatch has the same rectangle as the paper list. They do not clash because
    // updateFromModel() shows one of them at a time, depending on the mode.
    colorPicker = makeSwatch(*mainTab, "tileBackgroundColorPicker2", "197, 32, left + 30, top + 30", this);
    tintColorPicker = makeSwatch(*mainTab, "paperTintColorPicker", "200, 68, left + 24, top + 24", this);

    modePointer = nullptr;
    // The size change runs resized(), which replaces the bounds strings above with its own
    // rectangles. A control that is to move must therefore be changed in both places.
    setSize(256, 110);
}

PaperChoiceUI::~PaperChoiceUI()
{
    deleteAllChildren();
    mainTab = nullptr;
    styleSegment = nullptr;
    paperList = nullptr;
    tintSlider = nullptr;
    colorPicker = nullptr;
    tintColorPicker = nullptr;
    modePointer = nullptr;
}

void PaperChoiceUI::paint(juce::Graphics&) {}

void PaperChoiceUI::resized()
{
    placeAt(mainTab, 6, 4, getWidth(), getHeight());
    placeAt(styleSegment, 3, 14, 186, 51);
    placeAt(paperList, 197, 32, 30, 30);
    placeAt(tintSlider, 5, 63, 184, 40);
    placeAt(colorPicker, 197, 32, 30, 30);
    placeAt(tintColorPicker, 200, 68, 24, 24);
}

void PaperChoiceUI::controlChanged(juce::Component* control)
{
    // The owner hears of a style switch before the refresh below, so the panel is redrawn from the
    // state the owner leaves behind. Changes from other controls refresh the panel without
    // reaching the owner by this route.
    if (control != nullptr && control->getName() == "imageStyleSegmentController" && ownerCallback != nullptr)
        ownerCallback->controlChanged(control);
    updateFromModel();
}

void PaperChoiceUI::imageListItemChosen(GenericImageList* list, int index)
{
    if (ownerCallback != nullptr)
        ownerCallback->imageListItemChosen(list, index);
}

void PaperChoiceUI::sliderValueChanged(juce::Slider* slider)
{
    // The event comes from the slider inside the labelled control, which need not carry the outer
    // name, so it is matched by pointer as well. The owner is given the outer tintSlider, not the
    // inner slider.
    const bool tint = slider != nullptr
                      && (slider->getName() == "imageBackgroundColorSlider"
                          || (tintSlider != nullptr && slider == tintSlider->slider));
    if (tint && ownerCallback != nullptr)
        ownerCallback->controlChanged(tintSlider);
}

void PaperChoiceUI::colorPickerChanged(juce::Component* picker, uint32_t)
{
    // The colour argument is not used; the owner gets the picker itself and can tell the two
    // swatches apart by it.
    if (ownerCallback != nullptr)
        ownerCallback->controlChanged(picker);
}

void PaperChoiceUI::updateFromModel()
{
    SxUIComponent::updateFromModel();
    // The controls sit in the plain container, which passes no refresh on.
    if (mainTab != nullptr)
        for (int i = mainTab->getNumChildComponents(); --i >= 0;)
            if (auto* updatable = dynamic_cast<SxUpdateComponent*>(mainTab->getChildComponent(i)))
                updatable->updateFromModel();
    // Without a mode there is nothing to choose by, so the visibility stays as it was.
    if (modePointer == nullptr)
        return;
    // All four are hidden first, so each branch below names just what it shows. Going from 1 to 0
    // hides the list, tint slider and tint swatch and shows the colour swatch. A mode other than 0
    // or 1 leaves all four hidden and the title unchanged.
    for (juce::Component* child : { (juce::Component*) colorPicker, (juce::Component*) paperList,
                                    (juce::Component*) tintSlider, (juce::Component*) tintColorPicker })
        child->setVisible(false);
    auto* label = styleSegment->getTitleLabel();
    if (*modePointer == 1)
    {
        paperList->setVisible(true);
        tintSlider->setVisible(true);
        tintColorPicker->setVisible(true);
        if (label != nullptr)
            label->setText("Background Style : Paper", juce::dontSendNotification);
    }
    else if (*modePointer == 0)
    {
        colorPicker->setVisible(true);
        if (label != nullptr)
            label->setText("Background Style : Color", juce::dontSendNotification);
    }
}
