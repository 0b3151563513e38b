// The "Adjust" page, the paper panel and the brush tools of the cubist styles.

#include "effects/cubist/Blokkia_Plane.h"

#include "core/ResourceArchive.h"
#include "imaging/RandomNumbers.h"
#include "layers/LayerCallback.h"
#include "tools/SxPointListLineTool.h"
#include "ui/BuiltInArtwork.h"
#include "ui/ColorComponent.h"
#include "ui/SxComponentOperations.h"
#include "ui/SxLayoutController.h"
#include "ui/SxMainComponentServices.h"
#include "ui/SxMainTabComponent.h"
#include "ui/SxToolServices.h"
#include "ui/controls/SxColorChipSelectionSlider.h"
#include "ui/controls/SxImageButton.h"
#include "ui/controls/SxLabelFiveColorPickers.h"
#include "ui/controls/SxLabelSlider.h"
#include "ui/controls/SxLabelTwoSliders.h"
#include "ui/controls/SxSliderBase.h"
#include "ui/controls/SxThreeImageButton.h"
#include "ui/lists/GenericImageList.h"
#include "ui/lists/SxCustomImageComponent.h"
#include "ui/lists/SxGenericSlideLayoutComponent.h"
#include "ui/lists/SxLabelSegmentController.h"

namespace
{
constexpr int kRowWidth = 230;

// The row receives the addresses of both floats, not their values, so callers must pass members of
// the layer and not locals that end before the row does.
SxLabelTwoSliders* makeTwoSliders(Layer& layer, const char* name, const char* first, const char* second,
                                  float& firstValue, float& secondValue, const char* firstTooltip,
                                  const char* secondTooltip)
{
    auto* row = new SxLabelTwoSliders(name, nullptr, first, second);
    row->setValuePointer(&firstValue);
    row->setSecondValuePointer(&secondValue);
    row->addLayerListener(&layer);
    row->slider->setTooltip(firstTooltip);
    row->secondSlider->setTooltip(secondTooltip);
    return row;
}

// Adds one segment per label and builds them afterwards, so two labels give two segments. The int
// is passed by address and holds a zero-based choice: paperStyle 0 is "Papers", 1 is "Custom".
SxLabelSegmentController* makeSegments(SxControlChangedCallback& callback, const char* name, const char* title,
                                       int& value, const juce::StringArray& labels, int width)
{
    auto* row = new SxLabelSegmentController(name, title, &value, 0, false);
    row->callback = &callback;
    sxSetSize(*row, width, 50);
    for (const auto& label : labels)
        row->addSegments(label, 1);
    row->buildSegments();
    return row;
}

// The artwork name is a prefix: "effectBrushOff" loads "effectBrushOffNormal",
// "effectBrushOffOver" and "effectBrushOffActive". The strip gets a raw pointer for display, while
// the returned unique_ptr owns the tool until releaseLineTools() resets it.
std::unique_ptr<SxPointListLineTool> makeLineTool(Blokkia_Plane& layer, const char* name, const char* artwork,
                                                  uint8_t id, const char* bounds, const char* tooltip,
                                                  juce::Component& strip)
{
    const juce::String base(artwork);
    auto tool = std::make_unique<SxPointListLineTool>(name, BuiltInArtwork::getImage(base + "Normal"),
                                                      BuiltInArtwork::getImage(base + "Over"),
                                                      BuiltInArtwork::getImage(base + "Active"), id);
    tool->callback = &layer;
    tool->setTooltip(tooltip);
    strip.addAndMakeVisible(tool.get());
    sxSetBounds(*tool, bounds);
    return tool;
}
}

juce::Component* Blokkia_Plane::buildToolPanel()
{
    auto* strip = new ColorComponent();
    strip->colour = juce::Colours::transparentBlack;
    strip->setSize(100, 28);
    // Tool id 0 stores erase 0 (tiles back on), id 1 erase 1 (tiles off), so
    // each tool does what its tooltip says.
    lineOnTool = makeLineTool(*this, "lineOnTool", "effectBrushOff", 0, "0, 0, left + 50, top + 27",
                              "Add back the effect that was removed.", *strip);
    lineOffTool = makeLineTool(*this, "lineOffTool", "effectBrushOn", 1, "48, 0, left + 50, top + 27",
                               "Remove the effect on specific parts of the image.", *strip);
    // controlChanged() recognises this button by exactly this name, so the two strings must change
    // together.
    restoreShapesButton = new SxImageButton("restoreShapesButton");
    const juce::Colour none = juce::Colours::transparentBlack;
    restoreShapesButton->setImages(false, true, true, BuiltInArtwork::getImage("effectBrushRestoreNormal"), 1.0f, none,
                                   BuiltInArtwork::getImage("effectBrushRestoreOver"), 1.0f, none,
                                   BuiltInArtwork::getImage("effectBrushRestorePressed"), 1.0f, none);
    restoreShapesButton->setTooltip("Resets the image to before. Removes all brushing.");
    restoreShapesButton->addListener(this);
    strip->addAndMakeVisible(restoreShapesButton);
    sxSetBounds(*restoreShapesButton, "96, 0, left + 50, top + 27");
    return strip;
}

