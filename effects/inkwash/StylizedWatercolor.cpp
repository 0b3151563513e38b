#include "effects/inkwash/StylizedWatercolor.h"

#include "core/ResourceArchive.h"
#include "effects/inkwash/PaperChoiceUI.h"
#include "effects/shared/ResourceEntryNames.h"
#include "effects/shared/StyleColours.h"
#include "imaging/Brushes.h"
#include "imaging/RandomNumbers.h"
#include "layers/EffectStyleFactory.h"
#include "layers/FactoryPresets.h"
#include "layers/LayerAppServices.h"
#include "tools/SelectiveMaskOptions.h"
#include "tools/SelectiveMaskWizard.h"
#include "ui/PackedColour.h"
#include "ui/SxMainTabComponent.h"
#include "ui/lists/SxLabelImageList.h"

VARN_REGISTER_EFFECT_STYLE(StylizedWatercolor);

const char* const StylizedWatercolor::backgroundsGroup = "Sumiko_Backgrounds";
const char* const StylizedWatercolor::backgroundThumbnailsGroup = "Thumbnail_Sumiko_Backgrounds";
const char* const StylizedWatercolor::bordersGroup = "Sumiko_Borders";
const char* const StylizedWatercolor::borderThumbnailsGroup = "Sumiko_Thumbnail_Borders";
const char* const StylizedWatercolor::generalGroup = "PhotoPictora_Sumiko_General";
const char* const StylizedWatercolor::atlasGroup = "Sumiko_Brush_Atlas";

std::mutex StylizedWatercolor::renderLock;

namespace
{
template <typename Image>
void dropImage(Image*& image)
{
    if (image != nullptr)
        image->release();
    image = nullptr;
}

// A name of the group (or the current one when the group has none).
juce::String orCurrent(const juce::String& name, const juce::String& current)
{
    return name.isEmpty() ? current : name;
}

uint32_t colourOrWhite(const SxPropertySet& set, const juce::String& name)
{
    if (set.containsKey(name + ".red"))
        return loadDottedColourKeys(set, name);
    return packedFromChannels(255, 255, 255, 255);
}
}

StylizedWatercolor::StylizedWatercolor()
{
    resetParameters();
}

StylizedWatercolor::~StylizedWatercolor()
{
    // An open wizard must not report to a deleted style.
    if (maskWizard != nullptr)
        maskWizard->delegate = nullptr;
    releaseInkMask();
    releasePaintLayer();
    releaseTextures();
}

Layer* StylizedWatercolor::newInstance()
{
    return new StylizedWatercolor();
}

void StylizedWatercolor::releaseTextures()
{
    dropImage(paperImage);
    dropImage(borderImage);
}

void StylizedWatercolor::releaseInkMask()
{
    dropImage(inkMask);
}

void StylizedWatercolor::releasePaintLayer()
{
    dropImage(paintLayer);
}

void StylizedWatercolor::resetParameters()
{
    releaseTextures();
    overallStrength = 1.0f;
    backgroundStyleMode = 1;
    backgroundColor = packedFromChannels(255, 255, 255, 255);
    backgroundPaperColor = packedFromChannels(255, 255, 255, 255);
    backgroundPaperTintStrength = 0.0f;
    edgeCanvasTexture = 0.125f;
    canvasColor = packedFromChannels(255, 255, 255, 255);
    edgeFileName = "Pictora-01";
    borderFileName = "border-01";
    mInsideColor = 0;
    mWetEdge = 0.0f;
    paintFill = 0.25f;
    paintSize = 0.5f;
    mVariation = 0.125f;
    mStrength = 0.75f;
    mOutline = 0.45f;
    mOutlineDetail = 0.5f;
    mOutlineThreshold = 0.5f;
    hueShift = 0.5f;
    sepiaColor = packedFromChannels(55, 15, 0, 255);
    sepiaStrength = 0.9f;
    saturation = 0.25f;
    randomizeParameters();
}

