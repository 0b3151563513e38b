/*
 * Recolours a photograph towards a small random palette taken from that same photograph, as the
 * palette step of the inherited portrait render. Picking fills colorList from the source image and
 * publishes it, while the render reads its own copy through rendered(), so a colour edited during
 * a render waits for the next one. The colour pickers hold raw addresses into colorList, so
 * syncControls has to run after the list changes length or storage and before the pickers are used
 * again.
 */
#include "effects/portrait/ColorfulPortrait.h"

#include "core/RowBands.h"
#include "imaging/ColorSpaces.h"
#include "imaging/Palette.h"
#include "imaging/RandomNumbers.h"
#include "layers/EffectStyleFactory.h"
#include "layers/FactoryPresets.h"
#include "layers/LayerCallback.h"
#include "ui/PackedColour.h"
#include "ui/SxComponent.h"
#include "ui/SxMainTabComponent.h"
#include "ui/controls/SxLabelSixColorPickers.h"
#include "ui/controls/SxThreeImageButton.h"

#include <algorithm>

VARN_REGISTER_EFFECT_STYLE(ColorfulPortrait);

namespace
{
// Palette entries are packed A + 256 R + 65536 G + 16777216 B.
struct Hsl
{
    int h, s, l;
};

// The conversion works in place: after it, the by-value parameters r, g and b hold hue, saturation
// and lightness.
Hsl hslOf(int r, int g, int b)
{
    rgbToHsl(r, g, b);
    return { r, g, b };
}
}

ColorfulPortrait::ColorfulPortrait()
{
    // With room for six entries, the refill in pickPortraitPalette never reallocates, and the
    // addresses held by the pickers stay put.
    colorList.reserve(6);
    OilRealism::resetParameters();
    randomizeParameters();
}

Layer* ColorfulPortrait::newInstance()
{
    return new ColorfulPortrait();
}

void ColorfulPortrait::resetParameters()
{
    // The base reset ends in a virtual call to randomizeParameters, so settings and palette are
    // drawn there once and then again by the next line. The second draw decides the values.
    OilRealism::resetParameters();
    randomizeParameters();
}

void ColorfulPortrait::randomizeParameters()
{
    OilRealism::randomizeParameters();
    pickPortraitPalette();
    // The base synced the controls before the palette was picked; a second pass binds the pickers
    // to the list as it is now.
    if (! mainTabs.isEmpty())
        syncControls();
}

juce::String ColorfulPortrait::getStyleName() const
{
    return "Bright & Colorful";
}

juce::String ColorfulPortrait::getStyleLongName() const
{
    return "Bright and Colorful";
}

int ColorfulPortrait::getMainTabCount() const
{
    return 0;
}

bool ColorfulPortrait::isPaletteStyle() const
{
    return true;
}

void ColorfulPortrait::installFactoryPresets()
{
    FactoryPresets::install(*this, "Bright and Colorful");
}

void ColorfulPortrait::releaseRenderCaches(SxImageRgbaBytes* image, bool flag)
{
    OilRealism::releaseRenderCaches(image, flag);
    // An empty list means no source image was available when the palette was last due. A loaded or
    // edited palette is kept.
    if (colorList.empty())
        pickPortraitPalette();
}

void ColorfulPortrait::pickPortraitPalette()
{
    SxImageRgbaBytes* source = ownerCallback != nullptr ? ownerCallback->getSourceImage() : nullptr;
    // Without a usable picture the old colours stay and nothing is published.
    if (source == nullptr || source->data == nullptr || source->width <= 0 || source->height <= 0)
        return;
    std::vector<uint32_t> candidates;
    {
        // The saturation of each pixel depends on that pixel alone: saturating
        // the pixels the palette reads gives the palette of the saturated
        // photograph without a copy of the whole photograph.
        SxRef<SxImageRgbaBytes> saturated(paletteSample(*source));
        adjustSaturation(*saturated, *saturated, 1.0f);
        // A draw of 0.5 asks for 22 candidates, 22.5 truncated.
        const int wanted = (int) (15.0f + 15.0f * randomFloat());
        extractPalette(candidates, *saturated, wanted, false, 3);
    }
    for (auto& c : candidates)
    {
        // The names fit only between the two conversions: h, s and v hold red, green and blue
        // before rgbToHsv and again after hsvToRgb. With a draw of 0.5, a saturation of 240
        // becomes 262 and is limited to 255. The low alpha byte passes through unchanged.
        int h = (int) ((c >> 8) & 255u), s = (int) ((c >> 16) & 255u), v = (int) (c >> 24);
        rgbToHsv(h, s, v);
        s = juce::jlimit(0, 255, (int) ((float) s + 45.0f * randomFloat()));
        v = juce::jlimit(0, 255, (int) ((float) v + 25.0f * randomFloat()));
        hsvToRgb(h, s, v);
        c = (c & 255u) | ((uint32_t) h << 8) | ((uint32_t) s << 16) | ((uint32_t) v << 24);
    }
    colorList.clear();
    while (colorList.size() < 6 && ! candidates.empty())
    {
        // The upper limit covers a product that reaches the size itself: with 22 candidates a draw
        // of 1.0 would give 22, one past the end. Erasing the chosen entry keeps it from being
        // drawn twice.
        const int index = std::min((int) (randomFloat() * (float) candidates.size()), (int) candidates.size() - 1);
        colorList.push_back(candidates[(size_t) index]);
        candidates.erase(candidates.begin() + index);
    }
    publishSettings();
}