// The base method runs first because the page is read from mainTabs afterwards. Without a page no
// control is created here, which is one reason why other methods test the control pointers for
// null.
void Blokkia_Plane::buildControls()
{
    Layer::buildControls();
    auto* page = dynamic_cast<SxMainTabComponent*>(mainTabs[0]);
    if (page == nullptr)
        return;
    page->reset(5, 3);
    page->setName("Adjust");
    page->setTabImages(BuiltInArtwork::getImage("blokkiaTabNormal"), BuiltInArtwork::getImage("blokkiaTabSelected"),
                       BuiltInArtwork::getImage("blokkiaTabSelected"));

    sizeSliders = makeTwoSliders(*this, "shapeSizeandGutterSliders", "Shape Size", "Shape Spacing", tileSize,
                                 gutterSize, "Change how big the shapes can get.",
                                 "Change the spacing between the shapes revealing the background paper.");
    page->addControl(sizeSliders);

    // Two segments are only the starting set. A style with another number of shapes replaces them
    // through setTileStyleSegments(), as Okkerlapping does with three.
    tileStyleSegment = makeSegments(*this, "tileStyleSegment", "Shape Style", tileStyle, { "1", "2" }, kRowWidth);
    tileStyleSegment->setSegmentsTooltip(
        "Select between the different shapes. There are different shapes available per style.");
    page->addControl(tileStyleSegment);

    auto* holder = new SxComponent("blokkiaPlaneHoldingComponent");
    sxSetSize(*holder, kRowWidth, 50);
    colorStyleSegment = makeSegments(*this, "colorStyleSegment", "Color Style", colorStyle, { "1", "2" }, 90);
    colorStyleSegment->setSegmentsTooltip("Switch between using one or five tones to overlay your shapes. Use the "
                                          "color boxes to change the colors.");
    holder->addAndMakeVisible(colorStyleSegment);
    colorStyleSegment->setBounds(0, 0, 90, 50);
    // The name is the key by which controlChanged() finds this button; a rename here alone would
    // stop a new seed from being drawn.
    randomizeButton = new SxThreeImageButton("randomizeFilter", "Randomize Positions", false);
    randomizeButton->setTooltip("Randomize the position of the different sized shapes and also how many shapes are "
                                "affected by the Tint Strength chosen below.");
    randomizeButton->addListener(this);
    holder->addAndMakeVisible(randomizeButton);
    randomizeButton->setBounds(100, 20, kRowWidth - 100, 27);
    page->addControl(holder);

    tintColors = new SxLabelFiveColorPickers("tintColors", "Color Palette", &color1, &color2, &color3, &color4,
                                             &color5, false);
    tintColors->listener = this;
    for (auto* picker : tintColors->pickers)
        if (picker != nullptr)
            picker->setTooltip("Choose a color to overlay your image / Choose the colors to overlay your image.");
    page->addControl(tintColors);

    tintSliders = makeTwoSliders(*this, "sepiaStrengthAndVariationSliders", "Color Strength", "Color Variation",
                                 sepiaStrength, imageVariation,
                                 "Change the opacity of chosen color/colors overlaying your image.",
                                 "Change how different the contrast is per shape.");
    page->addControl(tintSliders);
    shiftSliders = makeTwoSliders(*this, "imageShiftAndGradientSliders", "Image Shift", "Edge Gradient", imageShift,
                                  gradientStrength, "Changes how much the image is rotated in each shape.",
                                  "Adds a gradient around the edge of the shapes to give them a more 3-dimensional "
                                  "look.");
    page->addControl(shiftSliders);
    shadowStrengthSlider = stylesettings::sliderRow(*this, settingsTable(), "dropShadowStrength", settings());
    shadowHeightSlider = stylesettings::sliderRow(*this, settingsTable(), "dropShadowHeight", settings());
    page->addControlPair(shadowStrengthSlider, shadowHeightSlider, false);

    paperPanel = new SxGenericSlideLayoutComponent("slideLayoutComponent", "Paper Choices");
    paperPanel->panelTitle = "Paper Styles";
    // The lower bound covers a page that has no width yet: a width of 0 would give -2 and becomes
    // 10.
    sxSetSize(*paperPanel, juce::jmax(10, page->getWidth() - 2), 31);
    paperStyleSegment = makeSegments(*this, "customPaperSegment", "Paper Style", paperStyle, { "Papers", "Custom" },
                                     kRowWidth);
    paperList = new GenericImageList(true, false, {});
    paperList->setName("paperList");
    paperList->listener = this;
    // The list shows this group, but imageListItemChosen() applies the chosen index to
    // backgroundsGroup. Both groups therefore need matching entries in the same order.
    paperList->setSource(backgroundThumbnailsGroup);
    paperList->setSize(230, 600);
    paperList->rebuild();
    // Not added to the panel here. rebuildPaperPanel() inserts it when paperStyle is not 0, and
    // until then it has no parent that could delete it.
    customImageComponent = new SxCustomImageComponent("customImageComponent", "Custom Paper");
    customImageComponent->callbacks.push_back(this);
    paperTintSlider = new SxColorChipSelectionSlider("paperTintColorSlider", nullptr, "Paper Tint", &paperTintColor,
                                                     false, false);
    paperTintSlider->setValuePointer(&paperTintStrength);
    paperTintSlider->addLayerListener(this);
    paperTintSlider->controlCallback = this;
    paperTintSlider->slider->setTooltip("Changes the opacity of the chosen color.");
    paperTintSlider->colourPicker->setTooltip("Choose the paper tint color with the color box.");
    paperPanel->layoutController->addControl(paperStyleSegment);
    paperPanel->layoutController->addControl(paperTintSlider);
    paperPanel->layoutController->addControl(paperList);
    paperPanel->buildContentPanel();
    page->addControl(paperPanel);

    page->layoutControls();
    // Comes last because syncControls() rearranges the paper panel only when the panel and its
    // four rows all exist. After it the panel shows the rows that match paperStyle.
    syncControls();
}

