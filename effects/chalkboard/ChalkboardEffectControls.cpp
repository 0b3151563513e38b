// The page, the tool panel, the brushes and the key handling of the chalkboard.

#include "effects/chalkboard/ChalkboardEffect.h"

#include "core/Helpers.h"
#include "core/ImageBridges.h"
#include "core/ResourceArchive.h"
#include "effects/chalkboard/SxChalkboardFunItem.h"
#include "layers/LayerAppServices.h"
#include "tools/SxBrushLineTool.h"
#include "tools/SxFunStuffPlacementTool.h"
#include "ui/BuiltInArtwork.h"
#include "ui/SxComponentOperations.h"
#include "ui/SxDocumentViewServices.h"
#include "ui/SxLabel.h"
#include "ui/SxMainComponentServices.h"
#include "ui/SxMainTabComponent.h"
#include "ui/SxToolServices.h"
#include "ui/controls/SxColorChipSelectionSlider.h"
#include "ui/controls/SxColorPicker.h"
#include "ui/controls/SxImageButton.h"
#include "ui/controls/SxImageComponent.h"
#include "ui/controls/SxLabelColorPicker.h"
#include "ui/controls/SxLabelImageListSlider.h"
#include "ui/controls/SxLabelThreeSliders.h"
#include "ui/controls/SxScaleToFillImageButton.h"
#include "ui/controls/SxSlider.h"
#include "ui/controls/SxSliderBase.h"
#include "ui/lists/GenericImageList.h"
#include "ui/lists/SxCallOutBox.h"
#include "ui/lists/SxToolLayoutController.h"

#include <memory>
#include <utility>

namespace
{
// Passed as the overlay colour of each button state, so that the artwork is drawn without a tint.
const juce::Colour none = juce::Colours::transparentBlack;

// Adds an artwork button to panel. The artwork argument is a stem: the three states come from its
// Normal, Over and Pressed images. The name matters beyond display, because controlChanged picks
// the action by it. The panel holds the button from here on; the returned pointer is for further
// setup only.
SxImageButton* makeButton(juce::Component& panel, juce::Button::Listener& listener, const char* name,
                          const char* artwork, const char* bounds, const char* tooltip)
{
    auto* button = new SxImageButton(name);
    const juce::String base(artwork);
    button->setImages(false, true, true, BuiltInArtwork::getImage(base + "Normal"), 1.0f, none,
                      BuiltInArtwork::getImage(base + "Over"), 1.0f, none, BuiltInArtwork::getImage(base + "Pressed"),
                      1.0f, none);
    button->setTooltip(tooltip);
    button->addListener(&listener);
    panel.addAndMakeVisible(button);
    sxSetBounds(*button, bounds);
    return button;
}

void makeLabel(juce::Component& panel, const char* name, const char* text, int width, const char* bounds)
{
    auto* label = new SxLabel(name, text);
    label->setFont(juce::Font(12.0f));
    label->setColour(juce::Label::textColourId, juce::Colour(250, 250, 250));
    label->setJustificationType(juce::Justification::centredLeft);
    label->setSize(width, 23);
    panel.addAndMakeVisible(label);
    sxSetBounds(*label, bounds);
}

// Builds one brush slider with its starting value already in place. The name given here must match
// the strings in brushSliderMoved, or moving the slider will be taken for a change of the board
// settings.
SxSlider* makeBrushSlider(juce::Component& panel, Layer& layer, const char* name, double minimum, double maximum,
                          double step, double value, juce::Rectangle<int> bounds, const char* tooltip)
{
    auto* slider = new SxSlider(name, nullptr);
    slider->slider->setRange(minimum, maximum, step);
    // The value goes in silently and the layer starts listening only further down, so building the
    // panel does not run controlChanged.
    slider->slider->setValue(value, juce::dontSendNotification);
    // The inner slider carries the same name as its wrapper, so controlChanged sees one name
    // whichever of the two is reported.
    slider->slider->setName(name);
    panel.addAndMakeVisible(slider);
    slider->setBounds(bounds);
    slider->addSliderListener(&layer);
    slider->slider->setTooltip(tooltip);
    return slider;
}

// Builds a brush that reports to callback. The caller keeps the tool: it is not a child of any
// panel, and releaseControls deletes it. The mode passed in this file is 0 for the paint brush and
// 1 for the erase brush.
SxBrushLineTool* makeBrush(const char* name, const char* artwork, uint8_t mode, const char* tooltip,
                           SxBrushLineToolCallback& callback)
{
    const juce::String base(artwork);
    auto* tool = new SxBrushLineTool(name, BuiltInArtwork::getImage(base + "Normal"),
                                     BuiltInArtwork::getImage(base + "Over"), BuiltInArtwork::getImage(base + "Active"),
                                     mode);
    tool->lineCallback = &callback;
    tool->callback = &callback;
    tool->setTooltip(tooltip);
    return tool;
}
}

