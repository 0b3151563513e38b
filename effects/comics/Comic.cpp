/*
 * Keeps the settings of a printed-comic look, builds the rows that edit them, and saves, loads and
 * randomizes them. The rows hold pointers to the settings fields, so an edit lands there first and
 * is then reported to controlChanged or imageListItemChosen. From there it goes through
 * publishSettings, a drop of the cached paper where the paper depends on it, and commonTail, which
 * syncs the rows and asks for a render. takeSettings is the render's side: it copies the published
 * values and the cache generations under the settings lock.
 */
#include "effects/comics/Comic.h"

#include "core/ResourceArchive.h"
#include "effects/shared/CacheSlots.h"
#include "effects/shared/StyleColours.h"
#include "ui/lists/SxCallOutBox.h"
#include "imaging/RandomNumbers.h"
#include "layers/EffectStyleFactory.h"
#include "layers/FactoryPresets.h"
#include "layers/LayerCallback.h"
#include "tools/SxFunItem.h"
#include "tools/SxFunStuffPlacementTool.h"
#include "ui/BuiltInArtwork.h"
#include "ui/PackedColour.h"
#include "ui/SxComponentOperations.h"
#include "ui/SxLabel.h"
#include "ui/SxLayoutController.h"
#include "ui/SxMainComponentServices.h"
#include "ui/SxMainTabComponent.h"
#include "ui/SxToolServices.h"
#include "ui/controls/SxColorChipImageListSlider.h"
#include "ui/controls/SxColorChipSelectionSlider.h"
#include "ui/controls/SxLabelSlider.h"
#include "ui/controls/SxLabelTwoSliders.h"
#include "ui/controls/SxOffsetControl.h"
#include "ui/controls/SxSliderBase.h"
#include "ui/controls/SxThreeImageButton.h"
#include "ui/lists/GenericImageList.h"
#include "ui/lists/SxLabelSegmentController.h"

VARN_REGISTER_EFFECT_STYLE(Comic);

namespace
{
const char* const kTextures = "Benzik_Textures";
const char* const kTextureThumbnails = "Benzik_Thumbnail_Textures";
const char* const kRandomTextures[8] = { "01", "02", "03", "04", "05", "06", "07", "14" };

// The row keeps the address of value, so value has to live as long as the row; the callers pass
// fields of the layer itself.
SxLabelSegmentController* makeSegmentRow(Comic& comic, int width, const char* name, const char* title, int& value,
                                         std::initializer_list<const char*> segments, const char* tooltip)
{
    auto* row = new SxLabelSegmentController(name, title, &value, 0, false);
    row->callback = &comic;
    sxSetSize(*row, width, 53);
    for (const char* segment : segments)
        row->addSegments(segment, 1);
    row->buildSegments();
    row->setSegmentsTooltip(tooltip);
    return row;
}

SxLabelTwoSliders* makeTwoSliders(Comic& comic, const char* name, const char* first, const char* second,
                                  float& firstValue, float& secondValue, const juce::String& firstTooltip,
                                  const juce::String& secondTooltip)
{
    auto* row = new SxLabelTwoSliders(name, nullptr, first, second);
    row->setValuePointer(&firstValue);
    row->setSecondValuePointer(&secondValue);
    row->addLayerListener(&comic);
    if (firstTooltip.isNotEmpty())
        row->slider->setTooltip(firstTooltip);
    row->secondSlider->setTooltip(secondTooltip);
    return row;
}
}

// A name stored with its ".jpg" or ".png" ending, or "a-none", or nothing,
// reduced to the entry name the paper list holds.
static juce::String loadedTextureName(const juce::String& stored)
{
    juce::String name = stored;
    // The ending goes first, so "03.jpg" becomes "03", and "a-none.png" still reaches the test for
    // "a-none" below, which replaces it with the group's first entry.
    if (name.endsWithIgnoreCase(".jpg") || name.endsWithIgnoreCase(".png"))
        name = name.dropLastCharacters(4);
    if (name == "a-none" || name.isEmpty())
        name = resourceEntryNames(kTextures, false)[0];
    return name;
}

// ---------------------------------------------------------------------------
// Life cycle and parameters.

