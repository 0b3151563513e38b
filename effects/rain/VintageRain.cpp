#include "effects/rain/VintageRain.h"

#include "core/PresetFile.h"
#include "core/SxImageRgbaBytes.h"
#include "core/SxPropertySet.h"
#include "effects/vintage/Vintage.h"
#include "imaging/Blurs.h"
#include "imaging/RandomNumbers.h"
#include "layers/EffectStyleFactory.h"
#include "layers/FactoryPresets.h"
#include "layers/LayerAppServices.h"
#include "layers/LayerCallback.h"
#include "layers/LayerRenderContext.h"
#include "ui/ColorComponent.h"
#include "ui/SxMainTabComponent.h"
#include "ui/SxPresetListServices.h"

VARN_REGISTER_EFFECT_STYLE(VintageRain);

namespace
{
// The vintage layer's settings as one XML text.
constexpr const char* vintagePresetKey = "vintagePreset";
constexpr const char* vintageFolder = "Yesterview";
}

VintageRain::VintageRain() : vintageLayer(std::make_unique<Vintage>())
{
    // A style under construction has no owner yet.
    setOwnerComponentRecursive(vintageLayer.get(), ownerCallback);
    resetParameters();
}

VintageRain::~VintageRain()
{
    alive->store(false);
}

Layer* VintageRain::newInstance()
{
    return new VintageRain();
}

juce::String VintageRain::getStyleName() const
{
    return "Vintage Rain";
}

juce::Array<juce::File> VintageRain::listVintagePresetFiles() const
{
    const juce::File folder = Layer::getEffectPresetFolder(*this, vintageFolder);
    if (! folder.isDirectory())
        return {};
    return folder.findChildFiles(juce::File::findFiles, true, "*.pre");
}

void VintageRain::applyRandomVintagePreset()
{
    const float r = randomFloat();
    const juce::Array<juce::File> files = listVintagePresetFiles();
    const int n = files.size();
    const int index = (int) (r * (float) n);
    applyVintagePreset(index >= 0 && index < n ? files[index].getFullPathName() : juce::String());
}

void VintageRain::settleVintageLayer()
{
    if (vintageLayer == nullptr)
        return;
    vintageLayer->textureStrength = 1.0f;
    vintageLayer->imageFadeOut = 1.0f;
    vintageLayer->imageFade = 1.0f;
    // Age colour and strength: the tone's.
    publishSettings();
}

// The tone is the vintage layer's age colour and strength: every publish of
// the rain's settings hands it on and publishes the vintage layer's settings,
// which its renders on other threads read.
void VintageRain::publishSettings()
{
    RainScreen::publishSettings();
    if (vintageLayer == nullptr)
        return;
    vintageLayer->ageColor = toneColor;
    vintageLayer->strength = toneColorStrength;
    // The private layer has neither owner nor page: its reaction to a changed
    // control only publishes its settings and marks it for a render.
    vintageLayer->controlChanged(nullptr);
}

void VintageRain::resetParameters()
{
    RainScreen::resetParameters();
    if (vintageLayer == nullptr)
        return;
    vintageLayer->resetParameters();
    const juce::Array<juce::File> files = listVintagePresetFiles();
    applyVintagePreset(files.isEmpty() ? juce::String() : files[0].getFullPathName());
    randomizeParameters();
}

void VintageRain::randomizeParameters()
{
    RainScreen::randomizeParameters();
    if (vintageLayer == nullptr)
        return;
    applyRandomVintagePreset();
    settleVintageLayer();
    syncControls();
}

void VintageRain::applyVintagePreset(const juce::String& path)
{
    if (vintageLayer == nullptr)
        return;
    PresetFile::Contents contents;
    if (juce::File::isAbsolutePath(path))
        contents = PresetFile::readFile(juce::File(path));
    // Only one-value-per-line text goes to the legacy reader; a preset the
    // vintage style saved in a settings form is read as such.
    if (contents.form == PresetFile::Form::ver3 || contents.form == PresetFile::Form::ver2
        || contents.form == PresetFile::Form::xml)
        vintageLayer->loadParameters(contents.settings, nullptr);
    else
        vintageLayer->loadLegacyParameters(contents.form == PresetFile::Form::lines ? contents.lines
                                                                                     : juce::StringArray());
    vintageLayer->imageFadeOut = 1.0f;
    vintageLayer->imageFade = 1.0f;
    vintageLayer->textureStrength = 1.0f;
    toneColor = vintageLayer->ageColor;
    toneColorStrength = vintageLayer->strength;
    publishSettings();
    if (! mainTabs.isEmpty())
    {
        syncControls();
        if (ownerCallback != nullptr)
            ownerCallback->layerStackChanged();
        parametersChanged(nullptr);
    }
}