// ---- the page ---------------------------------------------------------------

void ChalkboardEffect::buildControls()
{
    // The base class has to run first, as the page is looked up in mainTabs straight afterwards.
    Layer::buildControls();
    auto* page = dynamic_cast<SxMainTabComponent*>(mainTabs[0]);
    // Without a page of the expected type none of the controls below are made and their pointers
    // stay null, which is why the other methods test them before use.
    if (page == nullptr)
        return;
    page->reset(5, 3);
    page->setName("Adjust");
    const juce::Image selected = BuiltInArtwork::getImage("chalkboardAdjustTabSelected");
    page->setTabImages(BuiltInArtwork::getImage("chalkboardAdjustTab"), selected, selected);

    // This control and those below are handed pointers to the settings fields themselves, so the
    // effect has to outlive them. The colour goes in through the constructor and the strength
    // through setValuePointer.
    auto* border = new SxColorChipSelectionSlider("borderWidthAndBorderColorSlider", nullptr, "Border", &borderColor,
                                                  false, false);
    border->setValuePointer(&borderColorStrength);
    border->addLayerListener(this);
    border->controlCallback = this;
    border->slider->setTooltip("Adjust the strength of the chalk for the border.");
    if (border->colourPicker != nullptr)
        border->colourPicker->setTooltip("Choose the color of your border.");
    page->addControl(border);

    auto* three = new SxLabelThreeSliders("borderInsetAndRadiusSliders", nullptr, "Width", "Inset", "Corner");
    // The three pointers follow the order of the captions: Width, Inset and Corner, the last being
    // borderRadius.
    three->setValuePointer(&borderWidth);
    three->setSecondValuePointer(&borderInset);
    three->setThirdValuePointer(&borderRadius);
    three->addLayerListener(this);
    three->slider->setTooltip("Change the thickness of the Border around your image.");
    three->secondSlider->setTooltip("Changes how far off the edge the border is.");
    three->thirdSlider->setTooltip("Adjust the 'Roundness' of the border.");
    page->addControl(three);
    page->setSpaceBefore(three, -5);
    page->setSpaceAfter(three, 5);

    auto* board = new SxColorChipSelectionSlider("chalkboardColorSlider", nullptr, "Chalkboard Color",
                                                 &chalkboardColor, false, false);
    board->setValuePointer(&chalkboardColorStrength);
    board->addLayerListener(this);
    board->controlCallback = this;
    board->slider->setTooltip("Adjusts how much color is applied to the chalkboard. Use this to create green, gray, "
                              "or red tinted chalkboards.");
    if (board->colourPicker != nullptr)
    {
        board->colourPicker->setTooltip("Choose the color of your chalkboard.");
        // Alpha can be chosen for the board colour only; the border's picker is left without it.
        board->colourPicker->setAlphaEnabled(true);
    }
    page->addControl(board);

    smudgePicker = new SxLabelImageListSlider("smudgeStrengthAndImagePicker", nullptr, "Blackboard Strength",
                                              "Chalkboard-Thumbnail_Smudges", "Erased Board", false, false,
                                              "0, 0, left + parent.width, top + parent.height", true, true, false);
    smudgePicker->setValuePointer(&smudgeStrength);
    smudgePicker->addLayerListener(this);
    smudgePicker->slider->setTooltip("Adjust the strength of the 'Erased Board'. Move to the right for stronger.");
    if (smudgePicker->imageList != nullptr)
    {
        // A choice in this list arrives in imageListItemChosen, while the strength slider goes the
        // way of the other settings through the layer listener.
        smudgePicker->imageList->listener = this;
        if (auto* toggle = smudgePicker->imageList->getToggleButton())
            toggle->setTooltip("Choose your chalkboard.");
    }
    page->addControl(smudgePicker);

    auto* divider = new SxImageComponent(juce::String());
    divider->setImage(BuiltInArtwork::getImage("chalkboardDivider"), juce::RectanglePlacement::stretchToFit);
    // The page may not have been laid out yet and then reports no width; 230 stands in until it
    // has one.
    divider->setSize(page->getWidth() > 0 ? page->getWidth() : 230, 4);
    page->addControl(divider);
    page->setSpaceBefore(divider, 10);
    page->setSpaceAfter(divider, 5);

    // An empty area kept free on the page for the editor panel of a placed item. The page owns the
    // container, but the item panels are deleted by their items, see releaseControls.
    itemEditorContainer = new SxComponent(juce::String());
    sxSetBounds(*itemEditorContainer, "0, 0, left + parent.width, top + 300");
    itemEditorContainer->setSize(page->getWidth() > 0 ? page->getWidth() : 230, 300);
    page->addControl(itemEditorContainer);

    // The list is created without a parent and belongs to the effect until openFunStuffPopOver or
    // toolEvent puts it into a component.
    funStuffList = new GenericImageList(false, false, "0, 0, left + parent.width, top + parent.height");
    funStuffList->setSource("Chalkboard-Thumbnail_Fun Stuff");
    funStuffList->title = "Fun Stuff";
    // The grid is laid out by the first build, so the size comes first.
    funStuffList->columns = 4;
    funStuffList->thumbnailSize = 97;
    funStuffList->setSize(440, 200);
    funStuffList->listener = this;
    funStuffList->rebuild();

    page->layoutControls();
    syncControls();
    // An item may already be current when the page is built, because releaseControls drops the
    // item panels but keeps the items. It is passed through funItemAdded again so that it meets
    // the new page.
    if (currentItem != nullptr)
        funItemAdded(placementTool, currentItem);
}

