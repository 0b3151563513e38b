/*
 * Renders a cartoon whose brightness is mapped onto five colours, and draws those colours from the
 * working image. The settings are plain fields that the controls, the tables and paletteFromImage
 * work on; a render reads ownSnapshot instead, so a change has to be published before filterBand
 * and addFilterInputs see it. paletteFromImage does not publish by itself: randomizeParameters and
 * releaseRenderCaches do so afterwards, and controlChanged leaves it to the family's version.
 */
#include "effects/cartoon/VevUror.h"

#include "effects/shared/StyleColours.h"
#include "imaging/Blurs.h"
#include "imaging/ColorSpaces.h"
#include "imaging/Palette.h"
#include "imaging/PaletteMapping.h"
#include "imaging/RandomNumbers.h"
#include "imaging/Tone.h"
#include "layers/EffectStyleFactory.h"
#include "layers/FactoryPresets.h"
#include "ui/ColorComponent.h"
#include "ui/PackedColour.h"
#include "ui/SxLayoutController.h"
#include "ui/SxMainTabComponent.h"
#include "ui/controls/SxLabelFiveColorPickers.h"
#include "ui/controls/SxLabelSlider.h"
#include "ui/controls/SxSliderBase.h"
#include "ui/controls/SxThreeImageButton.h"

#include <vector>

VARN_REGISTER_EFFECT_STYLE(VevUror);

const stylesettings::Table<VevUrorSettings>& VevUror::ownSettingsTable()
{
    using namespace stylesettings;
    using S = VevUrorSettings;
    // The 0 here is not the colour a new layer gets: setDefaultPalette writes the real defaults in
    // the constructor and in resetParameters.
    const auto colourRow = [](const char* key, uint32_t S::*field)
    { return colour(key, field, 0u, &saveDottedColourKeys, &loadDottedColourKeys); };
    static const Table<S> table {
        real("edgeSmoothing", &S::edgeSmoothing, 0.0f).randomUniform(0.125f, 0.5f, 0),
        colourRow("color1", &S::color1),
        colourRow("color2", &S::color2),
        colourRow("color3", &S::color3),
        colourRow("color4", &S::color4),
        colourRow("color5", &S::color5),
    };
    return table;
}

const stylesettings::Table<VevUrorSettings>& VevUror::laterOwnSettingsTable()
{
    using namespace stylesettings;
    using S = VevUrorSettings;
    static const Table<S> table {
        real("brightness", &S::brightness, 0.0f)
            .randomUniform(0.125f, 0.5f, 0)
            .slider("brightnessSlider", "Enhance Image", "Adjust the vibrancy of the image in the darker areas."),
    };
    return table;
}

VevUror::VevUror() : VevUrorSettings(), ownSnapshot(*this, getSettingsLock())
{
    addSnapshot(ownSnapshot);
    setDefaultPalette();
    Vectorize::resetParameters();
}

VevUror::~VevUror() = default;

Layer* VevUror::newInstance()
{
    return new VevUror();
}

juce::String VevUror::getStyleName() const
{
    return "Vevuror";
}

int VevUror::getMainTabCount() const
{
    return 0;
}

void VevUror::installFactoryPresets()
{
    FactoryPresets::install(*this);
}

std::array<uint32_t, 5> VevUror::defaultPalette()
{
    return { packedFromChannels(0, 0, 255, 255), packedFromChannels(255, 0, 248, 255),
             packedFromChannels(0, 255, 0, 255), packedFromChannels(255, 127, 0, 255),
             packedFromChannels(127, 0, 127, 255) };
}

std::array<uint32_t*, 5> VevUror::palette()
{
    return { &color1, &color2, &color3, &color4, &color5 };
}

void VevUror::setDefaultPalette()
{
    const auto defaults = defaultPalette();
    const auto places = palette();
    for (size_t i = 0; i < places.size(); ++i)
        *places[i] = defaults[i];
}