void StylizedWatercolor::randomizeParameters()
{
    LayerAppServices::get().waitForPreviewRender();
    releaseInkMask();
    releasePaintLayer();
    releaseTextures();
    edgeFileName = orCurrent(resourcenames::randomEntry(backgroundsGroup), edgeFileName);
    if (randomFloat() > 0.875f)
        borderFileName = orCurrent(resourcenames::randomEntry(bordersGroup), borderFileName);
    else
        borderFileName = "0a-none";
    mStrength = randomFloat() * 0.25f + 0.75f;
    paintFill = randomFloat() * 0.25f + 0.25f;
    paintSize = randomFloat() * 0.5f + 0.25f;
    mEdge = randomFloat() * 0.25f + 0.25f;
    mVariation = randomFloat();
    mOutline = randomFloat() * 0.5f + 0.125f;
    mOutlineDetail = randomFloat() * 0.5f + 0.125f;
    mOutlineThreshold = randomFloat() * 0.25f + 0.25f;
    hueShift = randomFloat() * 0.25f + 0.75f;
    saturation = randomFloat() * 0.25f + 0.75f;
    edgeCanvasTexture = randomFloat() * 0.25f + 0.125f;
    const int red = truncToInt(randomFloat() * 55.0f);
    const int green = truncToInt(randomFloat() * 55.0f);
    const int blue = truncToInt(randomFloat() * 55.0f);
    sepiaColor = packedFromChannels(red, green, blue, 255);
    mInsideColor = truncToInt(randomFloat() * 5.0f);
    if (selectiveMask.curves.empty())
        mInsideColor = truncToInt(randomFloat() * 4.0f);
    if (! mainTabs.isEmpty())
        syncControls();
}

juce::String StylizedWatercolor::getStyleName() const
{
    return "Stylized";
}

juce::String StylizedWatercolor::getStyleLongName() const
{
    return "Stylized Watercolor";
}

bool StylizedWatercolor::usesScrollingTabPages() const
{
    return true;
}

int StylizedWatercolor::getMainTabCount() const
{
    return 0;
}

juce::Component* StylizedWatercolor::buildToolPanel()
{
    return nullptr;
}

void StylizedWatercolor::reservedHook1() {}

void StylizedWatercolor::reservedHook2() {}

void StylizedWatercolor::installFactoryPresets()
{
    FactoryPresets::install(*this);
}

// ---- Controls ----

void StylizedWatercolor::controlChanged(juce::Component* control)
{
    const juce::String name = control != nullptr ? control->getName() : juce::String();
    if (name == "selectiveMaskButton")
    {
        openMaskWizard();
        return;
    }
    if (name == "outlineSlider" || name == "outlineDetailSlider" || name == "outlineThresholdSlider")
    {
        LayerAppServices::get().waitForPreviewRender();
        releaseInkMask();
    }
    if (name == "insideColorSegmentControl" && mInsideColor == 4 && selectiveMask.curves.empty())
    {
        openMaskWizard();
        syncControls();
        if (ownerCallback != nullptr)
            ownerCallback->layerStackChanged();
        return;
    }
    syncControls();
    if (ownerCallback != nullptr)
        ownerCallback->layerStackChanged();
    parametersChanged(nullptr);
}

void StylizedWatercolor::imageListItemChosen(GenericImageList* list, int index)
{
    LayerAppServices::get().waitForPreviewRender();
    if (list != nullptr && borderList != nullptr && list == borderList->imageList)
    {
        dropImage(borderImage);
        borderFileName = orCurrent(resourcenames::entryAt(bordersGroup, index), borderFileName);
    }
    if (list != nullptr && paperChoicePanel != nullptr && list == paperChoicePanel->paperList)
    {
        dropImage(paperImage);
        edgeFileName = orCurrent(resourcenames::entryAt(backgroundsGroup, index), edgeFileName);
    }
    releaseInkMask();
    if (ownerCallback != nullptr)
        ownerCallback->layerStackChanged();
    parametersChanged(nullptr);
}

void StylizedWatercolor::releaseControls()
{
    Layer::releaseControls();
    paperChoicePanel = nullptr;
    borderList = nullptr;
}

// ---- Selective mask ----

