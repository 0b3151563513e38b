// The "Adjust" page of the watercolour style and what its controls change.

#include "effects/watercolor/Watercolor.h"

#include "core/ResourceArchive.h"
#include "ui/BuiltInArtwork.h"
#include "ui/SxLabel.h"
#include "ui/SxLayoutComponent.h"
#include "ui/SxLayoutController.h"
#include "ui/SxMainTabComponent.h"
#include "ui/controls/SxImageButton.h"
#include "ui/controls/SxImageComponent.h"
#include "ui/controls/SxLabelImageListSlider.h"
#include "ui/controls/SxLabelImageListTwoSliders.h"
#include "ui/controls/SxLabelSlider.h"
#include "ui/controls/SxSliderBase.h"
#include "ui/lists/GenericImageList.h"
#include "ui/lists/SxLabelSegmentController.h"

namespace
{
constexpr int kRowWidth = 230;

// The row keeps the address of value and writes the chosen segment there, so it must be given the
// live setting and not a temporary. The callback is told after a change.
SxLabelSegmentController* makeSegments(SxControlChangedCallback& callback, const char* name, const char* title,
                                       int& value, const juce::StringArray& segments)
{
    auto* row = new SxLabelSegmentController(name, title, &value, 0, false);
    row->callback = &callback;
    sxSetSize(*row, kRowWidth, 53);
    for (const auto& segment : segments)
        row->addSegments(segment, 1);
    // Comes after the loop, when all segments have been added.
    row->buildSegments();
    return row;
}

// The name is more than a label: controlChanged recognises a flip button by it alone, as no
// pointer to these buttons is kept.
SxImageButton* makeFlipButton(juce::Button::Listener& listener, const juce::String& name, const char* artwork,
                              const char* bounds, const char* tooltip)
{
    auto* button = new SxImageButton(name);
    BuiltInArtwork::setButtonImages(*button, artwork, true);
    button->setTooltip(tooltip);
    button->addListener(&listener);
    sxSetBounds(*button, bounds);
    return button;
}
}

juce::Component* Watercolor::makeSectionBar(const juce::String& labelName, const juce::String& text,
                                            const juce::String& horizontalName, const juce::String& verticalName)
{
    auto* bar = new SxLayoutComponent(false, false);
    sxSetSize(*bar, kRowWidth, 28);

    // Later children lie in front in JUCE, so the picture goes in first, the label next and the
    // buttons last.
    auto* picture = new SxImageComponent("sectionBarImage");
    picture->setImage(BuiltInArtwork::getImage("rinsewellSectionBar"), juce::RectanglePlacement::stretchToFit);
    picture->setInterceptsMouseClicks(false, false);
    bar->addAndMakeVisible(picture);
    sxSetBounds(*picture, "0, 0, left + parent.width, top + parent.height");

    auto* label = new SxLabel(labelName, text);
    label->setFont(juce::Font(12.0f));
    label->setColour(juce::Label::textColourId, juce::Colour(250, 250, 250));
    label->setInterceptsMouseClicks(false, false);
    // The label spans x from 15 to 205 and so reaches across the buttons at 105 and 180; they stay
    // clickable because they lie in front and the label ignores the mouse.
    label->setBounds(15, 3, 190, 23);
    bar->addAndMakeVisible(label);

    bar->addAndMakeVisible(makeFlipButton(*this, horizontalName, "rinsewellFlipHorizontal",
                                          "105, 2, left + 26, top + 24", "Flip the image horizontally."));
    bar->addAndMakeVisible(makeFlipButton(*this, verticalName, "rinsewellFlipVertical",
                                          "180, 2, left + 26, top + 24", "Flip the image vertically."));
    return bar;
}