// The smudge choice is stored as an entry name and not as an index, so the picker is set by name
// after the base class has refreshed the other controls.
void ChalkboardEffect::syncControls()
{
    Layer::syncControls();
    if (smudgePicker != nullptr)
        smudgePicker->selectImageByName(smudgeFileName);
}

// Moves the fun-stuff list into the given component and fills it. Adding it there takes it away
// from an earlier parent, since a component has one parent at a time. The rebuild comes after
// setBounds because the grid is laid out for the current size.
void ChalkboardEffect::toolEvent(juce::Component* component)
{
    if (component == nullptr || funStuffList == nullptr)
        return;
    component->addAndMakeVisible(funStuffList);
    funStuffList->setBounds(0, 0, component->getWidth(), component->getHeight());
    funStuffList->rebuild();
}

SxTool* ChalkboardEffect::getActiveOverlay() const
{
    return placementTool;
}

juce::Component* ChalkboardEffect::getFunStuffParent()
{
    return nullptr;
}

// ---- the tool panel ---------------------------------------------------------

juce::Component* ChalkboardEffect::buildToolPanel()
{
    // The panel gets three tabs, each a strip of controls paired with the tool that goes with it:
    // placement, paint brush and erase brush. The strips belong to the component tree, whereas the
    // three tools are deleted in releaseControls.
    auto* panel = new SxComponent("toolComponent");
    panel->setSize(768, 27);
    toolLayout = new SxToolLayoutController();
    panel->addAndMakeVisible(toolLayout);
    sxSetBounds(*toolLayout, "0, 0, left + parent.width, top + parent.height");
    toolLayout->setBounds(0, 0, 768, 27);

    placementTool = new SxFunStuffPlacementTool("placementTool", BuiltInArtwork::getImage("chalkboardPlacementNormal"),
                                                BuiltInArtwork::getImage("chalkboardPlacementOver"),
                                                BuiltInArtwork::getImage("chalkboardPlacementActive"));
    placementTool->callback = this;
    placementTool->document = &SxDocumentViewServices::get();
    placementTool->setTooltip("Move, resize, and rotate selected images or objects.");
    auto* imageTab = new SxComponent(juce::String());
    imageTab->setSize(245, 27);
    makeButton(*imageTab, *this, "addImageItemButton", "chalkboardAddImage", "0, 0, left + 50, top + 27",
               "Add an image from your computer.");
    makeButton(*imageTab, *this, "addFunStuffButton", "chalkboardAddFunStuff", "65, 0, left + 50, top + 27",
               "Add an object from the library.");
    makeButton(*imageTab, *this, "addFunBubbleButton", "chalkboardAddBubble", "130, 0, left + 50, top + 27",
               "Add text.");
    makeButton(*imageTab, *this, "resetPlacementsButton", "chalkboardResetPlacements", "195, 0, left + 50, top + 27",
               "Clear all objects and reset the main photo back to it's original size.");
    toolLayout->addTool("Image Tool", imageTab, placementTool);

    brushOnTool = makeBrush("brushOnTool", "chalkboardBrushOn", 0, "Brush color onto the image.", *this);
    // The tool receives a fraction of the user's strength: the default 0.5 becomes 0.5 * 0.35 =
    // 0.175. brushSliderMoved holds the same factor, so change both together or the brush will
    // jump when its slider is first moved.
    brushOnTool->setStrength(paintBrushStrength * 0.35f);
    brushOnTool->setBrushSize(paintBrushSize);
    auto* brushTab = new SxComponent(juce::String());
    brushTab->setSize(438, 27);
    // The chip edits paintColor directly. The colour that is really painted is paintStrokeColor,
    // which controlChanged derives when the chip reports a change.
    mainColorChip = new SxLabelColorPicker("mainColorChip", juce::String(), &paintColor, false, false);
    brushTab->addAndMakeVisible(mainColorChip);
    sxSetBounds(*mainColorChip, "3, 2, left + 30, top + 35");
    if (mainColorChip->picker != nullptr)
    {
        sxSetBounds(*mainColorChip->picker, "(parent.width / 2) - (width / 2), 3, left + 17, top + 17");
        mainColorChip->picker->outlineColour = juce::Colour::fromFloatRGBA(0.4f, 0.4f, 0.4f, 1.0f);
    }
    mainColorChip->listener = this;
    updateComponents.add(mainColorChip);
    // Sets the paint colour to fully transparent, which turns the paint brush into a remover of
    // paint, see drawStrokeSegment.
    auto* transparency = new SxScaleToFillImageButton("transparencyButton");
    const juce::Image clear = BuiltInArtwork::getImage("chalkboardTransparencyNormal");
    transparency->setImages(false, true, true, clear, 0.9f, none, clear, 1.0f, none,
                            BuiltInArtwork::getImage("chalkboardTransparencyPressed"), 1.0f, none);
    transparency->addListener(this);
    brushTab->addAndMakeVisible(transparency);
    transparency->setBounds(43, 0, 31, 27);
    makeButton(*brushTab, *this, "resetPaintButton", "chalkboardResetPaint", "82, 0, left + 50, top + 27",
               "Clear all color painted on the image.");
    makeLabel(*brushTab, "brushSize", "Brush Size:", 190, "138, 3, left + 60, top + 23");
    // The range of 15 to 320 also governs the bracket keys, as handleBracket reads its limits and
    // its step from this slider.
    brushOnSizeSlider = makeBrushSlider(*brushTab, *this, "brushOnSizeSlider", 15.0, 320.0, 1.0, paintBrushSize,
                                        { 193, 5, 100, 21 }, "Changes the diameter of the brush.");
    makeLabel(*brushTab, "brushOpacityLabel", "Strength:", 200, "288, 3, left + 55, top + 23");
    // The slider shows percent while paintBrushStrength is a fraction, hence the factor 100 here
    // and 0.01 in brushSliderMoved.
    brushOnOpacitySlider = makeBrushSlider(*brushTab, *this, "brushOnOpacitySlider", 10.0, 100.0, 0.01,
                                           paintBrushStrength * 100.0f, { 340, 5, 100, 21 },
                                           "Changes the strength of the brush.");
    toolLayout->addTool("Brush Tool", brushTab, brushOnTool);

    brushOffTool = makeBrush("brushOffTool", "chalkboardBrushOff", 1, "Use this brush to remove chalk on the image.",
                             *this);
    // The erase brush uses the factor 0.5 instead of 0.35, so the default strength gives 0.25. The
    // same number stands in the table of brushSliderMoved.
    brushOffTool->setStrength(eraseBrushStrength * 0.5f);
    brushOffTool->setBrushSize(eraseBrushSize);
    auto* eraseTab = new SxComponent(juce::String());
    eraseTab->setSize(367, 27);
    makeButton(*eraseTab, *this, "resetChalkErasePaintButton", "chalkboardResetErase", "0, 0, left + 50, top + 27",
               "Resets the erased chalk.");
    makeLabel(*eraseTab, "brushSize", "Brush Size:", 190, "55, 3, left + 60, top + 23");
    brushOffSizeSlider = makeBrushSlider(*eraseTab, *this, "brushOffSizeSlider", 15.0, 320.0, 1.0, eraseBrushSize,
                                         { 110, 5, 100, 21 }, "Changes the diameter of the brush.");
    makeLabel(*eraseTab, "brushOpacityLabel", "Strength:", 200, "205, 3, left + 55, top + 23");
    brushOffOpacitySlider = makeBrushSlider(*eraseTab, *this, "brushOffOpacitySlider", 25.0, 100.0, 0.01,
                                            eraseBrushStrength * 100.0f, { 255, 5, 100, 21 },
                                            "Changes the strength of the erase chalk brush.");
    toolLayout->addTool("Erase Tool", eraseTab, brushOffTool);

    for (auto* tool : { (SxTool*) placementTool, (SxTool*) brushOnTool, (SxTool*) brushOffTool })
        tool->document = &SxDocumentViewServices::get();
    // Comes after the last addTool, so that the layout is built with all three entries.
    toolLayout->build();
    SxToolServices::get().setActiveTool(placementTool);
    return panel;
}