void StylizedWatercolor::openMaskWizard()
{
    if (ownerCallback != nullptr)
        ownerCallback->setActiveTool(nullptr);
    SxImageRgbaBytes* working = ownerCallback != nullptr ? ownerCallback->getWorkingImage() : nullptr;
    // The wizard needs a photograph to select from.
    if (working == nullptr || mainTabs.isEmpty())
        return;
    auto* wizard = new SelectiveMaskWizard(this);
    maskWizard = wizard;
    const SelectMaskData copy(selectiveMask);
    const SelectiveMaskOptions options;
    wizard->open(mainTabs[0], working, copy, options);
}

void StylizedWatercolor::selectiveMaskApplied(const SelectMaskData& data)
{
    // The panel deletes the wizard once it has reported.
    maskWizard = nullptr;
    if (ownerCallback != nullptr)
        ownerCallback->setActiveTool(nullptr);
    if (&data != &selectiveMask)
    {
        selectiveMask.strokes = data.strokes;
        selectiveMask.curves = data.curves;
    }
    parametersChanged(nullptr);
}

void StylizedWatercolor::selectiveMaskOptionsApplied(const SelectiveMaskOptions&) {}

void StylizedWatercolor::selectiveMaskClosed()
{
    maskWizard = nullptr;
    if (ownerCallback != nullptr)
        ownerCallback->setActiveTool(nullptr);
}

void StylizedWatercolor::selectiveMaskControlChanged(juce::Component* control)
{
    controlChanged(control);
}

void StylizedWatercolor::applySelectiveMask(const SelectMaskData& data)
{
    selectiveMaskApplied(data);
}

void StylizedWatercolor::closeSelectiveMask()
{
    selectiveMaskClosed();
}

// ---- Keys ----

void StylizedWatercolor::saveParameters(SxPropertySet& set, const LayerSaveOptions* options)
{
    Layer::saveParameters(set, options);
    set.setFloat("overallStrength", overallStrength);
    set.setInt("backgroundStyleMode", backgroundStyleMode);
    saveDottedColourKeys(set, "backgroundColor", backgroundColor);
    saveDottedColourKeys(set, "backgroundPaperColor", backgroundPaperColor);
    set.setFloat("backgroundPaperTintStrength", backgroundPaperTintStrength);
    set.setFloat("edgeCanvasTexture", edgeCanvasTexture);
    if (edgeFileName.isNotEmpty())
        set.setString("edgeFileName", edgeFileName);
    if (borderFileName.isNotEmpty())
        set.setString("borderFileName", borderFileName);
    set.setFloat("mInsideColor", (float) mInsideColor);
    set.setFloat("mWetEdge", mWetEdge);
    set.setFloat("mEdge", mEdge);
    set.setFloat("paintFill", paintFill);
    set.setFloat("paintSize", paintSize);
    set.setFloat("mVariation", mVariation);
    set.setFloat("mStrength", mStrength);
    set.setFloat("mOutline", mOutline);
    set.setFloat("mOutlineDetail", mOutlineDetail);
    set.setFloat("mOutlineThreshold", mOutlineThreshold);
    set.setFloat("hueShift", hueShift + 0.5f);
    saveDottedColourKeys(set, "sepiaColor", sepiaColor);
    set.setFloat("sepiaStrength", sepiaStrength);
    saveDottedColourKeys(set, "canvasColor", canvasColor);
    set.setFloat("saturation", saturation);
    selectiveMask.save(set, "SelectiveMaskData");
}