void ColorfulPortrait::recolourWithPalette(SxImageRgbaBytes& image, const std::vector<uint32_t>& palette)
{
    // The boost comes first and has the strength used on the palette sample, so the distances
    // below compare pixels and entries that were saturated alike.
    adjustSaturation(image, image, 1.0f);
    if (palette.empty())
        return;
    std::vector<Hsl> hues;
    std::vector<int> reds, greens, blues;
    for (const uint32_t c : palette)
    {
        hues.push_back(hslOf(packedRed(c), packedGreen(c), packedBlue(c)));
        reds.push_back(packedRed(c));
        greens.push_back(packedGreen(c));
        blues.push_back(packedBlue(c));
    }
    // Each band writes only its own rows and just reads the palette lists, so no lock is needed.
    parallelRows(0, image.height, (int64_t) image.width * (int64_t) palette.size() * 4, [&](int firstRow, int endRow) {
      for (int y = firstRow; y < endRow; ++y)
      {
        uint8_t* p = image.rowPointer(y);
        for (int x = 0; x < image.width; ++x, p += 4)
        {
            const int r = p[1], g = p[2], b = p[3];
            // Squared integer distances order the entries as their square
            // roots do; a best distance of 512 is beaten by every entry.
            int best = 512 * 512;
            size_t chosen = 0;
            for (size_t i = 0; i < palette.size(); ++i)
            {
                const int dr = r - reds[i], dg = g - greens[i], db = b - blues[i];
                const int d = dr * dr + dg * dg + db * db;
                // The largest possible distance is 3 * 255 * 255 = 195075, below the starting
                // 262144, so the first entry is always accepted. The strict comparison lets the
                // earlier entry win a tie, which makes the order of the colours matter.
                if (d < best)
                {
                    best = d;
                    chosen = i;
                }
            }
            const Hsl own = hslOf(r, g, b);
            // Only the hue comes from the palette. After hslToRgb the same three variables hold
            // red, green and blue, and p[0], the alpha, is left as it was.
            int h = hues[chosen].h, s = own.s, l = own.l;
            hslToRgb(h, s, l);
            p[1] = (uint8_t) h;
            p[2] = (uint8_t) s;
            p[3] = (uint8_t) l;
        }
      }
    });
}

void ColorfulPortrait::applyPaletteColors(SxImageRgbaBytes& image)
{
    recolourWithPalette(image, rendered().colorList);
}

void ColorfulPortrait::buildControls()
{
    auto* page = buildAdjustPage();
    if (page == nullptr)
        return;
    const int width = page->getWidth() > 0 ? page->getWidth() : 256;
    auto* row = new SxComponent();
    row->setBounds(0, 0, width, 31);
    randomButton = new SxThreeImageButton("randomButton", "Randomize Colors", true);
    randomButton->setBounds(5, 0, width - 10 - 5, 31);
    randomButton->addListener(this);
    randomButton->setTooltip("Randomizes the six color boxes by choosing colors found in your image.");
    row->addAndMakeVisible(randomButton);
    page->addControl(row);

    juce::uint32* bound[6];
    for (int i = 0; i < 6; ++i)
        bound[i] = i < (int) colorList.size() ? &colorList[(size_t) i] : &spareColours[i];
    // Six valid addresses are needed even when the palette is shorter, hence the spare ones.
    colorPickersComponent = new SxLabelSixColorPickers("colorPickersComponent", "Palette Colors", bound[0], bound[1],
                                                       bound[2], bound[3], bound[4], bound[5], false);
    colorPickersComponent->setName("colorPickersComponent");
    colorPickersComponent->listener = this;
    colorPickersComponent->setPickersTooltip(
        "Choose colors to use on your image. The image will change depending on the order of the colors chosen.");
    page->addControl(colorPickersComponent);
    page->layoutControls();
    syncControls();
}

void ColorfulPortrait::releaseControls()
{
    // The members are nulled so that a later syncControls skips the pickers.
    OilRealism::releaseControls();
    randomButton = nullptr;
    colorPickersComponent = nullptr;
}

void ColorfulPortrait::syncControls()
{
    // The pickers edit the list in place and never past its end.
    if (colorPickersComponent != nullptr)
        for (int i = 0; i < 6; ++i)
            colorPickersComponent->boundColours[i] =
                i < (int) colorList.size() ? &colorList[(size_t) i] : &spareColours[i];
    OilRealism::syncControls();
}

void ColorfulPortrait::controlChanged(juce::Component* control)
{
    if (control != nullptr && control->getName() == "randomButton")
    {
        // The refill can change the list's length; commonTail then publishes, rebinds the pickers
        // through the virtual syncControls and asks for a render.
        pickPortraitPalette();
        commonTail();
        return;
    }
    OilRealism::controlChanged(control);
}