// Selects the entry that was added first, which is the image tab. Does nothing before the tool
// panel is built or while it has no entries.
void ChalkboardEffect::showFirstToolTab()
{
    if (toolLayout != nullptr && ! toolLayout->entries.empty())
        toolLayout->selectEntry(toolLayout->entries.front());
}

// Takes down the page and the tools but leaves the placed items alone. The order matters: item
// panels, then the page, then the tools, then the pop-over with its list. Afterwards the control
// pointers are null, so methods that run later find nothing to touch.
void ChalkboardEffect::releaseControls()
{
    // Every item's panel goes before the page: the one shown in the page's
    // container is taken out of it first, so nothing is deleted twice.
    for (auto* entry : chalkItems)
        if (auto* item = dynamic_cast<SxChalkboardFunItem*>(entry))
            item->deleteItemPanel();
    Layer::releaseControls();
    auto& tools = SxToolServices::get();
    // No tool may stay active while the three are deleted below.
    tools.setActiveTool(nullptr);
    for (auto** tool : { (SxTool**) &placementTool, (SxTool**) &brushOnTool, (SxTool**) &brushOffTool })
        if (*tool != nullptr)
        {
            // The services must drop their reference before the tool is destroyed at the end of
            // this pass. The member is set to null first, so it never points at a tool that is
            // being deleted.
            tools.forgetTool(*tool);
            const std::unique_ptr<SxTool> owned(std::exchange(*tool, nullptr));
        }
    // This has to come before the ownership test below. It takes the list out of the pop-over
    // panel, which leaves the list without a parent and so for the effect to delete.
    dropFunStuffPopOver();
    // The list is the effect's while no tool panel holds it.
    GenericImageList* list = std::exchange(funStuffList, nullptr);
    // With a parent the list is that component's to delete, and the unique_ptr stays empty;
    // deleting it here as well would free it twice.
    const std::unique_ptr<GenericImageList> owned(list != nullptr && list->getParentComponent() == nullptr ? list
                                                                                                         : nullptr);
    // These point at children of the page or the tool panel, so they are only cleared and not
    // deleted.
    smudgePicker = nullptr;
    mainColorChip = nullptr;
    toolLayout = nullptr;
    brushOnSizeSlider = brushOnOpacitySlider = brushOffSizeSlider = brushOffOpacitySlider = nullptr;
    itemEditorContainer = nullptr;
}

