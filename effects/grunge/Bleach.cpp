/*
 * Renders a washed-out grunge picture and adds one setting, the wash strength, to those inherited
 * from Grunge. Loading, saving and random draws handle that setting first and then call the Grunge
 * version, which publishes or stores the rest. The render works from the snapshot taken in
 * startRender, not from the fields being edited.
 */
#include "effects/grunge/Bleach.h"

#include "effects/grunge/GrungeOperations.h"
#include "ui/controls/SxLabelSlider.h"
#include "layers/EffectStyleFactory.h"
#include "layers/FactoryPresets.h"
#include "ui/SxMainTabComponent.h"

VARN_REGISTER_EFFECT_STYLE(Bleach);

const stylesettings::Table<BleachSettings>& Bleach::bleachTable()
{
    using S = BleachSettings;
    // No reset value: it keeps the reset's draw.
    static const stylesettings::Table<S> table {
        stylesettings::real("bleach", &S::bleach, 0.0f)
            .randomUniform(0.65f, 0.35f, 0)
            .slider("bleachSlider", "Bleach", "Wash the color out of the image."),
    };
    return table;
}

Bleach::Bleach() : BleachSettings(), bleachSnapshot(*this, getSettingsLock())
{
    addSnapshot(bleachSnapshot);
    // The base constructor could only reach Grunge's own randomizeParameters. Repeating the reset
    // here, once the snapshot is registered, dispatches to the override below and gives bleach its
    // first value.
    Grunge::resetParameters();
}

Layer* Bleach::newInstance()
{
    return new Bleach();
}

void Bleach::randomizeParameters()
{
    // The draw comes first because Grunge::randomizeParameters publishes the settings and syncs
    // the controls.
    bleachTable().randomize(*this);
    Grunge::randomizeParameters();
}

juce::String Bleach::getStyleName() const
{
    return "Bleached";
}

juce::String Bleach::getStyleLongName() const
{
    return "Bleached";
}

void Bleach::installFactoryPresets()
{
    FactoryPresets::install(*this);
}

void Bleach::buildControls()
{
    auto* page = setUpAdjustPage();
    addToneRow(page, "Move slider right to increase tone strength.", "Choose a color to tone the image.");
    addTableRow(page, "imageFadeOut");
    page->addControl(stylesettings::sliderRow(*this, bleachTable(), "bleach", static_cast<BleachSettings&>(*this)));
    addGrungeRows(page);
    addBorderRow(page);
    finishAdjustPage(page);
}

void Bleach::saveParameters(SxPropertySet& set, const LayerSaveOptions* options)
{
    bleachTable().save(set, *this);
    Grunge::saveParameters(set, options);
}

void Bleach::loadParameters(const SxPropertySet& set, const LayerSaveOptions* options)
{
    bleachTable().load(set, *this);
    Grunge::loadParameters(set, options);
}

void Bleach::loadLegacyParameters(const juce::StringArray& tokens)
{
    loadWashLegacyLayout(tokens, bleach);
}

void Bleach::render(LayerRenderContext* context)
{
    const SxImageRgbaBytes* found = startRender(context);
    if (found == nullptr)
        return;
    const SxImageRgbaBytes& source = *found;
    SxImageRgbaBytes& out = *outputImage;
    renderHook();
    out.copyPixelsFrom(source);
    // The wash keeps a floor: bleach 0 gives 0.35, 0.5 gives 0.575 and 1 gives 0.8.
    washTowardsHardLightGrey(out, 0.35f + 0.45f * bleachSnapshot.rendering().bleach);
    pushShadowsToBlack(out);
    toneOutput(out);
    applyTextures(context);
    out.multiplyAlphaByImage(source);
}