const stylesettings::Table<ComicSettings>& Comic::settingsTable()
{
    using namespace stylesettings;
    using S = ComicSettings;
    const float turn = 2.0f * juce::MathConstants<float>::pi;
    const auto tint = [](const char* key, uint32_t S::*field, uint32_t value)
    { return colour(key, field, value, saveDottedColourKeys, loadDottedColourKeys); };
    // Table order is the saved order. The random draws interleave colours and
    // two-draw rules, so randomizeParameters makes them itself.
    static const Table<S> table {
        text("textureFileName", &S::textureFileName, "03").writtenWhenNotEmpty(),
        real("numColors", &S::numColors, 0.5f)
            .slider("numColorsSlider", "Colors", "Adjust the amount of colors in your image."),
        real("outlineSize", &S::outlineSize, 0.5f),
        real("blackThreshold", &S::blackThreshold, 0.25f),
        real("hueShift", &S::hueShift, 0.0f, -1.0f, 1.0f),
        integer("dotStyle", &S::dotStyle, 0, 0, 2),
        integer("dotSize", &S::dotSize, 2, 0, 4),
        real("lineAngle", &S::lineAngle, 0.083f, -turn, turn).whenMissing(0.25),
        tint("borderColor", &S::borderColor, packedFromChannels(0, 0, 0, 255)),
        real("borderInset", &S::borderInset, 0.25f),
        real("borderWidth", &S::borderWidth, 0.25f),
        real("borderRadius", &S::borderRadius, 0.25f),
        tint("textureColor", &S::textureColor, packedFromChannels(255, 255, 255, 255)),
        real("textureTintStrength", &S::textureTintStrength, 0.0f),
        real("contrast", &S::contrast, 0.25f)
            .slider("contrastSlider", "Contrast", "Adjust the amount of contrast for a deeper, darker image."),
    };
    // Built once, on the first call, and shared by all instances: the entries hold pointers to
    // members, so reset, save and load are given the object to work on.
    return table;
}

// The snapshot has to join the group before resetParameters, which publishes through it. A virtual
// call in a constructor stays at this class, so Comic's resetParameters runs here even for a
// derived style, which has to reset its own fields in its own constructor.
Comic::Comic() : ComicSettings(), settingsSnapshot(*this, settingsLock)
{
    addSnapshot(settingsSnapshot);
    resetParameters();
}

Comic::~Comic()
{
    releasePaperTexture();
    releaseCachedRender();
}

Layer* Comic::newInstance()
{
    return new Comic();
}

void Comic::addSnapshot(stylesettings::SnapshotSource& snapshot)
{
    snapshots.add(snapshot);
}

void Comic::publishSettings()
{
    snapshots.publish();
}

// One hold of the lock covers the settings and both generations, so they belong to the same
// moment. With separate holds a publish and a drop could slip in between, and a render would pair
// old settings with a newer generation.
void Comic::takeSettings()
{
    const juce::SpinLock::ScopedLockType held(settingsLock);
    snapshots.takeLocked();
    paperTakenAt = paperGeneration;
    renderTakenAt = renderGeneration;
}

// Callers publish the changed settings before they drop the paper. The other way round, a render
// starting in between could take the old settings and fill the emptied slot with a paper that is
// already out of date.
void Comic::releasePaperTexture()
{
    cacheslots::drop(settingsLock, paperTexture, paperGeneration);
}

void Comic::releaseCachedRender()
{
    cacheslots::drop(settingsLock, cachedRender, renderGeneration);
}

// Removes the placed items, sets the table's defaults and then draws random values over them. Just
// the border colour and the alpha of the paper tint keep their table values. The publish happens
// inside randomizeParameters.
void Comic::resetParameters()
{
    funItems.clear();
    settingsTable().reset(*this);
    randomizeParameters();
}

void Comic::randomizeParameters()
{
    randomizeTexture();
    numColors = 0.25f + 0.35f * randomFloat();
    outlineSize = 0.25f + 0.35f * randomFloat();
    // Both draws are taken before the test, so the number of draws does not depend on it. A gate
    // under 0.05 gives size 0; otherwise a draw of 0.3 gives (int) 1.6 = 1 and 0.7 gives (int) 2.4
    // = 2.
    const float sizeGate = randomFloat();
    const float sizeDraw = randomFloat();
    dotSize = sizeGate < 0.05f ? 0 : (int) (2.0f * sizeDraw + 1.0f);
    lineAngle = 0.45f * randomFloat();
    blackThreshold = 0.25f + 0.35f * randomFloat();
    hueShift = -0.075f + 0.15f * randomFloat();
    dotStyle = (int) (3.0f * randomFloat());
    borderInset = 0.15f + 0.15f * randomFloat();
    borderWidth = 0.25f * randomFloat();
    borderRadius = randomFloat() > 0.75f ? 0.0f : 0.15f * randomFloat();
    // Light channels from 185 up to 230: a draw of 0.5 gives (int) 207.5 = 207. Separate variables
    // fix the draw order, which C++ leaves open for function arguments.
    const int red = (int) (185.0f + 45.0f * randomFloat());
    const int green = (int) (185.0f + 45.0f * randomFloat());
    const int blue = (int) (185.0f + 45.0f * randomFloat());
    textureColor = packedFromChannels(red, green, blue, packedAlpha(textureColor));
    textureTintStrength = 0.45f + 0.35f * randomFloat();
    contrast = 0.45f * randomFloat();
    publishSettings();
    releasePaperTexture();
    if (!mainTabs.isEmpty())
        syncControls();
}