void Watercolor::buildControls()
{
    Layer::buildControls();
    // The base class has to create the tabs first. If the first one is of another type, the page
    // stays empty and the control pointers stay null, which the other methods allow for.
    auto* page = dynamic_cast<SxMainTabComponent*>(mainTabs[0]);
    if (page == nullptr)
        return;
    const juce::Image selectedIcon = BuiltInArtwork::getImage("rinsewellAdjustTabSelected");
    page->setTabImages(BuiltInArtwork::getImage("rinsewellAdjustTab"), selectedIcon, selectedIcon);
    page->setName("Adjust");

    const auto& table = settingsTable();
    // Binds the rows to this object's editable fields rather than to the copy a render reads;
    // edits reach renders only through publishSettings.
    WatercolorSettings& values = *this;
    // The rows are found by their names in settingsTable, so a name changed there must be changed
    // here too.
    page->addControl(stylesettings::sliderRow(*this, table, "overallStrength", values));
    page->addControlPair(stylesettings::sliderRow(*this, table, "paintAreaSize", values),
                         stylesettings::sliderRow(*this, table, "saturation", values), false);
    page->addControl(stylesettings::sliderRow(*this, table, "wetEdgeStrength", values));
    page->addControl(stylesettings::sliderRow(*this, table, "wetEdgeDetail", values));

    // Seven segments without text stand for styles 0 to 6, the range of textureStyle in the table.
    // The pointer is kept because controlChanged compares against it to tell when the paper must
    // be dropped.
    paperSegmentController = makeSegments(*this, "paperTextureSegmentController", "Paper Style", textureStyle,
                                          { "", "", "", "", "", "", "" });
    page->addControl(paperSegmentController);

    // The two button names must match the strings tested in controlChanged, or a click would flip
    // nothing.
    page->addControl(makeSectionBar("washBarLabel", "Wash", "flipWashHorizontalButton", "flipWashVerticleButton"));
    washControl = new SxLabelImageListTwoSliders("washStrengthSlider", nullptr, "Wash Strength", "Color Shift",
                                                 washThumbnailsGroup, "Washes", false);
    // The first slider edits the wash strength and the second its hue shift, in the order of the
    // two titles above.
    washControl->setValuePointer(&washStrength);
    washControl->setSecondValuePointer(&washHueShift);
    washControl->addLayerListener(this);
    washControl->slider->setTooltip("Increase the visibility of the colors in the chosen Wash.");
    washControl->secondSlider->setTooltip("Move the slider to change the colors of the chosen Wash. ");
    // Picking an image arrives separately from slider changes, through imageListItemChosen.
    washControl->imageList->listener = this;
    if (auto* toggle = washControl->imageList->getToggleButton())
        toggle->setTooltip("Choose a wash to add color to your image.");
    page->addControl(washControl);

    page->addControl(makeSectionBar("bloomBarLabel", "Bloom", "flipBloomHorizontalButton", "flipBloomVerticleButton"));
    bloomControl = new SxLabelImageListSlider("bloomStrengthSlider", nullptr, "Bloom Strength", bloomThumbnailsGroup,
                                              "Bloom", false, false, "0, 0, left + parent.width, top + parent.height",
                                              true, true, false);
    bloomControl->setValuePointer(&bloomStrength);
    bloomControl->addLayerListener(this);
    bloomControl->imageList->listener = this;
    page->addControl(bloomControl);

    // The two segments give 0 and 1, the whole range the table allows for bloomStyle.
    bloomStyleSegmentController = makeSegments(*this, "bloomStyleSegmentController", "Bloom Style", bloomStyle,
                                               { "Normal", "Inverse" });
    page->addControl(bloomStyleSegmentController);

    // Laid out once all rows are on the page; syncControls then selects the current wash and bloom
    // in their lists.
    page->layoutControls();
    syncControls();
}

// Clearing the pointers lets the null checks in syncControls, controlChanged and
// imageListItemChosen work while there are no controls, for example when a preset is loaded.
void Watercolor::releaseControls()
{
    Layer::releaseControls();
    paperSegmentController = nullptr;
    washControl = nullptr;
    bloomControl = nullptr;
    bloomStyleSegmentController = nullptr;
}

void Watercolor::syncControls()
{
    // Randomizing and loading call this whether or not the controls exist. The lists are matched
    // by entry name, since that is what the settings store.
    Layer::syncControls();
    if (washControl != nullptr)
        washControl->selectImageByName(washFile);
    if (bloomControl != nullptr)
        bloomControl->selectImageByName(bloomFile);
}

// Call this last, after publishing and dropping, so that the render it requests starts from the
// new values.
void Watercolor::reportChange()
{
    notifyOwnerComponent();
    parametersChanged(nullptr);
}

// A control has written its setting (or a flip button is toggled here); the
// setting is published before its cache is dropped, so that a render running
// meanwhile cannot keep a cache built from the old value.
void Watercolor::controlChanged(juce::Component* control)
{
    // A null control is accepted: it flips nothing and drops no cache, but the settings are still
    // published and a render requested.
    const juce::String name = control != nullptr ? control->getName() : juce::String();
    // The matching setting's address serves twice: to toggle the value, and below to decide which
    // cache it feeds.
    bool* flipped = name == "flipWashHorizontalButton"    ? &washFlippedHorizontal
                    : name == "flipWashVerticleButton"    ? &washFlippedVerticle
                    : name == "flipBloomHorizontalButton" ? &bloomFlippedHorizontal
                    : name == "flipBloomVerticleButton"   ? &bloomFlippedVerticle
                                                          : nullptr;
    if (flipped != nullptr)
        *flipped = ! *flipped;
    publishSettings();
    // The null test matters because paperSegmentController is itself null without controls, and
    // two nulls would compare equal. Sliders drop nothing here: the painting settings are compared
    // in paintPass, wash strength and hue in buildPaperImage, and the rest are applied anew in
    // each render.
    if (control != nullptr && control == paperSegmentController)
        dropPaperImage();
    else if (flipped == &washFlippedHorizontal || flipped == &washFlippedVerticle)
        dropWashImage();
    else if (flipped != nullptr)
        dropBloomMask();
    syncControls();
    reportChange();
}

void Watercolor::imageListItemChosen(GenericImageList* list, int index)
{
    if (list == nullptr)
        return;
    // The control pointers are tested before their lists are read, as a call may come while they
    // are null. A list that belongs to neither control is ignored.
    const bool wash = washControl != nullptr && list == washControl->imageList;
    const bool bloom = bloomControl != nullptr && list == bloomControl->imageList;
    if (! wash && ! bloom)
        return;
    // The controls show the thumbnail groups, but the index is looked up in the full-size groups,
    // so each pair must list its entries in the same order.
    const juce::StringArray names = resourceEntryNames(wash ? washesGroup : bloomsGroup, false);
    // An index outside the list, such as -1, leaves the current choice unchanged.
    if (index < 0 || index >= names.size())
        return;
    (wash ? washFile : bloomFile) = names[index];
    // Published before the drop: a render that took the old name then finds its generation
    // outdated and cannot store its image, while one that starts after the drop loads the new
    // entry.
    publishSettings();
    if (wash)
        dropWashImage();
    else
        dropBloomMask();
    reportChange();
}