// ---- control changes --------------------------------------------------------

void ChalkboardEffect::openFunStuffPopOver(juce::Component* button)
{
    // All conditions are checked before the old pop-over is dropped, so a call that cannot open a
    // new one changes nothing.
    auto* mainWindow = SxMainComponentServices::get().getMainWindow();
    if (funStuffList == nullptr || button == nullptr || mainWindow == nullptr)
        return;
    // Clears away a box left over from an earlier opening and frees the list from its panel, ready
    // for the new one.
    dropFunStuffPopOver();
    funStuffPanel = std::make_unique<SxComponent>("funStuffPopOverContainer");
    // The height is taken from the window's width: a window 1200 wide gives a panel of 440 by 400.
    funStuffPanel->setSize(440, mainWindow->getWidth() / 3);
    funStuffPanel->addAndMakeVisible(funStuffList);
    funStuffList->setBounds(0, 0, funStuffPanel->getWidth(), funStuffPanel->getHeight());
    funStuffList->rebuild();
    // A button's bounds are relative to its parent, so the conversion into window coordinates
    // starts from the parent and not from the button.
    const auto area = mainWindow->getLocalArea(button->getParentComponent(), button->getBounds());
    callOutBox = std::make_unique<SxCallOutBox>(*funStuffPanel, area, mainWindow);
    SxMainComponentServices::get().presentModalOverlay(callOutBox.get(), false);
}