void VintageRain::applyVintage(SxImageRgbaBytes& image, LayerRenderContext* context)
{
    if (vintageLayer == nullptr || context == nullptr || image.data == nullptr)
        return;
    SxRef<SxImageRgbaBytes> copy(image.clone());
    if (! copy)
        return;
    LayerRenderContext vintageContext = *context;
    vintageContext.inputImage = copy.get();
    vintageContext.sourceImage = copy.get();
    if (juce::Thread::getCurrentThreadId() == ownerThread)
    {
        const RainSettings& settings = stepSettings();
        vintageLayer->ageColor = settings.toneColor;
        vintageLayer->strength = settings.toneColorStrength;
    }
    vintageLayer->setNeedsRender(true);
    const SxImageRgbaBytes* rendered = vintageLayer->getRenderedImage(&vintageContext);
    if (rendered != nullptr && rendered->width == image.width && rendered->height == image.height)
        image.copyPixelsFrom(*rendered);
}

void VintageRain::render(LayerRenderContext* context)
{
    const RenderScope rendering(*this);
    if (! beginRender(context))
        return;
    rainResult->copyPixelsFrom(*context->inputImage);
    toneDown(false);
    sharpenRain(context, 120.0);
    finishRender(context, [this, context](SxImageRgbaBytes& image) { applyVintage(image, context); });
}

void VintageRain::installFactoryPresets()
{
    FactoryPresets::install(*this);
    if (vintageLayer == nullptr)
        return;
    // The vintage style's own presets, into its folder.
    FactoryPresets::install(*vintageLayer);
    // The preset installer writes on a thread of its own; the settings are
    // edited on the thread that owns them.
    if (juce::Thread::getCurrentThreadId() == ownerThread)
    {
        settleOnRandomVintagePreset();
        return;
    }
    juce::MessageManager::callAsync([alive = alive, this] {
        if (alive->load())
            settleOnRandomVintagePreset();
    });
}

void VintageRain::settleOnRandomVintagePreset()
{
    applyRandomVintagePreset();
    settleVintageLayer();
}

void VintageRain::saveParameters(SxPropertySet& set, const LayerSaveOptions* options)
{
    RainScreen::saveParameters(set, options);
    if (vintageLayer == nullptr)
        return;
    SxPropertySet vintage;
    vintageLayer->saveParameters(vintage, nullptr);
    set.setChildXml(vintagePresetKey, vintage);
}

void VintageRain::loadParameters(const SxPropertySet& set, const LayerSaveOptions* options)
{
    RainScreen::loadParameters(set, options);
    if (vintageLayer == nullptr)
        return;
    SxPropertySet vintage = SxPropertySet::fromXmlValue(set, vintagePresetKey);
    if (! vintage.getAllProperties().getAllKeys().isEmpty())
    {
        vintageLayer->loadParameters(vintage, nullptr);
        // Renders take the tone; the layer's own fields keep the stored age
        // colour and strength until the tone is edited or rendered here.
        const uint32_t storedAge = vintageLayer->ageColor;
        const float storedStrength = vintageLayer->strength;
        publishSettings();
        vintageLayer->ageColor = storedAge;
        vintageLayer->strength = storedStrength;
    }
    else
        applyRandomVintagePreset();
}

void VintageRain::releaseRenderCaches(SxImageRgbaBytes* image, bool flag)
{
    RainScreen::releaseRenderCaches(image, flag);
    sourceImageChanged();
}

void VintageRain::sourceImageChanged()
{
    RainScreen::sourceImageChanged();
    const juce::ScopedLock held(getRenderLock());
    if (vintageLayer != nullptr)
        vintageLayer->sourceImageChanged();
}

void VintageRain::presetChosen(const juce::File& presetFile)
{
    // The preview render may be using the textures the preset drops.
    LayerAppServices::get().waitForPreviewRender();
    applyVintagePreset(presetFile.getFullPathName());
}

void VintageRain::previewsNeeded(const juce::File&) {}

void VintageRain::buildControls()
{
    buildAdjustPage({}, true, [this](SxMainTabComponent& page) {
        auto* spacer = new ColorComponent();
        spacer->colour = juce::Colours::transparentBlack;
        spacer->setSize(253, 70);
        page.SxLayoutComponent::addControl(spacer, false);

        auto* panel = new ColorComponent();
        panel->colour = juce::Colours::black;
        panel->setSize(253, 150);
        panel->setVisible(true);
        SxPresetListServices::ListSettings list;
        list.name = "presetImageList";
        list.vertical = true;
        list.columns = 2;
        list.showsSelectionBorder = false;
        list.hoverLabelsEnabled = false;
        list.callback = this;
        list.bounds = "0, 0, parent.width-3, parent.height";
        list.styleFolder = vintageFolder;
        vintagePresetList = SxPresetListServices::get().createPresetImageList(*panel, list);
        // The page's layout stacks the panel under the rows at its own height,
        // full width; the page scrolls where the column is shorter.
        page.SxLayoutComponent::addControl(panel, false);
    });
}

void VintageRain::releaseControls()
{
    RainScreen::releaseControls();
    vintagePresetList = nullptr;
}
