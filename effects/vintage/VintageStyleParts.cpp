/*
 * Builds the settings page of the vintage, antique and faded styles, fills their settings from
 * random draws or legacy lines, and renders them. A render loads the named textures, tones the
 * photo and fades it through an elliptical vignette, lays it over a paper made from overlay and
 * border, adds grain, then fills the border's transparent parts and restores the source's
 * transparency. Textures holds references, so loading or dropping a texture here changes the
 * caller's own handles. A held texture is reused whatever its name says, so releaseTextures has to
 * run before a newly picked name can show.
 */
#include "effects/vintage/VintageStyleParts.h"

#include "core/Geometry.h"
#include "core/Helpers.h"
#include "core/PixelMath.h"
#include "core/ResourceArchive.h"
#include "core/RowBands.h"
#include "effects/shared/ImageRowBands.h"
#include "effects/shared/ResourceEntryNames.h"
#include "effects/shared/StyleColours.h"
#include "imaging/BlendModes.h"
#include "imaging/Blurs.h"
#include "imaging/Grain.h"
#include "imaging/RandomNumbers.h"
#include "imaging/Toning.h"
#include "layers/Layer.h"
#include "ui/PackedColour.h"
#include "ui/SxComponentOperations.h"
#include "ui/SxMainTabComponent.h"
#include "ui/controls/SxColorChipSelectionSlider.h"
#include "ui/controls/SxColorPicker.h"
#include "ui/controls/SxLabelSlider.h"
#include "ui/controls/SxSliderBase.h"
#include "ui/lists/GenericImageList.h"
#include "ui/lists/SxColorPickerImageList.h"
#include "ui/lists/SxLabelImageList.h"
#include "ui/lists/SxLabelImageListWithColorPickerInImageList.h"
#include "ui/lists/SxLabelSegmentController.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace vintageparts
{
namespace
{
// Age colours (red, green, blue) drawn by int(10 r).
const uint8_t darkPalette[10][3] = { { 70, 109, 55 },  { 108, 109, 55 }, { 109, 92, 55 }, { 171, 133, 46 },
                                     { 171, 91, 36 },  { 110, 69, 46 },  { 49, 94, 76 },  { 167, 172, 125 },
                                     { 79, 82, 104 },  { 104, 80, 102 } };
const uint8_t lightPalette[10][3] = { { 139, 180, 146 }, { 163, 180, 142 }, { 176, 180, 142 }, { 180, 164, 142 },
                                      { 180, 177, 158 }, { 162, 162, 180 }, { 152, 172, 162 }, { 129, 172, 139 },
                                      { 170, 172, 110 }, { 162, 172, 129 } };

uint32_t paletteColour(const uint8_t (&palette)[10][3])
{
    // The clamp keeps the row inside the table even if the draw reaches 1.0, where int(10 r) would
    // be 10. A draw of 0.37 gives row 3.
    const int row = juce::jlimit(0, 9, (int) (10.0f * randomFloat()));
    return SxImageRgbaBytes::packPixel(255, palette[row][0], palette[row][1], palette[row][2]);
}

// A legacy line: a decimal value, the leading integer, or the text; 0 or
// empty when the list has no such line.
struct LegacyLines
{
    // Held by reference, so the array has to outlive this object. It stays declared before count,
    // because members are initialised in declaration order and count is worked out from it.
    const juce::StringArray& lines;
    // Empty lines at the end (the final line break of a file) are no lines.
    int count = countOf(lines);
    static int countOf(const juce::StringArray& lines)
    {
        // Only the blank tail is cut. Blank lines further up still count, since the meaning of a
        // line is its index: "0.5", "", "1", "" gives 3.
        int n = lines.size();
        while (n > 0 && lines[n - 1].trim().isEmpty())
            --n;
        return n;
    }
    bool has(int i) const { return i >= 0 && i < count; }
    juce::String text(int i) const { return has(i) ? lines[i].trim() : juce::String(); }
    float number(int i) const { return (float) text(i).getDoubleValue(); }
    int integer(int i) const
    {
        // The trimmed text is kept in a local because s and end point into it. strtol stops at the
        // first character that does not belong to the integer, so "12.7" gives 12; text without a
        // leading number leaves end at s and gives 0.
        const juce::String t = text(i);
        const char* s = t.toRawUTF8();
        char* end = nullptr;
        const long value = std::strtol(s, &end, 10);
        return end == s ? 0 : (int) value;
    }
    // Keeps the low eight bits and does not clamp, so 256 reads as 0 and -1 as 255.
    int byte(int i) const { return integer(i) & 255; }
    // Takes four lines in a row: red, green, blue, alpha.
    uint32_t colour(int i) const { return packedFromChannels(byte(i), byte(i + 1), byte(i + 2), byte(i + 3)); }
};

void addChipSlider(Layer& layer, SxMainTabComponent& page, const char* name, const char* label, uint32_t& colour,
                   float& value, const char* tooltip, const char* chipTooltip)
{
    // The row is given the addresses of the colour and, below, of the value, so the settings
    // behind them have to stay in place while the row is in use.
    auto* row = new SxColorChipSelectionSlider(name, nullptr, label, &colour, false, false);
    row->setValuePointer(&value);
    row->addLayerListener(&layer);
    row->controlCallback = &layer;
    row->slider->setTooltip(tooltip);
    row->colourPicker->setTooltip(chipTooltip);
    page.addControl(row);
}

// The whole of an image as a resampling rectangle.
struct Whole
{
    explicit Whole(int w, int h) : rect { 0.0f, 0.0f, (float) w, (float) h } {}
    float rect[4];
};

// Scales the whole texture to w x h without keeping its proportions, so it fills the frame from
// edge to edge. The caller owns the new image.
SxImageRgbaBytes* stretched(const SxImageRgbaBytes& texture, int w, int h)
{
    auto* image = new SxImageRgbaBytes(w, h);
    const Whole from(texture.width, texture.height), to(w, h);
    image->copyScaledRegion(texture, from.rect, to.rect, 1);
    return image;
}

// The paper work image of the textures (null without any): the stretched
// overlay, the stretched border, or the overlay with the border soft-lit onto it.
SxImageRgbaBytes* paperOf(const Textures& textures, int w, int h)
{
    // Both textures are brought to w x h before the blend so that their pixels line up. The
    // overlay's copy is blended in place and passes to the caller, who owns it; the border's copy
    // is freed by its SxRef on return.
    if (textures.overlay != nullptr && textures.border != nullptr)
    {
        SxImageRgbaBytes* paper = stretched(*textures.overlay, w, h);
        SxRef<SxImageRgbaBytes> border(stretched(*textures.border, w, h));
        blendSoftLight(*paper, *paper, *border);
        return paper;
    }
    if (textures.overlay != nullptr)
        return stretched(*textures.overlay, w, h);
    if (textures.border != nullptr)
        return stretched(*textures.border, w, h);
    return nullptr;
}

// The border composite: where the border is transparent the paper colour shows.
void compositeBorder(SxImageRgbaBytes& output, const SxImageAlphaByte& mask, uint32_t paperColor)
{
    // The mask holds the border's alpha: 255 keeps the rendered pixel, 0 replaces it with the
    // paper colour, alpha included, and values between mix the two by weight.
    const int pa = packedAlpha(paperColor);
    const int pc[3] = { packedRed(paperColor), packedGreen(paperColor), packedBlue(paperColor) };
    const int w = std::min(output.width, mask.width), h = std::min(output.height, mask.height);
    parallelRows(0, h, (int64_t) w * 4, [&](int firstRow, int endRow) {
        for (int y = firstRow; y < endRow; ++y)
        {
            uint8_t* p = output.rowPointer(y);
            const uint8_t* m = mask.rowPointer(y);
            for (int x = 0; x < w; ++x, p += 4)
            {
                const int u = m[x];
                if (u == 255)
                    continue;
                if (u == 0)
                {
                    output.setPixel(paperColor, x, y);
                    continue;
                }
                // u weighs the rendered pixel and d the paper, whose share shrinks with its own
                // alpha. u is at least 1 here, so the divisor cannot be zero. With u = 128 and
                // opaque paper d is 127, and a channel of 200 over paper 255 becomes (200 x 128 +
                // 127 x 255) / 255 = 227.
                const int d = round255((255 - u) * pa);
                const float q = (float) (1.0 / (double) (u + d));
                for (int c = 0; c < 3; ++c)
                    p[1 + c] = (uint8_t) std::min(255, (int) ((float) (p[1 + c] * u + d * pc[c]) * q));
                // The pixel's earlier alpha plays no part: the new one is the sum of the weights,
                // which is 255 for opaque paper and u for fully transparent paper.
                p[0] = (uint8_t) std::min(255, u + d);
            }
        }
    });
}
}

void releaseTextures(Textures textures)
{
    // The struct is a copy but its members are references, so these resets empty the caller's
    // handles. The grain stays, as it does not depend on a chosen name.
    textures.overlay.reset();
    textures.border.reset();
}

void randomizeColours(VintageSettings& f, Kind kind)
{
    // Vintage takes two draws and leaves paperAgeColor alone; the other kinds take three.
    f.paperColor = randomFloat() <= 0.75f ? 0xffffffffu : 0x000000ffu;
    f.ageColor = paletteColour(kind == Kind::vintage ? darkPalette : lightPalette);
    if (kind != Kind::vintage)
        f.paperAgeColor = paletteColour(darkPalette);
}

uint32_t paperTint(uint32_t paperAgeColor, float p)
{
    // At p = 0 the tint is an opaque grey of 127, at p = 1 the colour itself; a red of 171 at p =
    // 0.5 gives 149. The clamp covers a p outside 0..1, which a legacy line can bring in.
    const auto mix = [p](float base, int channel) {
        return juce::jlimit(0, 255, (int) (base * (1.0f - p) + (float) channel * p));
    };
    return packedFromChannels(mix(127.0f, packedRed(paperAgeColor)), mix(127.0f, packedGreen(paperAgeColor)),
                              mix(127.0f, packedBlue(paperAgeColor)), mix(255.0f, packedAlpha(paperAgeColor)));
}

void loadLegacyLines(const juce::StringArray& lines, VintageSettings& f, Kind kind)
{
    const LegacyLines in { lines };
    f.strength = in.number(0);
    f.paperStrength = in.number(1);
    f.textureStrength = in.number(2);
    f.imageFadeOut = in.number(3);
    f.outlineStrength = in.number(4);
    f.imageFade = in.number(5);
    f.overlayName = resourcenames::withoutImageExtension(in.text(6));
    f.ageColor = in.colour(7);
    int k = 15;
    if (in.count >= 16)
    {
        f.paperColor = in.colour(15);
        k = 19;
    }
    if (kind == Kind::vintage)
    {
        f.mergeStyle = in.has(k) ? in.integer(k) : 0;
        // The name is emptied first, so a list without this line means no border, while a missing
        // contrast line leaves the contrast as it was.
        f.borderName = {};
        if (in.has(k + 1))
            f.borderName = resourcenames::withoutImageExtension(in.text(k + 1));
        if (in.has(k + 2))
            f.contrast = in.number(k + 2);
        return;
    }
    // Antique has its merge style at k; faded goes straight on to the paper age colour. With k =
    // 19 antique reads that colour from 20 to 23, the paper age from 24, the border from 25 and
    // the contrast from 26, and faded reads each one line earlier.
    int next = k;
    if (kind == Kind::antique)
        f.mergeStyle = in.integer(next++);
    f.paperAgeColor = in.colour(next);
    f.paperAge = in.number(next + 4);
    next += 5;
    if (in.has(next))
        f.borderName = resourcenames::withoutImageExtension(in.text(next));
    if (in.has(next + 1))
        f.contrast = in.number(next + 1);
}

void buildPage(Layer& layer, SxMainTabComponent& page, VintageSettings& f,
               const stylesettings::Table<VintageSettings>& table, Kind kind, SxLabelImageList*& overlayList,
               SxLabelImageListWithColorPickerInImageList*& borderList)
{
    // These lambdas add nothing until they are called further down; the order of those calls is
    // the order in which the page receives its rows.
    const auto imageAge = [&] {
        addChipSlider(layer, page, "imageAgeSlider", "Image Age", f.ageColor, f.strength,
                      "Change the image age and color.", "Select a new color.");
    };
    const auto paperAge = [&] {
        addChipSlider(layer, page, "paperAgeSlider", "Paper Age", f.paperAgeColor, f.paperAge,
                      kind == Kind::antique ? "Change the image age and color."
                                            : "Controls the strength and tint of the paper",
                      "Select a new tint color.");
    };
    const auto slider = [&](const char* key) { page.addControl(stylesettings::sliderRow(layer, table, key, f)); };
    const juce::String listBounds = "0, 0, left + parent.width, top + parent.height";
    const auto overlay = [&] {
        // Stored through the caller's reference, because pickTexture later tells the choosers
        // apart by the address of their inner lists.
        overlayList = new SxLabelImageList("ovleryImageList", "Worn Paper", overlayThumbnails, "Worn Paper", false,
                                           false, listBounds, false, true);
        overlayList->imageList->listener = &layer;
        if (auto* toggle = overlayList->imageList->getToggleButton())
            toggle->setTooltip("Select an Overlay.");
        page.addControl(overlayList);
    };
    const auto border = [&] {
        // The picker in this list edits f.paperColor, the colour compositeBorder shows through the
        // border. Its alpha is enabled below because it sets how strongly the paper covers there.
        borderList = new SxLabelImageListWithColorPickerInImageList("borderImageList", "Old Border", "Background Color",
                                                                    &f.paperColor, borderThumbnails, "Old Border", false,
                                                                    false, listBounds);
        borderList->setAlphaEnabled(true);
        borderList->imageList->listener = &layer;
        if (auto* toggle = borderList->imageList->getToggleButton())
            toggle->setTooltip("Select an Overlay.");
        page.addControl(borderList);
    };

    if (kind == Kind::antique)
    {
        auto* segment = new SxLabelSegmentController("mergeStyleSegment", "Texture Style", &f.mergeStyle, 0, false);
        segment->callback = &layer;
        // jmax keeps the width at 1 or more while the page is no wider than the margin of 10.
        sxSetSize(*segment, juce::jmax(1, page.getWidth() - 10), 53);
        segment->addSegments("Normal", 1);
        segment->addSegments("Strong", 1);
        segment->buildSegments();
        segment->setSegmentsTooltip("Controls how much the texture bleeds into the image.");
        page.addControl(segment);
        imageAge();
        paperAge();
    }
    else if (kind == Kind::faded)
    {
        imageAge();
        paperAge();
    }
    else
        imageAge();
    for (const char* key : { "imageFadeOut", "imageFade", "contrast", "textureStrength" })
        slider(key);
    overlay();
    border();
}

bool pickTexture(GenericImageList* list, int index, VintageSettings& f, const SxLabelImageList* overlayList,
                 const SxLabelImageListWithColorPickerInImageList* borderList)
{
    if (list == nullptr)
        return false;
    // The null tests come first so that a chooser that does not exist is not dereferenced.
    const bool overlay = overlayList != nullptr && list == overlayList->imageList;
    const bool border = borderList != nullptr && list == borderList->imageList;
    if (! overlay && ! border)
        return false;
    const juce::String name = resourcenames::entryAt(overlay ? overlayGroup : borderGroup, index);
    if (name.isEmpty())
        return false;
    (overlay ? f.overlayName : f.borderName) = name;
    return true;
}

void syncChoosers(const VintageSettings& f, SxLabelImageList* overlayList,
                  SxLabelImageListWithColorPickerInImageList* borderList)
{
    if (overlayList != nullptr)
        overlayList->setSelectedName(f.overlayName);
    if (borderList != nullptr)
        borderList->setSelectedName(f.borderName);
}

void loadTextures(VintageSettings& f, Textures textures, int width, int height)
{
    if (f.overlayName.isNotEmpty() && textures.overlay == nullptr)
    {
        textures.overlay.reset(loadResourceRgbaImage(overlayGroup, f.overlayName));
        // The handle stays null after a failed load, so the render goes on without this texture.
        if (textures.overlay == nullptr)
            f.overlayName = {};
    }
    if (f.borderName.isNotEmpty() && textures.border == nullptr)
    {
        textures.border.reset(loadResourceRgbaImage(borderGroup, f.borderName));
        if (textures.border == nullptr)
            f.borderName = {};
    }
    // render drops the grain once it has used it, so it is often loaded anew here; a grain that
    // went unused is still held.
    if (textures.grain == nullptr)
        textures.grain.reset(loadResourceAlphaImage(supportGroup, grainEntry));
    // A grain kept from a render of another size is brought to this one.
    if (textures.grain != nullptr && width > 0 && height > 0
        && (textures.grain->width != width || textures.grain->height != height))
        textures.grain->resize(width, height, 4);
}

void render(SxImageRgbaBytes& output, const SxImageRgbaBytes& source, float scale, VintageSettings f,
            Textures textures, Kind kind)
{
    // Sizes are checked before anything is loaded or written, so a mismatch leaves both the output
    // and the texture handles as they were.
    const int w = output.width, h = output.height;
    if (w <= 0 || h <= 0 || source.width != w || source.height != h)
        return;
    loadTextures(f, textures, w, h);
    output.copyPixelsFrom(source);

    // The vignette through which the photograph fades into the paper.
    SxImageAlphaByte vignette(w, h);
    {
        // The radii run from a quarter of each side at imageFadeOut 0 to 1.2 times the side at 1.
        // At 0.5 and a width of 1000 the horizontal radius is 725.
        const float e = f.imageFadeOut * 0.95f + 0.25f;
        EllipseMask ellipse;
        ellipse.center = SxStrokePoint((float) w / 2.0f, (float) h / 2.0f);
        ellipse.radii = SxStrokePoint(e * (float) w, e * (float) h);
        ellipse.angle = 0.0;
        ellipse.innerFraction = 0.0;
        renderEllipseMask(ellipse, vignette, true, false);
    }
    sharpenRgba(output, source, 80.0 * (double) scale, (double) f.contrast);
    // From here photo carries the picture and output becomes the paper under it, so the clone has
    // to be taken before output is filled.
    SxRef<SxImageRgbaBytes> photo(output.clone());
    imagerowbands::run(*photo, [&](SxImageRgbaBytes& band, int firstRow, int endRow) {
        // The tone strength runs from 0.25 to 1, so some age colour is applied even at strength 0.
        // The fade factor below runs from 0.7 at imageFade 0 down to 0.05 at 1, which leaves a
        // trace of the photo.
        toneWithColor(band, f.ageColor, nullptr, f.strength * 0.75f + 0.25f);
        band.fadeAlpha(nullptr, (1.0f - f.imageFade) * 0.65f + 0.05f);
        // A band starts at its own row 0, so it needs the matching rows of the vignette. The
        // MaskRows temporary lives until this call has returned, which keeps its view usable.
        band.multiplyAlphaByMask(imagerowbands::MaskRows(vignette, firstRow, endRow).view);
    });

    const bool anyTexture = textures.overlay != nullptr || textures.border != nullptr;
    SxRef<SxImageAlphaByte> borderMask;
    if (textures.border != nullptr)
    {
        // The border's alpha is taken separately because paperOf blends the border into the paper,
        // while compositeBorder needs to know at the end where it was transparent.
        borderMask = SxRef<SxImageAlphaByte>(new SxImageAlphaByte(w, h));
        const Whole from(textures.border->width, textures.border->height), to(w, h);
        resampleRgbaAlphaToAlphaImage(*borderMask, *textures.border, from.rect, to.rect, 1);
    }
    const uint32_t tint = kind != Kind::vintage ? paperTint(f.paperAgeColor, f.paperAge) : f.ageColor;

    if (kind == Kind::faded)
    {
        {
            // The inner scope frees the blurred copy before the texture mask is allocated. Mixing
            // in 45 percent of the blur softens the photo without losing its detail.
            SxImageRgbaBytes blurred(*photo);
            blurRgbaFractional(*photo, blurred, 18.0f * scale);
            photo->mixWith(blurred, nullptr, 0.45f);
        }
        SxRef<SxImageAlphaByte> textureMask;
        if (anyTexture)
        {
            textureMask = SxRef<SxImageAlphaByte>(new SxImageAlphaByte(w, h));
            // An overlay alone is scaled straight to grey. With a border, paperOf first builds the
            // paper from one or both textures, and that is turned to grey.
            if (textures.border == nullptr)
            {
                const Whole from(textures.overlay->width, textures.overlay->height), to(w, h);
                resampleRgbaToAlphaImage(*textureMask, *textures.overlay, from.rect, to.rect, 1);
            }
            else
            {
                SxRef<SxImageRgbaBytes> paper(paperOf(textures, w, h));
                copyGrayFromRgba(*textureMask, *paper);
            }
        }
        output.fill(tint);
        output.compositeOver(*photo);
        if (textureMask)
        {
            // Here the texture is no layer under the photo: its grey values are worked into the
            // finished picture as grain, with strength 0.125 at textureStrength 0 and 0.35 at 0.5.
            addFilmGrain(output, textureMask.get(), 0, nullptr, 0.0f, 0.0f, 0.125f + 0.45f * f.textureStrength);
            if (textures.grain != nullptr)
            {
                addFilmGrain(output, textures.grain.get(), 0, nullptr, 0.0f, 0.0f, 0.05f + 0.25f * f.textureStrength);
                textures.grain.reset();
            }
        }
    }
    else
    {
        // Without a texture the paper is a flat ageColor, for antique too, so the paper age
        // settings play no part then.
        if (! anyTexture)
            output.fill(f.ageColor);
        else
        {
            SxRef<SxImageRgbaBytes> paper(paperOf(textures, w, h));
            output.copyPixelsFrom(*paper);
            if (kind == Kind::antique)
            {
                imagerowbands::run(output, [&](SxImageRgbaBytes& band, int, int) {
                    // The paper is toned first, then covered by the tint at 0.85 for
                    // textureStrength 0 and at 0 for 1, so a higher setting lets more of the
                    // texture show.
                    toneWithColor(band, f.paperAgeColor, nullptr, f.paperAge * 0.75f + 0.25f);
                    band.tintWithColor(tint, (1.0f - f.textureStrength) * 0.85f);
                });
            }
            else
            {
                imagerowbands::run(output, [&](SxImageRgbaBytes& band, int, int) {
                    // The same two steps, but with the photo's own age colour and at full tone
                    // strength, so paper and photo share one hue.
                    toneWithColor(band, f.ageColor, nullptr, 1.0f);
                    band.tintWithColor(f.ageColor, (1.0f - f.textureStrength) * 0.85f);
                });
            }
        }
        if (f.mergeStyle != 0)
        {
            // In this style the photo is laid on twice, once composited and once multiplied, so
            // its opacity is halved first to hold back the combined effect.
            imagerowbands::run(*photo, [](SxImageRgbaBytes& band, int, int) { band.fadeAlpha(nullptr, 0.5f); });
            output.compositeOver(*photo);
            blendMultiply(output, output, *photo);
        }
        else
            output.compositeOver(*photo);
        if (textures.grain != nullptr)
        {
            addFilmGrain(output, textures.grain.get(), 0, nullptr, 0.0f, 0.0f, 0.175f);
            textures.grain.reset();
        }
    }

    // Done after the grain, so the paper colour showing through the border carries none.
    if (borderMask)
        compositeBorder(output, *borderMask, f.paperColor);
    // This comes last because filling, copying the paper and compositeBorder each write alpha of
    // their own; multiplying by the source's alpha brings its transparent areas back.
    imagerowbands::run(output, [&](SxImageRgbaBytes& band, int firstRow, int endRow) {
        band.multiplyAlphaByImage(imagerowbands::rowsOf(source, firstRow, endRow));
    });
}
}
