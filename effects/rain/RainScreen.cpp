// The rain style's settings, life cycle and keys.

#include "effects/rain/RainScreen.h"

#include "core/SxImageAlphaByte.h"
#include "imaging/RandomNumbers.h"
#include "layers/EffectStyleFactory.h"
#include "layers/FactoryPresets.h"
#include "ui/PackedColour.h"
#include "ui/controls/SxLabelImageListSlider.h"

VARN_REGISTER_EFFECT_STYLE(RainScreen);

RainScreen::RainScreen()
    : PrecipitationStyle(EffectBrushState::Family::rain), RainSettings(), settingsSnapshot(*this, getSettingsLock())
{
    // The order matters: the first is the picture with the fall, the second the one without it.
    usePictures(rainResult, dryResult);
    addSnapshot(settingsSnapshot);
    brushPanel.state.brushSize = 40.0f;
    brushPanel.state.brushStrength = 0.5f;
    // Inside a constructor this call stays in this class even when a derived style is being built,
    // so derived settings need a reset of their own.
    resetParameters();
}

RainScreen::~RainScreen()
{
    // Both frees belong here because the references are members of this class and are already
    // destroyed when the base destructor runs.
    freeCloudTexture();
    freePictures();
}

Layer* RainScreen::newInstance()
{
    return new RainScreen();
}

juce::String RainScreen::getStyleName() const
{
    return "Rain Showers";
}

void RainScreen::installFactoryPresets()
{
    FactoryPresets::install(*this);
}

// Built on the first call and shared by all instances. The "Adjust" page takes the name, label and
// tooltip of the thickness, fade and saturation sliders from their rows, so those rows must keep
// their slider part. Length and direction have none because they share a two-slider row, which
// reads only the angle's range from here.
const stylesettings::Table<RainSettings>& RainScreen::settingsTable()
{
    using namespace stylesettings;
    using namespace precipitation;
    using S = RainSettings;
    // Table order is the saved order; the numbers after the random rules are
    // the order of the draws, which follow the cloud's. The tone and rain
    // colours and the vignette strength are drawn after the table's.
    static const Table<S> table {
        cloudNameSetting<S>(),
        strengthSetting<S>().randomUniform(0.4f, 0.45f, 1),
        real("rainThickness", &S::rainThickness, 0.5f)
            .randomUniform(0.0f, 1.0f, 2)
            .slider("thicknessSlider", "Rain Thickness", "Move this slider right to add more rain drops to the image."),
        real("rainLength", &S::rainLength, 0.5f).randomUniform(0.0f, 1.0f, 3),
        real("rainAngle", &S::rainAngle, 0.0f, -0.5f, 0.5f).randomUniform(-0.25f, 0.5f, 4),
        fadeSetting<S>()
            .randomUniform(0.35f, 0.45f, 5)
            .slider("fadeStrengthSlider", "Fade",
                    "Choose how much of your image is covered by rain. Move the slider right to bring the rain closer "
                    "to the ground."),
        cloudStrengthSetting<S>().randomUniform(0.2f, 0.45f, 6),
        saturationSetting<S>()
            .randomUniform(0.4f, 0.6f, 7)
            .slider("saturationSlider", "Saturation",
                    "Move this slider right to add more of the original color back into the image."),
        brightnessSetting<S>().randomUniform(0.25f, 0.5f, 8),
        contrastSetting<S>().randomUniform(0.2f, 0.8f, 9),
        spotlightSetting<S>().randomUniform(0.55f, 0.45f, 10),
        colourSetting("toneColor", &S::toneColor, packedFromChannels(70, 30, 0, 255)),
        real("toneColorStrength", &S::toneColorStrength, 0.25f).randomUniform(0.25f, 0.5f, 11),
        colourSetting("rainColor", &S::rainColor, packedFromChannels(127, 127, 127, 255)),
        vignetteColourSetting<S>(),
        vignetteStrengthSetting<S>(),
    };
    return table;
}

// Waits for a running render, since renders read the texture under the same lock. The next
// loadCloudTexture call finds it null and loads again.
void RainScreen::freeCloudTexture()
{
    freeUnderRenderLock(cloudTexture);
}

void RainScreen::freeResults()
{
    freePictures();
}

void RainScreen::resetParameters()
{
    freeCloudTexture();
    settingsTable().reset(*this);
    // A virtual call: in a derived style it runs that style's randomizeParameters, which also
    // draws the derived settings.
    randomizeParameters();
}

void RainScreen::randomizeParameters()
{
    freeCloudTexture();
    precipitation::drawEntry(grungeFileName, cloudGroup);
    settingsTable().randomize(*this);
    // Both colours are drawn from their current values, so the result depends on whether a reset
    // put the defaults back first.
    toneColor = randomStyleColour(toneColor, 85.0f, 30.0f);
    rainColor = randomStyleColour(rainColor, 15.0f, 120.0f);
    vingetteColor = packedFromChannels(0, 0, 0, 255);
    vingetteColorStrength = 0.25f + 0.5f * randomFloat();
    // Comes after the last assignment, so that the published copy holds the colours and the
    // vignette values too.
    publishSettings();
    if (! mainTabs.isEmpty())
        syncControls();
}

// ---------------------------------------------------------------------------
// Keys.

juce::String RainScreen::normalisedCloudName(const juce::String& stored)
{
    return precipitation::storedTextureName(stored, juce::String(cloudGroup) + "/", cloudGroup, true);
}

void RainScreen::saveParameters(SxPropertySet& set, const LayerSaveOptions* options)
{
    Layer::saveParameters(set, options);
    settingsTable().save(set, *this);
}

void RainScreen::loadParameters(const SxPropertySet& set, const LayerSaveOptions* options)
{
    freeCloudTexture();
    freeResults();
    settingsTable().load(set, *this);
    // The name is normalised before it is published and before the list selects by it, so the
    // render and the list both work with the current form.
    grungeFileName = normalisedCloudName(grungeFileName);
    publishSettings();
    // Null while the page is not built; loading a preset then changes the settings alone.
    if (cloudImageListSlider != nullptr)
        cloudImageListSlider->selectImageByName(grungeFileName);
    syncControls();
    Layer::loadParameters(set, options);
}

// ---------------------------------------------------------------------------
// Caches.

void RainScreen::releaseRenderCaches(SxImageRgbaBytes* image, bool flag)
{
    {
        // The lock covers only the base call; the block ends before the pictures are freed and the
        // mask is replaced.
        const juce::ScopedLock held(getRenderLock());
        Layer::releaseRenderCaches(image, flag);
    }
    freeResults();
    // The new mask is zero-filled, so earlier brush strokes are gone after this call. The cloud
    // texture stays, because applyClouds fits it to the image's size in each render.
    replaceBrushMask(image);
}

void RainScreen::sourceImageChanged()
{
    {
        const juce::ScopedLock held(getRenderLock());
        Layer::sourceImageChanged();
    }
    // Unlike releaseRenderCaches, this drops the cloud texture as well and leaves the brush mask
    // as it is.
    freeCloudTexture();
    freeResults();
}
