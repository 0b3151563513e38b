// The HDR style's "Adjust" page, its brush strip and what their controls change.

#include "effects/hdr/SingleHDR.h"

#include "core/ResourceArchive.h"
#include "ui/BuiltInArtwork.h"
#include "ui/SxMainComponentServices.h"
#include "ui/SxMainTabComponent.h"
#include "ui/SxToolServices.h"
#include "ui/controls/SxLabelImageListSlider.h"
#include "ui/controls/SxLabelImageListTwoSliders.h"
#include "ui/controls/SxLabelSlider.h"
#include "ui/controls/SxRGBSlider.h"
#include "ui/controls/SxSliderBase.h"
#include "ui/lists/GenericImageList.h"

namespace
{
// Base name of the weights row. shareWeights knows the sliders by this text alone, or with Green
// or Blue appended, so the names the row gives its sliders must keep to that pattern.
constexpr const char* kWeightSliders = "BlackAndWhitecolorStrengthSliders";

// a's part of a + b, at least 0.01 (also when the quotient is no number).
float share(float a, float b)
{
    // The test is written so that NaN fails it: 0 / 0 is not >= 0.01, so two empty weights each
    // get the floor.
    const float part = a / (a + b);
    return part >= 0.01f ? part : 0.01f;
}

// The other two weights take 1 - moved between them, twice over.
void shareTheRest(float moved, float& x, float& y)
{
    // The floor can push the first pass off its total, and the second pulls it back. With moved
    // 0.4 and both others 0, pass one gives 0.006 each and pass two 0.3 each, which makes the sum
    // 1 again. With 0.3 and 0.1 the first pass already gives 0.45 and 0.15, and the second changes
    // nothing.
    for (int pass = 0; pass < 2; ++pass)
    {
        // Both new values come from the old pair; storing x first would skew the share worked out
        // for y.
        const float nx = share(x, y) * (1.0f - moved);
        const float ny = share(y, x) * (1.0f - moved);
        x = nx;
        y = ny;
    }
}
}

SxLabelSlider* SingleHDR::addSliderRow(SxMainTabComponent& page, const stylesettings::Table<HDRSettings>& table,
                                  const char* key)
{
    // The row is bound to the settings part of this object, so key must name an entry of the table
    // passed in.
    auto* row = stylesettings::sliderRow(*this, table, key, static_cast<HDRSettings&>(*this));
    page.addControl(row);
    return row;
}

// Two kinds return early with rows from their own table only. The others start with the shared
// radius and strength, and blackWhite adds the three weights. The row pointers are set only in the
// branch of their kind, so they stay null elsewhere.
void SingleHDR::addOwnRows(SxMainTabComponent& page)
{
    const auto& own = ownSettingsTable(kind);
    const auto& shared = sharedSettingsTable();
    if (kind == HDRKind::contrastedLight)
    {
        shadowStrengthSlider = addSliderRow(page, own, "shadowStrength");
        contrastStrengthSlider = addSliderRow(page, own, "contrastStrength");
        saturationSlider = addSliderRow(page, own, "saturation");
        return;
    }
    if (kind == HDRKind::shadowsAndHighlights)
    {
        shadowStrengthSlider = addSliderRow(page, own, "shadowStrength");
        highlightStrengthSlider = addSliderRow(page, own, "highlightStrength");
        return;
    }
    addSliderRow(page, shared, "radius");
    addSliderRow(page, shared, "strength");
    if (kind != HDRKind::blackWhite)
        return;
    colorStrengthSliders = new SxRGBSlider(kWeightSliders, nullptr, "RGB", false);
    colorStrengthSliders->setValuePointer(&red);
    // The second slider of the row is the blue one, the third the green one.
    colorStrengthSliders->setSecondValuePointer(&blue);
    colorStrengthSliders->setThirdValuePointer(&green);
    colorStrengthSliders->addLayerListener(this);
    page.addControl(colorStrengthSliders);
}

void SingleHDR::buildControls()
{
    Layer::buildControls();
    // The base call above has to come first, since the page is read from mainTabs. A first tab of
    // another type ends the build with no rows.
    auto* page = dynamic_cast<SxMainTabComponent*>(mainTabs[0]);
    if (page == nullptr)
        return;
    page->reset(5, 3);
    page->setName("Adjust");
    page->ownerCallback = dynamic_cast<SxMainTabComponentCallback*>(SxMainComponentServices::get().getMainComponent());
    const juce::Image pressed = BuiltInArtwork::getImage("toneforgeAdjustTabSelected");
    page->setTabImages(BuiltInArtwork::getImage("toneforgeAdjustTab"), pressed, pressed);

    addOwnRows(*page);
    const auto& shared = sharedSettingsTable();
    auto* fade = addSliderRow(*page, shared, "vignette");
    if (kind == HDRKind::contrastedLight)
        fade->slider->setTooltip("Adds a darkened edge around the image move the slider right to increase the distance it "
                         "covers.");
    addSliderRow(*page, shared, "vignetteStrength");
    addGrainAndColorRows(*page);

    // These are the two kinds whose brush tool releaseControls remembers; their page opens with
    // the pan tool active.
    if (kind == HDRKind::single || kind == HDRKind::contrastedHDR)
    {
        auto& tools = SxToolServices::get();
        tools.setActiveTool(tools.getPanTool());
    }
    page->layoutControls();
    // Runs once both lists exist, so that each shows the stored file name.
    syncControls();
}

