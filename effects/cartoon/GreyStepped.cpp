/*
 * Turns the family's cartoon into grey steps tinted with a single shade. filterBand makes each
 * band grey before smoothing it, and render lets Vectorize finish the picture before screening the
 * shade over the output and the clean copy. The style's own settings sit in a table used for
 * saving, loading and random draws, and render reads the shade from a snapshot, not from the live
 * field. buildControls adapts the family's page to suit.
 */
#include "effects/cartoon/GreyStepped.h"

#include "core/Helpers.h"
#include "effects/shared/StyleColours.h"
#include "imaging/BlendModes.h"
#include "imaging/Blurs.h"
#include "imaging/RandomNumbers.h"
#include "imaging/Tone.h"
#include "layers/EffectStyleFactory.h"
#include "layers/FactoryPresets.h"
#include "ui/PackedColour.h"
#include "ui/SxMainTabComponent.h"
#include "ui/controls/SxLabelColorPicker.h"
#include "ui/controls/SxLabelSlider.h"
#include "ui/lists/SegmentController.h"
#include "ui/lists/SxLabelSegmentController.h"

#include <memory>
#include <vector>

VARN_REGISTER_EFFECT_STYLE(GreyStepped);

namespace
{
// Screens the image with the colour and puts its alpha back.
void screenKeepingAlpha(SxImageRgbaBytes& image, uint32_t colour)
{
    // Pixels are four bytes with alpha first, so every fourth byte from 0 is set aside and written
    // back after the screen.
    const size_t n = image.byteCount();
    std::vector<uint8_t> alpha(n / 4);
    for (size_t i = 0; i < n; i += 4)
        alpha[i / 4] = image.data[i];
    screenWithColor(image, image, colour);
    for (size_t i = 0; i < n; i += 4)
        image.data[i] = alpha[i / 4];
}
}

const stylesettings::Table<GreySteppedSettings>& GreyStepped::ownSettingsTable()
{
    using namespace stylesettings;
    using S = GreySteppedSettings;
    // Built once, on first use, and shared by all layers of this style. The colour has its own
    // save and load functions, and no random range.
    static const Table<S> table {
        real("threshold", &S::threshold, 0.25f).randomUniform(0.15f, 0.55f, 0),
        colour("monoColor", &S::monoColor, 0u, &saveDottedColourKeys, &loadDottedColourKeys),
        real("numberShades", &S::numberShades, 0.4f).randomUniform(0.2f, 0.8f, 1),
    };
    return table;
}

GreyStepped::GreyStepped() : GreySteppedSettings(), ownSnapshot(*this, getSettingsLock())
{
    addSnapshot(ownSnapshot);
    // Names the base version, so this call passes over the assignments in
    // GreyStepped::resetParameters.
    Vectorize::resetParameters();
}

GreyStepped::~GreyStepped() = default;

Layer* GreyStepped::newInstance()
{
    return new GreyStepped();
}

juce::String GreyStepped::getStyleName() const
{
    return "Revuridu";
}

int GreyStepped::getMainTabCount() const
{
    return 0;
}

void GreyStepped::installFactoryPresets()
{
    FactoryPresets::install(*this);
}

void GreyStepped::resetParameters()
{
    // These two numbers repeat the defaults in ownSettingsTable and need to be changed together
    // with them.
    numberShades = 0.4f;
    threshold = 0.25f;
    Vectorize::resetParameters();
}

void GreyStepped::randomizeParameters()
{
    // The shade is drawn here because its table row has no random range. The factor of 75 keeps it
    // dark: a draw of 0.5 gives (int) 37.5 = 37.
    const int red = (int) (75.0f * randomFloat());
    const int green = (int) (75.0f * randomFloat());
    const int blue = (int) (75.0f * randomFloat());
    monoColor = packedFromChannels(red, green, blue, 255);
    ownSettingsTable().randomize(*this);
    Vectorize::randomizeParameters();
}