// Can be called at any time, also when nothing is open. It must not run from within the list's own
// callback, because the box and the panel around the list are destroyed here; imageListItemChosen
// therefore only dismisses the box.
void ChalkboardEffect::dropFunStuffPopOver()
{
    if (callOutBox != nullptr && ! callOutBox->isDismissed())
        callOutBox->dismiss();
    // The panel deletes its children: the list is taken out first.
    if (funStuffPanel != nullptr && funStuffList != nullptr && funStuffList->getParentComponent() == funStuffPanel.get())
        funStuffPanel->removeChildComponent(funStuffList);
    // The box was constructed with a reference to the panel, so it goes first.
    callOutBox.reset();
    funStuffPanel.reset();
}

// Removes either the erased areas or the painted colour of the current item, for the two reset
// buttons. Other items keep theirs, although a brush stroke is offered to all of them.
void ChalkboardEffect::clearCurrentItemPaint(bool erase)
{
    // Must precede any change to the item, since a preview render may be reading its mask or
    // paint.
    holdRenders();
    if (chalkItems.empty() || currentItem == nullptr)
        return;
    if (erase)
        currentItem->clearEraseMask();
    else
        currentItem->clearColorPaint();
    // The corners are brought up to date before the bounds are taken, so that the region rendered
    // again matches the item's present placement.
    currentItem->updateCorners();
    float rect[4] = { 0.0f, 0.0f, 0.0f, 0.0f };
    const auto bounds = transformBounds(*currentItem);
    unionRect(rect, bounds.data());
    LayerAppServices::get().renderPreviewRegion(rect, false);
}

// Dispatches on the control's name. Named buttons and brush controls are handled one by one;
// whatever remains counts as a change of the board settings. A null control has an empty name and
// ends up there too.
void ChalkboardEffect::controlChanged(juce::Component* control)
{
    const juce::String name = control != nullptr ? control->getName() : juce::String();
    if (name == "addFunStuffButton")
        openFunStuffPopOver(control);
    else if (name == "addFunBubbleButton")
        addBubbleItem();
    else if (name == "addImageItemButton")
    {
        if (SxImageRgbaBytes* photo = openImageWithPanel())
            addImageItem(photo);
    }
    else if (name == "resetPlacementsButton")
    {
        // Passes false for keepItems because this button clears the placed items, not just cached
        // images. The working image comes from the owner if there is one and otherwise from the
        // application.
        releaseRenderCaches(ownerCallback != nullptr ? ownerCallback->getWorkingImage()
                                                     : LayerAppServices::get().getWorkingImage(),
                            false);
        syncControls();
        reportChange();
    }
    else if (name == "resetPaintButton")
        clearCurrentItemPaint(false);
    else if (name == "resetChalkErasePaintButton")
        clearCurrentItemPaint(true);
    else if (brushSliderMoved(name))
        return;
    else if (name == "mainColorChip")
    {
        // Mixes each channel with 20 percent white to get a chalkier stroke: 0 becomes 51, 100
        // becomes 80 + 51 = 131, and 255 stays 255. paintColor keeps the chosen value, so the chip
        // does not drift lighter with each change.
        juce::uint32 lightened = 0;
        for (int k = 0; k < 4; ++k)
        {
            const int b = (int) ((paintColor >> (8 * k)) & 0xFF);
            lightened |= (juce::uint32) std::min(255, (int) (0.8f * (float) b + 0.2f * 255.0f)) << (8 * k);
        }
        paintStrokeColor = lightened;
    }
    else if (name == "transparencyButton")
    {
        // Alpha is the lowest byte, so 0x336699FF becomes 0x33669900. The stroke colour has to be
        // cleared as well, because that is the one drawStrokeSegment tests.
        paintColor &= 0xFFFFFF00u;
        paintStrokeColor &= 0xFFFFFF00u;
        if (mainColorChip != nullptr && mainColorChip->picker != nullptr)
            mainColorChip->picker->setColour(paintColor);
    }
    else
    {
        // Published before the change is reported, so that a render started by the report can pick
        // up the new values.
        settingsSnapshot.publish();
        syncControls();
        reportChange();
    }
}