void SingleHDR::addGrainAndColorRows(SxMainTabComponent& page)
{
    grainList = new SxLabelImageListSlider("grainImageListSlider", nullptr, "Grain Strength", grainThumbnailsGroup,
                                           "Grain", false, false, "0, 0, left + parent.width, top + parent.height",
                                           true, true, false);
    // The slider edits textureStrength in place; a render sees the new value only after
    // controlChanged has published it.
    grainList->setValuePointer(&textureStrength);
    grainList->addLayerListener(this);
    // Choices in the list arrive at imageListItemChosen, which tells the two lists apart by this
    // imageList pointer.
    grainList->imageList->listener = this;
    grainList->slider->setTooltip("Change the opacity of the chosen grain effect.");
    if (auto* toggle = grainList->imageList->getToggleButton())
        toggle->setTooltip("This opens a content panel with other grain choices.");
    page.addControl(grainList);

    colorList = new SxLabelImageListTwoSliders("colorImageListSlider", nullptr, "Color Shift", "Strength",
                                               colorThumbnailsGroup, "Colors", false);
    colorList->setValuePointer(&colorShift);
    colorList->setSecondValuePointer(&colorStrength);
    colorList->addLayerListener(this);
    colorList->imageList->listener = this;
    colorList->slider->setTooltip("Increase the visibility of the colors in the chosen Wash.");
    colorList->secondSlider->setTooltip("Move the slider right to increase the amount of  Tint added to the image or "
                                        "move it left to add the original color back into the image.");
    if (auto* toggle = colorList->imageList->getToggleButton())
        toggle->setTooltip("This opens a content panel with other tint colors.");
    colorList->selectImageByName(colorFileName);
    page.addControl(colorList);
}

juce::Component* SingleHDR::buildToolPanel()
{
    return brushPanel.build(*this, *this);
}

// The styles with own rows leave the remembered brush tool flags as they were.
void SingleHDR::releaseControls()
{
    if (kind == HDRKind::single || kind == HDRKind::contrastedHDR)
        brushPanel.rememberCurrentTool();
    Layer::releaseControls();
    // The row pointers are cleared once the base has released the page, because syncControls and
    // imageListItemChosen take a non-null pointer to mean a live row.
    grainList = nullptr;
    colorList = nullptr;
    shadowStrengthSlider = nullptr;
    contrastStrengthSlider = nullptr;
    saturationSlider = nullptr;
    highlightStrengthSlider = nullptr;
    colorStrengthSliders = nullptr;
    brushPanel.forget();
}

void SingleHDR::syncControls()
{
    Layer::syncControls();
    if (mainTabs.isEmpty())
        return;
    if (colorList != nullptr)
        colorList->selectImageByName(colorFileName);
    if (grainList != nullptr)
        grainList->selectImageByName(backGroundFileName);
}

// Expects the moved weight to be in its field already and changes only the other two. A name that
// is not one of the three sliders leaves all weights alone.
void SingleHDR::shareWeights(const juce::String& movedSlider)
{
    if (movedSlider == kWeightSliders)
        shareTheRest(red, green, blue);
    else if (movedSlider == juce::String(kWeightSliders) + "Green")
        shareTheRest(green, red, blue);
    else if (movedSlider == juce::String(kWeightSliders) + "Blue")
        shareTheRest(blue, red, green);
}

void SingleHDR::controlChanged(juce::Component* control)
{
    // The weights are settled before publishing, so a render does not pick up a set whose sum is
    // off.
    if (kind == HDRKind::blackWhite && control != nullptr)
        shareWeights(control->getName());
    publishSettings();
    syncControls();
    // A control that the brush panel handles ends here, without the owner notice and the
    // parametersChanged call below.
    if (brushPanel.handleControl(control))
        return;
    notifyOwnerComponent();
    parametersChanged(nullptr);
}

bool SingleHDR::handleKeyPress(const juce::KeyPress& key)
{
    return brushPanel.handleKey(key, *this);
}

void SingleHDR::imageListItemChosen(GenericImageList* list, int index)
{
    if (list == nullptr)
        return;
    // The null tests cover a page that is not built; a list that is neither of the two is ignored.
    const bool grain = grainList != nullptr && list == grainList->imageList;
    const bool colour = colorList != nullptr && list == colorList->imageList;
    if (! grain && ! colour)
        return;
    // The index comes from a list showing the thumbnail group but picks a name from the full-size
    // group, so the two groups need the same entries in the same order.
    const juce::StringArray names = resourceEntryNames(grain ? grainsGroup : colorsGroup, false);
    if (index < 0 || index >= names.size())
        return;
    if (grain)
    {
        // loadTextures loads only into an empty reference, so the old texture must go for the new
        // name to take effect. The release waits for a running render.
        freeUnderRenderLock(grainTexture);
        backGroundFileName = names[index];
    }
    else
    {
        freeUnderRenderLock(colorTexture);
        colorFileName = names[index];
    }
    // A render reads only the published copy, so the new name is published before
    // parametersChanged announces it.
    publishSettings();
    notifyOwnerComponent();
    parametersChanged(nullptr);
}
