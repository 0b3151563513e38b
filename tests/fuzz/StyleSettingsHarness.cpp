/*
 * Turns a text input into a style class and key/value overrides, then runs a fresh style through
 * load, control sync and render. parse must succeed before load, because load uses the factory's
 * result without a null check and relies on the class name having been matched against the table.
 * The returned outcome owns both the style and the render, so a caller can inspect them until it
 * goes out of scope.
 */
#include "StyleSettingsHarness.h"

#include "StyleRenderSession.h"

#include "core/StoredText.h"
#include "core/SxImageRgbaBytes.h"
#include "core/SxPropertySet.h"
#include "layers/EffectStyleFactory.h"
#include "layers/Layer.h"
#include "layers/LayerSaveOptions.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cmath>

namespace stylefuzz
{
const std::array<const char*, 61> kStyleClasses = {
    "AbstractWaterColor", "Antique", "BlackWhite", "Bleach", "Blokkert", "Blokkia_Plane", "CM_BLUR_OVERLAY",
    "CM_UM_BLUR_OVERLAY", "Cartoon", "ChalkboardEffect", "Color_Filter", "Color_Glow", "ColorfulPortrait",
    "Comic", "ContrastedHDR", "ContrastedLight", "DreamRain", "Faded", "GraphicNovel", "GreyStepped", "Grunge",
    "GrungeDistressed", "GrungeGritty", "GrungeWorn", "GrungeWornPop", "HDRBlackWhite", "HDR_Tint", "Halftone",
    "Hard_Glow", "Hard_Light", "Infrared", "NIR", "NoirComics", "OilRealism", "Okkerlapping", "OkkiaShapes",
    "PaletteColors", "PhotoGrid", "PhotoPictoraOil", "PictraSketch", "PopArtGrunge", "PopComics", "PulpComics",
    "RainScreen", "Shadow_Medium_Hardlight", "Shadow_Medium_SoftLight", "ShadowsAndHighlights", "SingleHDR",
    "Snow", "Soft_Glow", "Soft_Vibrancy", "StormtoneBlackWhite", "StormtoneInfrared", "StylizedWatercolor",
    "TexturedOil", "TwoTone", "Vectorize", "VevUror", "Vintage", "VintageRain", "Watercolor",
};

namespace
{
// The first slider under component whose value is not finite or not in its range.
juce::String findUnsoundSlider(juce::Component& component)
{
    // Depth first: a component is checked before its children, and the search stops at the first
    // hit. The isfinite test is needed because NaN compares false against both ends of the range
    // and would pass as sound.
    if (auto* slider = dynamic_cast<juce::Slider*>(&component))
    {
        const double v = slider->getValue();
        if (!std::isfinite(v) || v < slider->getMinimum() || v > slider->getMaximum())
            return slider->getName() + " holds " + juce::String(v);
    }
    for (auto* child : component.getChildren())
        if (const juce::String found = findUnsoundSlider(*child); found.isNotEmpty())
            return found;
    return {};
}
}

bool parse(const void* data, size_t size, Input& out)
{
    juce::String text;
    if (!StoredText::toString(static_cast<const char*>(data), size, text))
        return false;
    juce::StringArray lines;
    lines.addLines(text);
    if (lines.isEmpty())
        return false;
    out.className = lines[0].trim();
    // The match is exact and case-sensitive. On failure className has already been overwritten, so
    // out is meaningful only after a true result.
    if (std::none_of(kStyleClasses.begin(), kStyleClasses.end(),
                     [&](const char* name) { return out.className == name; }))
        return false;
    out.values.clear();
    // Splits at the first "=", so "a=b=c" gives key "a" with value "b=c". Lines without "=" are
    // skipped, and a repeated key keeps its last value.
    for (int i = 1; i < lines.size(); ++i)
        if (lines[i].containsChar('='))
            out.values.set(lines[i].upToFirstOccurrenceOf("=", false, false),
                           lines[i].fromFirstOccurrenceOf("=", false, false));
    return true;
}

Outcome::~Outcome()
{
    // A moved-from outcome holds a null style, so only the final owner releases the controls.
    if (style != nullptr)
        style->releaseControls();
}

Outcome load(const Input& input, SxImageRgbaBytes& photo)
{
    Outcome outcome;
    outcome.style.reset(EffectStyleFactory::create(input.className));
    Layer& style = *outcome.style;

    const LayerSaveOptions options {};
    SxPropertySet settings;
    // The defaults are saved first and the input is written over them, so an input needs to name
    // only the keys it changes.
    style.saveParameters(settings, &options);
    for (int i = 0; i < input.values.size(); ++i)
        settings.setString(input.values.getAllKeys()[i], input.values.getAllValues()[i]);

    // The controls exist before the settings are loaded, and the sync comes last, so the slider
    // check below sees the loaded values.
    style.buildControls();
    style.loadParameters(settings, &options);
    style.syncControls();
    for (auto* tab : style.getMainTabs())
        if (tab != nullptr && outcome.unsoundSlider.isEmpty())
            outcome.unsoundSlider = findUnsoundSlider(*tab);

    // Rendered as a preset preview: the styles' working sizes follow the photo
    // there (a full render of some styles works at a fixed size of about 1500
    // pixels whatever the photo, far too slow under the sanitizers), while
    // every stored size scales as it does in a full render.
    StyleRenderSession::Options preview;
    preview.presetPreview = true;
    StyleRenderSession session(style, photo);
    outcome.render.reset(session.render(preview));
    return outcome;
}

SxImageRgbaBytes* makePhoto(int width, int height)
{
    auto* photo = new SxImageRgbaBytes(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            photo->setPixel(SxImageRgbaBytes::packPixel(255, (uint32_t) (x * 255 / std::max(1, width - 1)),
                                                        (uint32_t) (y * 255 / std::max(1, height - 1)),
                                                        (uint32_t) ((x + y) * 7) & 0xff),
                            x, y);
    return photo;
}
}
