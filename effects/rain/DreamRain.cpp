/*
 * Blurs the photograph, lays it over itself and mixes it back before handing over to the base
 * class's toning, sharpening and finishing steps. The glow share has its own table and snapshot
 * beside the rain settings, so reset, randomise, save and load each run both tables. Edits change
 * the field, while a render reads the snapshot, so an edit reaches a render only through
 * publishSettings.
 */
#include "effects/rain/DreamRain.h"

#include "imaging/BlendModes.h"
#include "imaging/Blurs.h"
#include "layers/EffectStyleFactory.h"
#include "layers/FactoryPresets.h"
#include "layers/LayerRenderContext.h"
#include "ui/SxMainTabComponent.h"
#include "ui/controls/SxLabelSlider.h"

VARN_REGISTER_EFFECT_STYLE(DreamRain);

DreamRain::DreamRain() : RomanticSettings(), romanticSnapshot(*this, getSettingsLock())
{
    // Must come before the reset below, whose publishSettings serves the snapshots registered so
    // far.
    addSnapshot(romanticSnapshot);
    // The base constructor ran the base reset while this object was still a
    // RainScreen; the glow share and its draw come now.
    DreamRain::resetParameters();
}

const stylesettings::Table<RomanticSettings>& DreamRain::romanticTable()
{
    using S = RomanticSettings;
    // Drawn after every draw of the base style.
    static const stylesettings::Table<S> table {
        stylesettings::real("romanticStrength", &S::romanticStrength, 0.75f)
            .randomUniform(0.4f, 0.6f, 0)
            .slider("romanticStrengthSlider", "Romantic Strength", "Adds a soft romantic feel to your picture."),
    };
    return table;
}

Layer* DreamRain::newInstance()
{
    return new DreamRain();
}

void DreamRain::resetParameters()
{
    RainScreen::resetParameters();
    romanticTable().reset(*this);
    randomizeParameters();
}

void DreamRain::randomizeParameters()
{
    RainScreen::randomizeParameters();
    romanticTable().randomize(*this);
    // The base call published before the glow share was drawn, so the settings are published
    // again.
    publishSettings();
    if (! mainTabs.isEmpty())
        syncControls();
}

juce::String DreamRain::getStyleName() const
{
    return "Romantic Rain";
}

void DreamRain::installFactoryPresets()
{
    FactoryPresets::install(*this);
}

void DreamRain::buildControls()
{
    buildAdjustPage([this](SxMainTabComponent& page) {
        const auto& row = precipitation::rowOf(romanticTable(), &RomanticSettings::romanticStrength);
        page.addControl(stylesettings::makeSliderRow(*this, row.name, row.label, &romanticStrength, row.tooltip));
    });
}

void DreamRain::saveParameters(SxPropertySet& set, const LayerSaveOptions* options)
{
    romanticTable().save(set, *this);
    RainScreen::saveParameters(set, options);
}

void DreamRain::loadParameters(const SxPropertySet& set, const LayerSaveOptions* options)
{
    // Loaded before the base, whose load publishes the settings and syncs the controls; in the
    // other order both would work with the old glow share.
    romanticTable().load(set, *this);
    RainScreen::loadParameters(set, options);
}

void DreamRain::render(LayerRenderContext* context)
{
    const RenderScope rendering(*this);
    if (! beginRender(context))
        return;
    const SxImageRgbaBytes& source = *context->inputImage;
    rainResult->copyPixelsFrom(source);
    blurRgba(source, *rainResult, 20.0f * context->scale + 10.0f);
    blendOverlay(*rainResult, *rainResult, source);
    // The sharp photograph keeps a share even at low settings: strength 0.75 gives 1 - 0.8125 =
    // 0.1875, strength 0 gives 0.75 and strength 1 gives 0.
    rainResult->mixWith(source, nullptr, 1.0f - (romanticSnapshot.rendering().romanticStrength * 0.75f + 0.25f));
    toneDown();
    sharpenRain(context, 120.0);
    finishRender(context);
}

void DreamRain::applyVignette(SxImageRgbaBytes& image, LayerRenderContext*)
{
    // Strength 0 still shades, at alpha 63; 0.5 gives 159 and 1 gives 255.
    shadeEdges(image, image.width, image.height, 0.0,
               (int) ((stepSettings().spotlightStrength * 0.75f + 0.25f) * 255.0f));
}