void StylizedWatercolor::loadParameters(const SxPropertySet& set, const LayerSaveOptions* options)
{
    LayerAppServices::get().waitForPreviewRender();
    const auto number = [&set](const char* key, double fallback = 0.0)
    { return (float) set.getDoubleValue(key, fallback); };
    overallStrength = number("overallStrength", 1.0);
    backgroundStyleMode = truncToInt(set.getDoubleValue("backgroundStyleMode", 1.0));
    backgroundColor = colourOrWhite(set, "backgroundColor");
    backgroundPaperColor = colourOrWhite(set, "backgroundPaperColor");
    backgroundPaperTintStrength = number("backgroundPaperTintStrength");
    releaseTextures();
    edgeCanvasTexture = number("edgeCanvasTexture");
    edgeFileName = resourcenames::withoutImageExtension(set.getValue("edgeFileName", juce::String()));
    borderFileName = resourcenames::withoutImageExtension(set.getValue("borderFileName", juce::String()));
    mInsideColor = truncToInt(set.getDoubleValue("mInsideColor", 0.0));
    mWetEdge = number("mWetEdge");
    mEdge = number("mEdge");
    if (set.containsKey("paintFill"))
        paintFill = number("paintFill");
    if (set.containsKey("paintSize"))
        paintSize = number("paintSize");
    mVariation = number("mVariation");
    mStrength = number("mStrength");
    mOutline = number("mOutline");
    mOutlineDetail = number("mOutlineDetail");
    mOutlineThreshold = number("mOutlineThreshold");
    hueShift = number("hueShift") - 0.5f;
    sepiaColor = loadDottedColourKeys(set, "sepiaColor");
    canvasColor = loadDottedColourKeys(set, "canvasColor");
    sepiaStrength = number("sepiaStrength");
    saturation = number("saturation");
    if (borderList != nullptr)
        borderList->setSelectedName(borderFileName);
    releaseInkMask();
    selectiveMask.load(set, "SelectiveMaskData");
    syncControls();
    Layer::loadParameters(set, options);
}

void StylizedWatercolor::loadLegacyParameters(const juce::StringArray& lines)
{
    LayerAppServices::get().waitForPreviewRender();
    releaseTextures();
    borderFileName = {};
    const auto text = [&lines](int i) { return i < lines.size() ? lines[i].trim() : juce::String(); };
    const auto value = [&text](int i) { return text(i).getDoubleValue(); };
    const auto number = [&value](int i) { return (float) value(i); };
    const auto colour = [&value](int first)
    {
        return packedFromChannels(lowByteOfTruncated(value(first)), lowByteOfTruncated(value(first + 1)),
                                  lowByteOfTruncated(value(first + 2)), lowByteOfTruncated(value(first + 3)));
    };
    mInsideColor = truncToInt(value(0));
    mWetEdge = number(1);
    mEdge = number(2);
    mVariation = number(3);
    mStrength = number(4);
    mOutline = number(5);
    mOutlineDetail = number(6);
    mOutlineThreshold = number(7);
    hueShift = number(8);
    sepiaColor = colour(10);
    sepiaStrength = number(14);
    canvasColor = colour(16);
    edgeFileName = resourcenames::withoutImageExtension(text(20));
    if (lines.size() >= 22)
        saturation = number(21);
    if (lines.size() >= 23)
        borderFileName = resourcenames::withoutImageExtension(text(22));
    if (lines.size() >= 24)
        edgeCanvasTexture = number(23);
    if (borderList != nullptr)
        borderList->setSelectedName(borderFileName);
    releaseInkMask();
    syncControls();
    Layer::loadLegacyParameters(lines);
}

// ---- Caches and the full-size switch ----

void StylizedWatercolor::sourceImageChanged()
{
    Layer::sourceImageChanged();
    releasePaintLayer();
    releaseInkMask();
    releaseTextures();
}

void StylizedWatercolor::releaseRenderCaches(SxImageRgbaBytes*, bool)
{
    sourceImageChanged();
    selectiveMask.clear();
}

void StylizedWatercolor::beginFullResolution(SxImageRgbaBytes* preview, SxImageRgbaBytes* full)
{
    sourceImageChanged();
    if (preview != nullptr && full != nullptr && preview->width > 0 && preview->height > 0)
        selectiveMask.scaleToSize({ (float) full->width, (float) full->height },
                                  { (float) preview->width, (float) preview->height });
}

void StylizedWatercolor::endFullResolution(SxImageRgbaBytes* preview, SxImageRgbaBytes* full)
{
    sourceImageChanged();
    if (preview != nullptr && full != nullptr && full->width > 0 && full->height > 0)
        selectiveMask.scaleToSize({ (float) preview->width, (float) preview->height },
                                  { (float) full->width, (float) full->height });
}