// Works in byte units and ignores alpha: pure blue gives about 28 and pure green about 150, so
// blue sorts before green.
float VevUror::luminance(uint32_t colour)
{
    return 0.3f * (float) packedRed(colour) + 0.59f * (float) packedGreen(colour) + 0.11f * (float) packedBlue(colour);
}

void VevUror::resetParameters()
{
    setDefaultPalette();
    Vectorize::resetParameters();
}

void VevUror::randomizeParameters()
{
    ownSettingsTable().randomize(*this);
    paletteFromImage();
    laterOwnSettingsTable().randomize(*this);
    Vectorize::randomizeParameters();
    // Has to follow the family's draw, which could otherwise overwrite it. A draw of 0.4 gives
    // 0.7.
    saturation = 0.5f + 0.5f * randomFloat();
    publishSettings();
    if (!mainTabs.isEmpty())
        syncControls();
}

void VevUror::paletteFromImage()
{
    SxImageRgbaBytes* working = ownerCallback != nullptr ? ownerCallback->getWorkingImage() : nullptr;
    // Without a usable image the palette stays as it is; it is not set back to the defaults.
    if (working == nullptr || working->data == nullptr || working->width <= 0 || working->height <= 0)
        return;

    // A small copy leaves the working image's own colours alone when the saturation is changed in
    // place. The region corners are last pixel indices, hence 199 and width - 1.
    SxRef<SxImageRgbaBytes> small(new SxImageRgbaBytes(200, 200));
    const float from[4] = { 0.0f, 0.0f, (float) (working->width - 1), (float) (working->height - 1) };
    const float to[4] = { 0.0f, 0.0f, 199.0f, 199.0f };
    small->copyScaledRegion(*working, from, to, 0);
    adjustSaturation(*small, *small, 1.0f);
    adjustSaturation(*small, *small, 1.0f);

    std::vector<uint32_t> extracted;
    // A draw of 0.5 passes 12, cut from 12.5; a draw of 0 passes 5, the number of places to fill.
    extractPalette(extracted, *small, (int) (15.0f * randomFloat() + 5.0f), false, 3);

    std::vector<uint32_t> picks;
    while (picks.size() < 5 && !extracted.empty())
    {
        // A draw of exactly 1 would give an index one past the end, which the next line moves back
        // to the last entry. The picked entry is erased, so no entry is taken twice.
        const size_t index = (size_t) (int) (randomFloat() * (float) extracted.size());
        const size_t at = index < extracted.size() ? index : extracted.size() - 1;
        picks.push_back(extracted[at]);
        extracted.erase(extracted.begin() + (long) at);
    }
    // Places the extraction could not fill keep the default colours.
    const auto defaults = defaultPalette();
    // With three picks, indices 3 and 4 get orange and purple, which the sort below then moves
    // among the others.
    for (size_t i = picks.size(); i < 5; ++i)
        picks.push_back(defaults[i]);

    // After the pass for i, picks[i] is the darkest of those from i on, so the ramp runs from dark
    // to light.
    for (size_t i = 0; i < picks.size(); ++i)
        for (size_t j = i + 1; j < picks.size(); ++j)
            if (luminance(picks[i]) > luminance(picks[j]))
                std::swap(picks[i], picks[j]);

    const auto places = palette();
    for (size_t i = 0; i < places.size(); ++i)
        *places[i] = picks[i];
}

// The palette is drawn anew whatever flag says, replacing colours chosen by hand. Publishing and
// syncing follow, since the draw alone changes just the fields.
void VevUror::releaseRenderCaches(SxImageRgbaBytes* image, bool flag)
{
    Vectorize::releaseRenderCaches(image, flag);
    paletteFromImage();
    publishSettings();
    syncControls();
}

void VevUror::controlChanged(juce::Component* control)
{
    // Has to come before the family's version, which publishes the settings.
    if (control != nullptr && control->getName() == "randomButton")
        paletteFromImage();
    Vectorize::controlChanged(control);
}