// Detaches the four paper rows, then puts back those for the current paperStyle. Rows left out
// stay alive without a parent, so switching back needs no new controls, and
// releaseDetachedPaperRows() deletes them in the end.
void Blokkia_Plane::rebuildPaperPanel()
{
    SxLayoutController* inner = paperPanel->layoutController;
    if (inner == nullptr)
        return;
    // Each row is removed through its actual parent, because paperList is placed directly in
    // insideComponent or inner and not through the controller. The casts give the braced list a
    // single element type.
    for (juce::Component* c : { (juce::Component*) paperList, (juce::Component*) customImageComponent,
                                (juce::Component*) paperTintSlider, (juce::Component*) paperStyleSegment })
        if (c != nullptr && c->getParentComponent() != nullptr)
            c->getParentComponent()->removeChildComponent(c);
    inner->removeAllControls();
    inner->addControl(paperStyleSegment);
    if (paperStyle != 0)
    {
        inner->addControl(customImageComponent);
        paperList->setVisible(false);
        paperTintSlider->setVisible(false);
    }
    else
    {
        inner->addControl(paperTintSlider);
        customImageComponent->setVisible(false);
        const int top = inner->layoutControls();
        if (auto* holder = paperPanel->insideComponent != nullptr ? paperPanel->insideComponent : inner)
        {
            // The list joins its parent before the bounds are set, since they refer to the
            // parent's size: in a parent of 250 by 500 the list becomes 230 by 380.
            holder->addAndMakeVisible(paperList);
            sxSetBounds(*paperList, juce::String::formatted("%d, %d, left + parent.width - 20, top + parent.height - 120",
                                                           inner->getX(), top + 10));
        }
    }
    inner->layoutControls();
}

// Without tabs or colour pickers only the base part runs. notifyChange() relies on this, as it
// calls the method without checking whether the controls have been built.
void Blokkia_Plane::syncControls()
{
    Layer::syncControls();
    if (mainTabs.isEmpty() || tintColors == nullptr)
        return;
    if (paperList != nullptr)
        paperList->setSelectedName(backgroundFileName);
    // With one tone the first picker edits sepiaColor, with five it edits color1. The pointer is
    // switched before updateFromModel() so that the picker shows the colour it will change.
    tintColors->boundColours[0] = colorStyle == 0 ? &sepiaColor : &color1;
    tintColors->updateFromModel();
    for (int i = 1; i < 5; ++i)
        if (tintColors->pickers[i] != nullptr)
            tintColors->pickers[i]->setEnabled(colorStyle != 0);
    if (paperPanel != nullptr && paperStyleSegment != nullptr && paperList != nullptr
        && customImageComponent != nullptr && paperTintSlider != nullptr)
        rebuildPaperPanel();
}