// Returns true when the name belonged to a brush slider, and controlChanged then stops. Brush size
// and strength affect future strokes only, so neither the settings snapshot nor the preview is
// touched.
bool ChalkboardEffect::brushSliderMoved(const juce::String& name)
{
    // One row per brush, so that both share the code below. size and strength are references:
    // assigning to them writes the effect's own fields.
    struct Brush
    {
        const char* sizeName;
        const char* opacityName;
        SxSlider* sizeSlider;
        SxSlider* opacitySlider;
        float& size;
        float& strength;
        // The tool's strength per unit of the brush strength.
        float toolStrength;
        SxBrushLineTool* tool;
    };
    const Brush brushes[2] = {
        { "brushOnSizeSlider", "brushOnOpacitySlider", brushOnSizeSlider, brushOnOpacitySlider, paintBrushSize,
          paintBrushStrength, 0.35f, brushOnTool },
        { "brushOffSizeSlider", "brushOffOpacitySlider", brushOffSizeSlider, brushOffOpacitySlider, eraseBrushSize,
          eraseBrushStrength, 0.5f, brushOffTool },
    };
    for (const Brush& brush : brushes)
    {
        // The slider is tested as well as the name, since the pointers are null while no tool
        // panel exists.
        if (name == brush.sizeName && brush.sizeSlider != nullptr)
        {
            brush.size = (float) brush.sizeSlider->slider->getValue();
            if (brush.tool != nullptr)
                brush.tool->setBrushSize(brush.size);
            return true;
        }
        if (name == brush.opacityName && brush.opacitySlider != nullptr)
        {
            // Percent to fraction, then scaled for the tool: 80 is stored as 0.8 and reaches the
            // paint brush as 0.28 and the erase brush as 0.4.
            brush.strength = (float) brush.opacitySlider->slider->getValue() * 0.01f;
            if (brush.tool != nullptr)
                brush.tool->setStrength(brush.strength * brush.toolStrength);
            return true;
        }
    }
    return false;
}

// Serves two lists, told apart by pointer: the fun-stuff list adds an item, the smudge list
// changes the board.
void ChalkboardEffect::imageListItemChosen(GenericImageList* list, int index)
{
    if (list == nullptr)
        return;
    if (list == funStuffList)
    {
        // Closed only: the list that reports the choice is inside it.
        if (callOutBox != nullptr && ! callOutBox->isDismissed())
            callOutBox->dismiss();
        chosenFunStuffIndex = index;
        // The object is loaded and added 50 ms later in timerCallback, when the list's callback
        // has returned. Only the index is remembered, so a second choice within that time replaces
        // the first.
        startTimer(100, 50);
        return;
    }
    if (smudgePicker != nullptr && list == smudgePicker->imageList)
    {
        // A running render may be using the smudge image, so it has to end before the image is
        // dropped.
        holdRenders();
        dropSmudgeImage();
        const juce::StringArray names = resourceEntryNames(smudgesGroup, false);
        // An index outside the entries leaves the previous name in force.
        if (index >= 0 && index < names.size())
            smudgeFileName = names[index];
        settingsSnapshot.publish();
        reportChange();
    }
}

void ChalkboardEffect::timerCallback(int timerId)
{
    // Stopped first, which makes the timers handled here fire once per start.
    stopTimer(timerId);
    if (timerId == 101)
        parametersChanged(nullptr);
    else if (timerId == 100)
    {
        // The index counts thumbnails, so it is resolved in the thumbnail group. The full object
        // is then loaded from funStuffGroup under the same name, which means both groups must use
        // identical entry names.
        const juce::StringArray names = resourceEntryNames("Chalkboard-Thumbnail_Fun Stuff", false);
        if (chosenFunStuffIndex < 0 || chosenFunStuffIndex >= names.size())
            return;
        const juce::String name = names[chosenFunStuffIndex];
        // If the object cannot be loaded no item is added; otherwise addFunStuffItem takes it
        // over.
        if (SxImageRgbaBytes* object = loadResourceRgbaImage(funStuffGroup, name))
            addFunStuffItem(object, name);
    }
    else
        Layer::timerCallback(timerId);
}