void Comic::randomizeTexture()
{
    // A draw of 0.93 gives (int) 7.44 = 7, the entry "14". The clamp catches a draw of exactly 1,
    // which would index past the end.
    textureFileName = kRandomTextures[juce::jlimit(0, 7, (int) (8.0f * randomFloat()))];
}

void Comic::emptyStep() {}

juce::String Comic::getStyleName() const
{
    return "Sunday Comics";
}

int Comic::getMainTabCount() const
{
    return 0;
}

bool Comic::usesScrollingTabPages() const
{
    return true;
}

void Comic::installFactoryPresets()
{
    FactoryPresets::install(*this);
}

std::vector<SxFunItem*>& Comic::getFunItemList()
{
    return funItems.order();
}

SxImageRgbaBytes* Comic::getOutputImage()
{
    return outputImage;
}

// ---------------------------------------------------------------------------
// Controls.

SxMainTabComponent* Comic::adjustPage() const
{
    return mainTabs.isEmpty() ? nullptr : dynamic_cast<SxMainTabComponent*>(mainTabs[0]);
}

int Comic::panelWidth() const
{
    auto* page = adjustPage();
    if (page == nullptr)
        return 0;
    // The rows' column inside the page's margins and scroll bar.
    page->updateSize();
    return page->getController()->getWidth();
}