// The settings are published before anything else, so that work set off by the owner or by
// parametersChanged() finds the new values. The controls follow next, because a changed colorStyle
// or paperStyle alters which of them are enabled or shown.
void Blokkia_Plane::notifyChange()
{
    publishSettings();
    syncControls();
    if (ownerCallback != nullptr)
        ownerCallback->layerStackChanged();
    parametersChanged(nullptr);
}

// Buttons are told apart by component name. Another control, or null, goes straight to
// notifyChange(): the sliders and segments hold pointers to the settings, so there is no value to
// copy here.
void Blokkia_Plane::controlChanged(juce::Component* control)
{
    if (control != nullptr && control->getName() == "randomizeFilter")
    {
        seed = (int) (randomFloat() * 5000.0f);
        // The tiles are laid out again at once only if there is an owner with a working image;
        // otherwise just the seed changes.
        if (ownerCallback != nullptr)
            if (SxImageRgbaBytes* working = ownerCallback->getWorkingImage())
                generateTiles(*working);
    }
    else if (control != nullptr && control->getName() == "restoreShapesButton")
        userClicks.clear();
    notifyChange();
}

void Blokkia_Plane::imageListItemChosen(GenericImageList* list, int index)
{
    if (list != nullptr && list == paperList)
    {
        freePaperImage();
        // juce::StringArray returns an empty string for an index outside its range, so a bad index
        // leaves the name empty instead of reading past the end.
        backgroundFileName = resourceEntryNames(backgroundsGroup, false)[index];
        // This entry forces the tint to full strength, replacing whatever the slider held;
        // choosing another entry leaves the strength as it was.
        if (backgroundFileName == "2_Gray")
            paperTintStrength = 1.0f;
        if (paperPanel != nullptr)
            paperPanel->controlChanged(list);
        syncControls();
    }
    publishSettings();
    if (ownerCallback != nullptr)
        ownerCallback->layerStackChanged();
    parametersChanged(nullptr);
}

// The tool services work with raw pointers, so a tool is deactivated and forgotten before reset()
// destroys it; the reverse order would leave them a dangling pointer. Tools already released are
// skipped, so a second call does nothing.
void Blokkia_Plane::releaseLineTools()
{
    for (auto* tool : { &lineOnTool, &lineOffTool })
    {
        if (*tool == nullptr)
            continue;
        SxToolServices::get().setActiveTool(nullptr);
        SxToolServices::get().forgetTool(tool->get());
        tool->reset();
    }
}

// With paperStyle 1 this deletes paperList and paperTintSlider, with 0 customImageComponent. The
// members still hold the old addresses afterwards, so the caller has to null them before anything
// tests them again.
void Blokkia_Plane::releaseDetachedPaperRows()
{
    // The rows of the paper style not shown sit in no component, which would
    // otherwise delete them with itself.
    for (juce::Component* row : { (juce::Component*) paperList, (juce::Component*) customImageComponent,
                                  (juce::Component*) paperTintSlider, (juce::Component*) paperStyleSegment })
        if (row != nullptr && row->getParentComponent() == nullptr)
            std::unique_ptr<juce::Component> detached(row);
}

void Blokkia_Plane::releaseControls()
{
    // Has to precede the base call: once that has destroyed the page, asking the attached rows for
    // their parent would read freed memory.
    releaseDetachedPaperRows();
    Layer::releaseControls();
    releaseLineTools();
    // The components are already gone at this point, so these lines only clear the pointers.
    // syncControls() and setTileStyleSegments() depend on the nulls to notice that there are no
    // controls.
    restoreShapesButton = nullptr;
    tileStyleSegment = nullptr;
    colorStyleSegment = nullptr;
    randomizeButton = nullptr;
    tintColors = nullptr;
    sizeSliders = tintSliders = shiftSliders = nullptr;
    shadowStrengthSlider = shadowHeightSlider = nullptr;
    paperPanel = nullptr;
    paperStyleSegment = nullptr;
    paperList = nullptr;
    customImageComponent = nullptr;
    paperTintSlider = nullptr;
}

// Replaces the segments of the shape row, keeping the row and its binding to tileStyle. A count of
// 3 gives the labels "1", "2" and "3" for the values 0 to 2; without numbering the labels are
// empty. Does nothing before the controls are built.
void Blokkia_Plane::setTileStyleSegments(int count, bool numbered)
{
    if (tileStyleSegment == nullptr)
        return;
    tileStyleSegment->clearSegments();
    for (int i = 1; i <= count; ++i)
        tileStyleSegment->addSegments(numbered ? juce::String(i) : juce::String(), 1);
    tileStyleSegment->buildSegments();
}
