/*
 * Assembles the crop panel and passes events between its parts and its owner. Segment clicks go to
 * the frame editor, button clicks go to the owner, and the owner reads the result back through
 * getCropRect. The editor reads sourceImage through its controller pointer, so sourceImage has to
 * be set before buildUI for the photograph to be fitted there.
 */
#include "presets/crop/CropController.h"

#include "presets/crop/CancelCropDialogMessage.h"
#include "ui/BuiltInArtwork.h"
#include "ui/ColorComponent.h"
#include "ui/PackedColour.h"
#include "ui/SxColorComponent.h"
#include "ui/lists/SxScrollingSegmentController.h"

CropController::CropController() : SxComponent(juce::String()) {}

CropController::~CropController()
{
    deleteAllChildren();
}

// Children are added before their bounds are set, because the bounds are expressions on the
// parent's size. In a panel 400 high the editor spans 27 to 321, the aspect row 324 to 351 and the
// apply button 360 to 391.
void CropController::buildUI()
{
    // 1. Background.
    auto* background = new ColorComponent();
    background->colour = juce::Colour(32, 32, 32);
    background->setOpaque(true);
    sxAddAndMakeVisible(*this, background);
    sxSetBounds(*background, "0, 0, left + parent.width, top+parent.height");

    // 2. Title bar.
    auto* titleBar = new SxColorComponent();
    titleBar->setFillColour(packedFromChannels(72, 72, 72, 255));
    sxAddAndMakeVisible(*this, titleBar);
    sxSetBounds(*titleBar, "0, 0, left + parent.width, top + 26");

    // 3. Title.
    auto* title = new juce::Label("presetEffectTitleLabel", "Crop");
    title->setColour(juce::Label::textColourId, juce::Colour(250, 250, 250));
    title->setFont(juce::Font(14.0f));
    sxAddAndMakeVisible(*this, title);
    sxSetBounds(*title, "(parent.width / 2) - (width / 2), 3, left + 190, top + 23");
    title->setJustificationType(juce::Justification::centred);

    // 4. Apply button with its caption.
    applyButton = new juce::ImageButton("applyButton");
    const auto normal = BuiltInArtwork::getImage("cropApplyButton");
    const auto pressed = BuiltInArtwork::getImage("cropApplyButtonPressed");
    const juce::Colour none = juce::Colours::transparentBlack;
    applyButton->setImages(true, true, true, normal, 1.0f, none, normal, 1.0f, none, pressed, 1.0f, none);
    sxAddAndMakeVisible(*this, applyButton);
    sxSetBounds(*applyButton, "(parent.width / 2) - (width / 2), parent.height - 31 - 10 + 1, left + 92, top + 31");
    applyButton->addListener(this);
    auto* caption = new juce::Label("cancelImageListLabel", "Apply");
    caption->setFont(juce::Font(12.0f));
    caption->setColour(juce::Label::textColourId, juce::Colour(250, 250, 250));
    caption->setSize(190, 23);
    applyButton->addAndMakeVisible(caption);
    // Centred on the button's own bounds, so those must be set by now.
    caption->setCentrePosition(applyButton->getLocalBounds().getCentre());
    caption->setJustificationType(juce::Justification::centred);
    // Lets clicks on the text reach the button beneath.
    caption->setInterceptsMouseClicks(false, false);

    // 5. Aspect row.
    aspectRow = new SxScrollingSegmentController(true);
    aspectRow->segmentWidth = 100;
    aspectRow->callback = this;
    sxAddAndMakeVisible(*this, aspectRow);
    sxSetBounds(*aspectRow, "0, parent.height - 76, left + parent.width, top + 27");
    aspectRow->addSegment("Custom");
    aspectRow->addSegment("Square");
    aspectRow->buildSegmentButtons();
    aspectRow->acceptsClicks = true;

    // 6. Frame editor.
    frameEditor = new CropInsideComponent();
    sxAddAndMakeVisible(*this, frameEditor);
    sxSetBounds(*frameEditor, "4, 27, left+parent.width - 8, top + parent.height - (79 + 27)");
    // layoutImage finds the photograph through this pointer.
    frameEditor->controller = this;
    frameEditor->setOpaque(false);

    // 7. Escape must reach keyPressed.
    setWantsKeyboardFocus(true);
    grabKeyboardFocus();

    // 8.
    frameEditor->layoutImage();
}

void CropController::selectAspect(const CropInsideComponent::Rect& rect, int index)
{
    if (aspectRow != nullptr)
        aspectRow->setSelectedSegment(index);
    if (frameEditor == nullptr)
        return;
    // A fixed aspect puts its own centred frame in place, so the caller's rectangle has to be
    // applied after it.
    frameEditor->setAspectChoice(index);
    frameEditor->setCropRect(rect);
}

CropInsideComponent::Rect CropController::getCropRect(int& aspect)
{
    // Before buildUI the whole image is reported and aspect keeps the caller's value.
    if (frameEditor == nullptr)
        return { 0.0f, 0.0f, 1.0f, 1.0f };
    aspect = frameEditor->getAspectChoice();
    return frameEditor->getCropRect();
}

void CropController::buttonClicked(juce::Button* button)
{
    if (owner != nullptr)
        owner->controlChanged(button);
}

void CropController::segmentChanged(int index)
{
    // A fixed aspect replaces the current frame; "Custom" keeps it.
    if (frameEditor != nullptr)
        frameEditor->setAspectChoice(index);
}

bool CropController::keyPressed(const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    if (key.getKeyCode() != juce::KeyPress::escapeKey || mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown()
        || mods.isCommandDown())
        return false;
    // Detaching does not delete the panel. The message follows later from the queue, which takes
    // over the message object, and its owner pointer is the one held at this moment.
    if (auto* parent = getParentComponent())
        parent->removeChildComponent(this);
    (new CancelCropDialogMessage(owner, this))->post();
    return true;
}