// Layer::buildControls comes first because the rows go into the first page of mainTabs. Without
// that page the method ends early and the row pointers stay null, which syncControls and
// updateControlVisibility allow for.
void Comic::buildControls()
{
    Layer::buildControls();
    auto* page = adjustPage();
    if (page == nullptr)
        return;
    page->setName("Adjust");
    page->ownerCallback = dynamic_cast<SxMainTabComponentCallback*>(SxMainComponentServices::get().getMainComponent());
    const juce::Image selectedIcon = BuiltInArtwork::getImage("benzikAdjustTabSelected");
    page->setTabImages(BuiltInArtwork::getImage("benzikAdjustTab"), selectedIcon, selectedIcon);
    const int width = panelWidth();

    // The position of a segment is the stored value: 0 dots, 1 lines, 2 halftone. Saved settings
    // hold these numbers and updateControlVisibility relies on 1 being the lines, so the order has
    // to stay.
    dotStyleSegment = makeSegmentRow(*this, width, "dotStyleSegment", "Dot Style", dotStyle,
                                     { "Dots", "Lines", "Halftone" }, "Choose a dot style to use.");
    page->addControl(dotStyleSegment);
    dotSizeSegment = makeSegmentRow(*this, width, "dotSizeSegment", "Dot Size", dotSize,
                                    { "Fine", "Small", "Med", "Large", "Super" },
                                    "Change the size of the Dots, Lines or Halftone effect on your image. ");
    page->addControl(dotSizeSegment);

    auto* holder = new SxComponent("angleHolder");
    sxSetBounds(*holder, "0, 0, parent.width, 60");
    holder->setSize(width, 60);
    auto* label = new SxLabel("angleLabel", "Line Angle:");
    label->setFont(juce::Font(12.0f));
    label->setColour(juce::Label::textColourId, juce::Colour(250, 250, 250));
    label->setBounds(90, 20, 190, 23);
    holder->addAndMakeVisible(label);
    angleControl = new SxOffsetControl("angleControl");
    angleControl->angleOnly = true;
    angleControl->setAnglePointer(&lineAngle);
    angleControl->controlCallback = this;
    holder->addAndMakeVisible(angleControl);
    // The last two entries are the right and bottom edges. In a holder 300 wide the dial spans 225
    // to 279 across and 5 to 59 down, inside the height of 60.
    sxSetBounds(*angleControl, "parent.width - 75, 5, left + 54, top + 54");
    angleControl->setAngleAndDistance(lineAngle, 1.0f);
    angleHolder = holder;
    page->addControl(holder);

    for (const char* key : { "numColors", "contrast" })
        page->addControl(stylesettings::sliderRow(*this, settingsTable(), key, static_cast<ComicSettings&>(*this)));

    outlineSizeAndBlackThreasholdSliders = makeTwoSliders(
        *this, "outlineSizeAndBlackThreasholdSliders", "Outline Size", "Black Threshold", outlineSize, blackThreshold,
        "Change the thickness of the outline.", "Adjust the amount of black in your image. ");
    page->addControl(outlineSizeAndBlackThreasholdSliders);

    auto* border = new SxColorChipSelectionSlider("borderWidthAndBorderColorSlider", nullptr, "Border", &borderColor,
                                                  false, false);
    border->setValuePointer(&borderWidth);
    border->addLayerListener(this);
    border->controlCallback = this;
    border->slider->setTooltip("Change the thickness of the Border around your image.");
    border->colourPicker->setTooltip("Choose the color of your border.");
    page->addControl(border);

    borderInsetAndRadiusSliders = makeTwoSliders(*this, "borderInsetAndRadiusSliders", "Border Inset", "Corner Radius",
                                                 borderInset, borderRadius,
                                                 "Change the width of the white margin around your image.",
                                                 "Use this slider to make the corners of your border rounded.");
    page->addControl(borderInsetAndRadiusSliders);

    // The slider and the colour picker report to controlChanged, a pick in the thumbnail list to
    // imageListItemChosen. All three change the paper, so both paths drop the cached one.
    auto* paper = new SxColorChipImageListSlider("textureTintImageListSlider", page, "Paper Tint", &textureColor,
                                                 kTextureThumbnails, "Paper", false);
    paper->setValuePointer(&textureTintStrength);
    paper->addLayerListener(this);
    paper->controlCallback = this;
    paper->imageList->listener = this;
    paper->slider->setTooltip("Overlays everything with a custom color, use the Color Box to choose the color and the "
                              "Slider to adjust the opacity.");
    if (auto* toggle = paper->imageList->getToggleButton())
        toggle->setTooltip("Choose a paper to overlay your image and to be used as the Border Inset.");
    paper->colourPicker->setTooltip({});
    textureTintImageListSlider = paper;
    page->addControl(paper);
    // Adding lays nothing out: the rows take their places and show here.
    page->layoutControls();

    // The choosers have no parent yet and are kept until releaseControls. Their size is
    // provisional, as openChooser fits a list to its holder and rebuilds it.
    const auto makeChooser = [this](const char* group, const char* title)
    {
        auto list = std::make_unique<GenericImageList>(false, false, "0, 0, left + parent.width, top + parent.height");
        list->listener = this;
        list->setSource(group);
        list->title = title;
        list->setSize(200, 200);
        return list;
    };
    funStuffList = makeChooser("Thumbnail_Fun Stuff", "Fun Stuff");
    bubbleList = makeChooser("Thumbnail_Bubbles", "Chat Bubbles");

    updateControlVisibility(true);
    syncControls();
}

void Comic::updateControlVisibility(bool immediate)
{
    auto* page = adjustPage();
    if (page == nullptr || angleHolder == nullptr)
        return;
    auto* controller = page->getController();
    controller->clearVisibilityRequests();
    // Masking out the value 2 leaves 0 for styles 0 and 2, and 1 for style 1, so the angle row
    // shows for the lines alone.
    controller->setControlVisible(angleHolder, (dotStyle & ~2) != 0);
    page->relayout(immediate ? 0 : 400, false);
    if (immediate)
        controller->finishAnimations();
}

// The control is destroyed here, and syncControls at the end still uses the row pointers that are
// set. Before removing a row kept in a member, such as angleHolder, a caller has to null that
// member and any pointer to its children.
void Comic::removeAdjustControl(const juce::String& name)
{
    auto* page = adjustPage();
    if (page == nullptr)
        return;
    if (auto* control = page->getController()->findControlByName(name))
    {
        page->removeControl(control);
        std::unique_ptr<juce::Component> removed(control);
    }
    page->layoutControls();
    syncControls();
}

// Publishing comes first, so that the render requested by parametersChanged works with the new
// values. The owner is told in between, once the rows show the new state.
void Comic::commonTail()
{
    publishSettings();
    syncControls();
    if (ownerCallback != nullptr)
        ownerCallback->layerStackChanged();
    parametersChanged(nullptr);
}

