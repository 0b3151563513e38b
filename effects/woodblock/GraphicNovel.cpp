#include "effects/woodblock/GraphicNovel.h"

#include "core/ResourceArchive.h"
#include "effects/shared/SharedOilStrokes.h"
#include "effects/shared/StyleColours.h"
#include "imaging/RandomNumbers.h"
#include "layers/EffectStyleFactory.h"
#include "layers/FactoryPresets.h"
#include "layers/LayerAppServices.h"
#include "ui/PackedColour.h"
#include "ui/controls/SxColorChipImageListSlider.h"
#include "ui/lists/SxLabelImageList.h"

VARN_REGISTER_EFFECT_STYLE(GraphicNovel);

const char* const GraphicNovel::backgroundsGroup = "Carvo_Prent_Backgrounds";
const char* const GraphicNovel::backgroundThumbnailsGroup = "Carvo_Prent_Thumbnail_Backgrounds";
const char* const GraphicNovel::edgesGroup = "Carvo_Prent_Edges";
const char* const GraphicNovel::edgeThumbnailsGroup = "Carvo_Prent_Thumbnail_Edges";

namespace
{
// Paper tints of random settings (R, G, B; alpha 255).
constexpr int kTints[10][3] = { { 174, 155, 25 },  { 215, 86, 86 },   { 100, 215, 86 }, { 215, 215, 86 },
                                { 85, 215, 215 },  { 215, 125, 86 },  { 125, 215, 185 }, { 36, 175, 175 },
                                { 215, 155, 86 },  { 35, 215, 125 } };

// Entry trunc(r x n) of the group's n entries; the name stays when the group is empty.
void pickRandomEntry(juce::String& name, const juce::String& group)
{
    const float r = randomFloat();
    const int count = resourceEntryCount(group);
    const juce::StringArray entries = resourceEntryNames(group, false);
    if (count > 0 && !entries.isEmpty())
        name = entries[juce::jlimit(0, entries.size() - 1, (int) (r * (float) count))];
}

template <typename Image>
void dropImage(Image*& image)
{
    if (image != nullptr)
        image->release();
    image = nullptr;
}
}

juce::String woodblockTextureName(const juce::String& storedName)
{
    if (storedName.endsWith(".jpg") || storedName.endsWith(".png"))
        return storedName.dropLastCharacters(4);
    return storedName;
}

// ---------------------------------------------------------------------------
// Life cycle and parameters.

GraphicNovel::GraphicNovel()
{
    backgroundFileName = {};
    edgeImagePath = {};
    paperImage = nullptr;
    edgeImage = nullptr;
    paperPicker = nullptr;
    edgeList = nullptr;
    paperTintColor = 0;
    resetParameters();
}

GraphicNovel::~GraphicNovel()
{
    dropPaper();
    dropEdge();
}

Layer* GraphicNovel::newInstance()
{
    return new GraphicNovel();
}

void GraphicNovel::dropPaper()
{
    dropImage(paperImage);
}

void GraphicNovel::dropEdge()
{
    dropImage(edgeImage);
}

void GraphicNovel::resetParameters()
{
    dropPaper();
    dropEdge();
    backgroundFileName = "01-Wood1";
    edgeImagePath = "Pictora-01";
    resetCommonSettings();
    randomizeParameters();
}

void GraphicNovel::resetCommonSettings()
{
    numberColors = 0.5f;
    saturation = 0.8f;
    imageStrength = 0.75f;
    outlineSmoothing = 0.5f;
    outlineWidth = 0.5f;
    outlineStrength = 1.0f;
    blackStyle = 0;
}

void GraphicNovel::randomizeCommonSettings()
{
    seed = (int) (randomFloat() * 2000.0f);
    numberColors = randomFloat() * 0.5f;
    saturation = randomFloat() * 0.5f + 0.25f;
    imageStrength = randomFloat() * 0.5f + 0.35f;
    outlineSmoothing = randomFloat() * 0.5f + 0.25f;
    outlineWidth = randomFloat() * 0.5f + 0.25f;
    outlineStrength = randomFloat() * 0.5f + 0.5f;
    blackStyle = 2.0f * randomFloat() > 1.0f ? 1 : 0;
}

void GraphicNovel::randomizeParameters()
{
    dropPaper();
    dropEdge();
    pickRandomEntry(edgeImagePath, edgesGroup);
    pickRandomEntry(backgroundFileName, backgroundsGroup);
    randomizeCommonSettings();
    paperTintStrength = randomFloat() * 0.4f;
    const int* tint = kTints[juce::jlimit(0, 9, (int) (randomFloat() * 10.0f))];
    paperTintColor = packedFromChannels(tint[0], tint[1], tint[2], 255);
    if (!mainTabs.isEmpty())
        syncControls();
}

juce::String GraphicNovel::getStyleName() const
{
    return "Multi-Color";
}

bool GraphicNovel::usesScrollingTabPages() const
{
    return true;
}

int GraphicNovel::getMainTabCount() const
{
    return 0;
}