void GreyStepped::saveParameters(SxPropertySet& set, const LayerSaveOptions* options)
{
    Vectorize::saveParameters(set, options);
    ownSettingsTable().save(set, *this);
}

void GreyStepped::loadParameters(const SxPropertySet& set, const LayerSaveOptions* options)
{
    // The style's own values are already in place when the family's load runs; saving goes the
    // other way round.
    ownSettingsTable().load(set, *this);
    Vectorize::loadParameters(set, options);
}

int GreyStepped::smoothingPasses(float smoothing)
{
    // The cast cuts off the fraction: 0 gives 2 passes, 0.3 gives 3 (from 3.2) and 1 gives 6.
    return (int) (smoothing * 4.0f + 2.0f);
}

void GreyStepped::filterBand(LayerRenderContext* context, SxImageRgbaBytes* bandCopy, SxImageRgbaBytes* bandView)
{
    if (bandCopy == nullptr || bandView == nullptr)
        return;
    const float s = context != nullptr ? context->scale : 1.0f;
    // Blurs from the view straight into the copy, so no separate pixel copy is needed and the view
    // is only read.
    blurRgba(*bandView, *bandCopy, 0.375f * s);
    // The weights add up to 1, so a neutral grey keeps its level apart from rounding. Smoothing
    // afterwards works on grey values alone.
    mixToGrey(*bandCopy, *bandCopy, nullptr, 0.35f, 0.33f, 0.32f, 1.0f);
    tic();
    smoothBand(context, *bandCopy, smoothingPasses(rendered().colorSmoothing), smoothingFactor(0.55f, 0.45f));
    toc();
}

void GreyStepped::render(LayerRenderContext* context)
{
    Vectorize::render(context);
    // The family render has multiplied the alpha by the source's already; the
    // screen would pull it toward the colour's alpha.
    const uint32_t shade = ownSnapshot.rendering().monoColor;
    if (outputImage != nullptr && outputImage->data != nullptr)
        screenKeepingAlpha(*outputImage, shade);
    // The clean copy gets the same shade as the output, so the two agree in tint. Either image may
    // be absent and is then skipped.
    if (cleanCopy && cleanCopy->data != nullptr)
        screenKeepingAlpha(*cleanCopy, shade);
}

void GreyStepped::buildControls()
{
    Vectorize::buildControls();
    // The family's controls are built first, because the rest of this method adds to, rebuilds and
    // removes parts of them.
    auto* page = dynamic_cast<SxMainTabComponent*>(mainTabs[0]);
    if (page == nullptr)
        return;

    auto* picker = new SxLabelColorPicker("monoColorPicker", "Toon Shade", &monoColor, true, false);
    monoColorPicker = picker;
    picker->setSize(page->getWidth(), 35);
    picker->listener = this;
    if (picker->picker != nullptr)
        picker->picker->setTooltip("Change the mood or add depth to your image by adding a color tone.");
    page->addControl(picker);

    if (auto* modes = outlineModeSegmentControl)
    {
        // Replaces the family's outline choices with two segments. The tooltips are matched by
        // position, so their order must follow the order of the segments.
        modes->clearSegments();
        modes->addSegments("", 2);
        modes->buildSegments();
        const char* const tooltips[2] = { "Uses the color chosen below as the Outline Color.",
                                          "Uses a transparent version of the chosen color as the Outline Color." };
        for (int i = 0; i < 2; ++i)
            if (auto* button = modes->getSegmentController()->getSegmentButton(i))
                button->setTooltip(tooltips[i]);
    }

    if (saturationSlider != nullptr)
    {
        // The row leaves the page before it is deleted, so the page keeps no pointer to it.
        // Clearing saturationSlider tells later null checks that the row is gone.
        page->removeControl(saturationSlider);
        std::unique_ptr<SxLabelSlider> removed(saturationSlider);
        saturationSlider = nullptr;
    }

    // Laid out only now, so that the added picker gets a place and the removed row leaves no gap.
    page->layoutControls();
    syncControls();
}