void Comic::controlChanged(juce::Component* control)
{
    auto* paper = textureTintImageListSlider;
    if (paper != nullptr && control != nullptr
        && (control == paper || control == paper->slider || control == paper->colourPicker))
    {
        // commonTail publishes as well, but that would come after the paper is dropped, too late
        // for a render starting in between.
        publishSettings();
        releasePaperTexture();
        commonTail();
        return;
    }
    if (control != nullptr && control == addFunStuffButton)
    {
        openChooser(funStuffList.get(), control);
        return;
    }
    if (control != nullptr && control == addFunBubbleButton)
    {
        openChooser(bubbleList.get(), control);
        return;
    }
    commonTail();
}

// Serves three lists. The index counts in the thumbnail group that the list shows, and the entry
// name found there also names the full-size picture in the matching group.
void Comic::imageListItemChosen(GenericImageList* list, int index)
{
    if (list != nullptr && (list == funStuffList.get() || list == bubbleList.get()))
    {
        if (funStuffCallOut != nullptr)
        {
            SxMainComponentServices::get().dismissModalOverlay(funStuffCallOut.get());
            funStuffCallOut.reset();
        }
        if (list == funStuffList.get())
        {
            const juce::String name = resourceEntryNames("Thumbnail_Fun Stuff", false)[index];
            addFunItem(loadResourceRgbaImage("Fun Stuff", name), name);
        }
        else
        {
            const juce::String name = resourceEntryNames("Thumbnail_Bubbles", false)[index];
            addBubbleItem(loadResourceRgbaImage("Bubbles", name), index);
        }
        return;
    }
    textureFileName = resourceEntryNames(kTextureThumbnails, false)[index];
    // Picking this entry also forces the tint to full strength, overwriting the value set with the
    // slider.
    if (textureFileName == "00_Gray")
        textureTintStrength = 1.0f;
    publishSettings();
    releasePaperTexture();
    commonTail();
}

// Also runs without controls, for instance when settings are loaded before the page is built,
// hence the null tests.
void Comic::syncControls()
{
    Layer::syncControls();
    if (textureTintImageListSlider != nullptr)
        textureTintImageListSlider->selectImageByName(textureFileName);
    if (angleControl != nullptr)
    {
        angleControl->setAngleAndDistance(lineAngle, 1.0f);
        angleControl->repaint();
    }
    updateControlVisibility(true);
}

void Comic::releaseControls()
{
    Layer::releaseControls();
    if (placementTool != nullptr)
    {
        // The tool is withdrawn from the tool services before it is destroyed, so that they keep
        // no pointer to it.
        SxToolServices::get().setActiveTool(nullptr);
        SxToolServices::get().forgetTool(placementTool.get());
        placementTool.reset();
    }
    // These pointers do not own their controls. Once null, they make controlChanged and
    // syncControls pass over rows that are gone.
    angleControl = nullptr;
    angleHolder = nullptr;
    dotStyleSegment = nullptr;
    dotSizeSegment = nullptr;
    outlineSizeAndBlackThreasholdSliders = nullptr;
    borderInsetAndRadiusSliders = nullptr;
    textureTintImageListSlider = nullptr;
    funStuffCallOut.reset();
    funStuffList.reset();
    bubbleList.reset();
    addFunStuffButton = nullptr;
    addFunBubbleButton = nullptr;
}

// ---------------------------------------------------------------------------
// Keys.

void Comic::saveParameters(SxPropertySet& set, const LayerSaveOptions* options)
{
    // Writes the three groups of keys that loadParameters reads: the base layer's, the table's and
    // the items'. A key added on one side needs its counterpart on the other.
    Layer::saveParameters(set, options);
    settingsTable().save(set, *this);
    saveComicFunItems(set);
}

void Comic::loadParameters(const SxPropertySet& set, const LayerSaveOptions* options)
{
    settingsTable().load(set, *this);
    // The stored name is reduced before the publish, so a render is not handed one with an ending.
    // Both caches are dropped after the publish.
    textureFileName = loadedTextureName(textureFileName);
    publishSettings();
    releasePaperTexture();
    releaseCachedRender();
    // A preset-thumbnail copy renders the settings only; the placed items stay.
    if (LayerSaveOptions::of(options).flag1 == 0)
        loadComicFunItems(set);
    syncControls();
    Layer::loadParameters(set, options);
}