void VevUror::saveParameters(SxPropertySet& set, const LayerSaveOptions* options)
{
    Vectorize::saveParameters(set, options);
    ownSettingsTable().save(set, *this);
    laterOwnSettingsTable().save(set, *this);
}

void VevUror::loadParameters(const SxPropertySet& set, const LayerSaveOptions* options)
{
    ownSettingsTable().load(set, *this);
    laterOwnSettingsTable().load(set, *this);
    Vectorize::loadParameters(set, options);
}

void VevUror::addFilterInputs(std::vector<float>& inputs) const
{
    Vectorize::addFilterInputs(inputs);
    const VevUrorSettings& own = ownSnapshot.rendering();
    // Split into bytes because a float holds whole numbers exactly only up to 24 bits, and a
    // packed colour has 32. Together with brightness this adds 21 values; edgeSmoothing, which
    // filterBand does not read, is left out.
    for (const uint32_t colour : { own.color1, own.color2, own.color3, own.color4, own.color5 })
        for (int byte = 0; byte < 4; ++byte)
            inputs.push_back((float) ((colour >> (8 * byte)) & 0xffu));
    inputs.push_back(own.brightness);
}

// The result is built in bandCopy, which is first overwritten with bandView's pixels. A saturation
// of 0.9 is passed on as 0.25 and one of 0.4 as -0.25, and the sharpening and blur radii grow with
// the render scale.
void VevUror::filterBand(LayerRenderContext* context, SxImageRgbaBytes* bandCopy, SxImageRgbaBytes* bandView)
{
    if (bandCopy == nullptr || bandView == nullptr)
        return;
    const float s = context != nullptr ? context->scale : 1.0f;
    const VevUrorSettings& own = ownSnapshot.rendering();
    SxImageRgbaBytes& band = *bandCopy;
    band.copyPixelsFrom(*bandView);
    smoothBand(context, band, 6, smoothingFactor(0.55f, 0.45f));
    applyGradientMap(band, { own.color1, own.color2, own.color3, own.color4, own.color5 });
    adjustSaturation(band, band, rendered().saturation - 0.65f);
    adjustBrightnessContrast(band, band, nullptr, own.brightness * 0.2f, 0.0f);
    sharpenRgba(band, band, (double) (80.0f * s), (double) (own.brightness * 0.6f));
    blurRgba(band, band, 0.375f * s);
}

void VevUror::buildControls()
{
    Vectorize::buildControls();
    auto* page = dynamic_cast<SxMainTabComponent*>(mainTabs[0]);
    if (page == nullptr)
        return;
    const int layoutWidth = page->getController() != nullptr && page->getController()->getWidth() > 0
                                ? page->getController()->getWidth()
                                : 230;

    auto* row = new ColorComponent();
    row->setSize(page->getWidth(), 31);
    auto* button = new SxThreeImageButton("randomButton", "Randomize Colors", false);
    randomButton = button;
    button->setBounds(5, 0, layoutWidth - 5, 27);
    button->addListener(this);
    button->setTooltip("Randomizes the five Color Palette colors. Color Palette works best when the colors go "
                             "from dark to light.");
    row->addAndMakeVisible(button);
    page->addControl(row);

    auto* pickers = new SxLabelFiveColorPickers("colorPickersComponent", "Color Palette", &color1, &color2, &color3,
                                                &color4, &color5, false);
    colorPickers = pickers;
    pickers->setName("colorPickersComponent");
    pickers->listener = this;
    for (int i = 0; i < 5; ++i)
        if (pickers->pickers[i] != nullptr)
            pickers->pickers[i]->setTooltip("Change color " + juce::String(i + 1) + ".");
    page->addControl(pickers);

    VevUrorSettings& own = *this;
    page->addControl(stylesettings::sliderRow(*this, laterOwnSettingsTable(), "brightness", own));

    // The family's buildControls has already laid the page out, but these rows were added after
    // it, so both calls are needed again.
    page->layoutControls();
    syncControls();
}