juce::Component* GraphicNovel::buildToolPanel()
{
    return nullptr;
}

void GraphicNovel::installFactoryPresets()
{
    FactoryPresets::install(*this);
}

void GraphicNovel::sourceImageChanged()
{
    Layer::sourceImageChanged();
    dropPaper();
    dropEdge();
}

void GraphicNovel::releaseRenderCaches(SxImageRgbaBytes* image, bool flag)
{
    Layer::releaseRenderCaches(image, flag);
    sourceImageChanged();
    releaseTextures();
    sharedOilStrokes.clear();
}

void GraphicNovel::releaseTextures()
{
    dropPaper();
    dropEdge();
}

void GraphicNovel::beginFullResolution(SxImageRgbaBytes*, SxImageRgbaBytes*) {}

void GraphicNovel::endFullResolution(SxImageRgbaBytes*, SxImageRgbaBytes*) {}

// ---------------------------------------------------------------------------
// Choices of the controls.

void GraphicNovel::imageListItemChosen(GenericImageList* list, int index)
{
    // The render may be using the image that a choice drops.
    LayerAppServices::get().waitForPreviewRender();
    const auto entryAt = [index](const juce::String& group, juce::String& name)
    {
        const juce::StringArray entries = resourceEntryNames(group, false);
        if (index >= 0 && index < entries.size())
            name = entries[index];
    };
    if (list != nullptr && paperPicker != nullptr && list == paperPicker->imageList)
    {
        dropPaper();
        entryAt(backgroundsGroup, backgroundFileName);
    }
    else if (list != nullptr && edgeList != nullptr && list == edgeList->imageList)
    {
        dropEdge();
        entryAt(edgesGroup, edgeImagePath);
    }
    if (ownerCallback != nullptr)
        ownerCallback->layerStackChanged();
    parametersChanged(nullptr);
}

void GraphicNovel::reportChange()
{
    syncControls();
    if (ownerCallback != nullptr)
        ownerCallback->layerStackChanged();
    parametersChanged(nullptr);
}

void GraphicNovel::controlChanged(juce::Component*)
{
    reportChange();
}

void GraphicNovel::syncControls()
{
    Layer::syncControls();
    if (paperPicker != nullptr)
        paperPicker->selectImageByName(backgroundFileName);
    if (edgeList != nullptr)
        edgeList->setSelectedName(edgeImagePath);
}

void GraphicNovel::releaseControls()
{
    Layer::releaseControls();
    paperPicker = nullptr;
    edgeList = nullptr;
}

// ---------------------------------------------------------------------------
// Keys.

void GraphicNovel::saveParameters(SxPropertySet& set, const LayerSaveOptions* options)
{
    Layer::saveParameters(set, options);
    if (backgroundFileName.isNotEmpty())
        set.setString("backgroundFileName", backgroundFileName);
    if (edgeImagePath.isNotEmpty())
        set.setString("edgeImagePath", edgeImagePath);
    set.setFloat("seed", (float) seed);
    set.setFloat("saturation", saturation);
    set.setFloat("imageStrength", imageStrength);
    set.setFloat("numberColors", numberColors);
    set.setFloat("outlineSmoothing", outlineSmoothing);
    set.setFloat("outlineWidth", outlineWidth);
    set.setFloat("outlineStrength", outlineStrength);
    set.setFloat("blackStyle", (float) blackStyle);
    saveColourKeys(set, "paperTintColor", paperTintColor, ColourKeyForm::dotted);
    set.setFloat("paperTintStrength", paperTintStrength);
}

void GraphicNovel::loadParameters(const SxPropertySet& set, const LayerSaveOptions* options)
{
    dropPaper();
    dropEdge();
    backgroundFileName = woodblockTextureName(set.getValue("backgroundFileName", juce::String()));
    if (backgroundFileName.isEmpty() || backgroundFileName == "a-none")
    {
        const juce::StringArray papers = resourceEntryNames(backgroundsGroup, false);
        backgroundFileName = papers.isEmpty() ? juce::String() : papers[0];
    }
    edgeImagePath = woodblockTextureName(set.getValue("edgeImagePath", juce::String()));
    const auto number = [&set](const char* key) { return (float) set.getDoubleValue(key, 0.0); };
    seed = (int) set.getIntValue("seed", 0);
    saturation = number("saturation");
    imageStrength = number("imageStrength");
    numberColors = number("numberColors");
    outlineSmoothing = number("outlineSmoothing");
    outlineWidth = number("outlineWidth");
    outlineStrength = number("outlineStrength");
    blackStyle = (int) set.getIntValue("blackStyle", 0);
    paperTintColor = loadColourKeys(set, "paperTintColor", ColourKeyForm::dotted);
    paperTintStrength = number("paperTintStrength");
    if (paperPicker != nullptr)
        paperPicker->selectImageByName(backgroundFileName);
    if (edgeList != nullptr)
        edgeList->setSelectedName(edgeImagePath);
    syncControls();
    Layer::loadParameters(set, options);
}