// ---- keys -------------------------------------------------------------------

bool ChalkboardEffect::handleBracket(bool up, float& size, SxSlider* slider, SxBrushLineTool* tool)
{
    // Without the slider there are no limits to work with, and the key is reported as not handled.
    if (slider == nullptr)
        return false;
    const float minimum = (float) slider->slider->getMinimum(), maximum = (float) slider->slider->getMaximum();
    // A tenth of the maximum in whole units, which is 32 for a maximum of 320. From 100 the sizes
    // go up to 132 and down to 68, 36 and then 15, where 36 - 32 = 4 is raised to the minimum.
    const float step = (float) (int) (0.1f * maximum);
    if (up)
    {
        // The exact comparison works because the clamping below lands precisely on the limit. At
        // the limit the method returns false, so the key counts as unused.
        if (size == maximum)
            return false;
        size = std::min(size + step, maximum);
    }
    else
    {
        if (size == minimum)
            return false;
        size = std::max(size - step, minimum);
    }
    if (tool != nullptr)
        tool->setBrushSize(size);
    // Set silently, since size and the tool already have the new value and brushSliderMoved need
    // not run.
    slider->slider->setValue(size, juce::dontSendNotification);
    return true;
}

// The brackets resize whichever brush is active, ] for larger and [ for smaller. With any other
// tool the key is left to others.
bool ChalkboardEffect::handleKeyPress(const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    if (code != '[' && code != ']')
        return false;
    SxTool* current = SxToolServices::get().getActiveTool();
    // Also keeps a null active tool from matching a brush pointer that is null because the tool
    // panel is not built.
    if (current == nullptr)
        return false;
    if (current == brushOnTool)
        return handleBracket(code == ']', paintBrushSize, brushOnSizeSlider, brushOnTool);
    if (current == brushOffTool)
        return handleBracket(code == ']', eraseBrushSize, brushOffSizeSlider, brushOffTool);
    return false;
}

// ---- brushes ----------------------------------------------------------------

void ChalkboardEffect::drawStrokeSegment(SxBrushLineTool* tool, const SxStrokePoint& to, const SxStrokePoint&,
                                         SxBrush* brush, bool)
{
    // The dabs change the items' paint and erase masks, which a render reads, so renders are held
    // before each segment.
    holdRenders();
    if (tool == nullptr)
        return;
    if (tool == brushOnTool)
    {
        // A stroke colour with zero alpha, as set by the transparency button, removes paint
        // instead of adding it.
        const bool erase = (paintStrokeColor & 0xFF) == 0;
        // Each dab is offered to every chalk item, selected or not. Only the segment's end point
        // is used.
        for (auto* entry : chalkItems)
            if (auto* item = dynamic_cast<SxChalkboardFunItem*>(entry))
                item->stampColorDab(to, brush, paintStrokeColor, erase);
    }
    else if (tool == brushOffTool)
        for (auto* entry : chalkItems)
            if (auto* item = dynamic_cast<SxChalkboardFunItem*>(entry))
                item->stampEraseDab(to, brush, 255, false);
}

// Outlines the selected items while one of the two brushes is in use, as a guide to where they
// lie.
void ChalkboardEffect::paintStrokeOverlay(SxBrushLineTool* tool, juce::Graphics& g, SxDocumentViewServices* document,
                                          const float*)
{
    // The separate null test is needed because a null tool would equal a brush pointer that is
    // null.
    if (document == nullptr || (tool != brushOnTool && tool != brushOffTool) || tool == nullptr)
        return;
    g.setColour(juce::Colour(255, 120, 120));
    for (auto* item : chalkItems)
    {
        if (! item->isSelected)
            continue;
        // The placement may have changed since the corners were last computed, so they are
        // refreshed before being drawn.
        item->updateCorners();
        juce::Path outline;
        // The order that leads round the frame. Joining the corners as 0, 1, 2, 3 would make two
        // sides cross.
        const int order[4] = { 0, 2, 3, 1 };
        for (int k = 0; k < 4; ++k)
        {
            const SxStrokePoint p = document->imageToView(item->corners[order[k]]);
            if (k == 0)
                outline.startNewSubPath(p.x, p.y);
            else
                outline.lineTo(p.x, p.y);
        }
        outline.closeSubPath();
        g.strokePath(outline, juce::PathStrokeType(1.1f));
    }
}
