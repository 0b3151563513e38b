/*
 * Turns a placed picture into two chalk masks, one for shading and one for outlines, and holds the
 * five settings that shape them. The panel's sliders and segment rows are bound to the item's own
 * fields by pointer, and prepareChalk reads those fields when it rebuilds the masks. Load, save,
 * copying and randomizing run the base class's version first, then treat the same five fields. A
 * new setting therefore has to be added to each of them.
 */
#include "effects/chalkboard/SxChalkboardImageItem.h"

#include "core/Helpers.h"
#include "core/ResourceArchive.h"
#include "core/SxPropertySet.h"
#include "imaging/Blurs.h"
#include "imaging/Edges.h"
#include "imaging/InkLines.h"
#include "imaging/RandomNumbers.h"
#include "layers/LayerRenderContext.h"
#include "ui/SxLayoutController.h"
#include "ui/controls/SxLabelSlider.h"
#include "ui/controls/SxSliderBase.h"
#include "ui/lists/SxLabelSegmentController.h"

#include <algorithm>

SxChalkboardImageItem::SxChalkboardImageItem()
{
    // Replaces the header's fixed starting values, so new items differ from each other. A draw of
    // 0.4 gives 0.25 + 0.14 = 0.39.
    outlineDetail = 0.25f + 0.35f * randomFloat();
    outlineAccuracy = 0.25f + 0.35f * randomFloat();
    shadeStrength = 0.25f + 0.5f * randomFloat();
}

void SxChalkboardImageItem::copyFrom(SxFunItem* other)
{
    SxChalkboardFunItem::copyFrom(other);
    // An item of another type shares only the base part; the five settings here then keep their
    // values.
    if (auto* source = dynamic_cast<SxChalkboardImageItem*>(other))
    {
        outlineDetail = source->outlineDetail;
        outlineAccuracy = source->outlineAccuracy;
        shadeStrength = source->shadeStrength;
        edgeStyle = source->edgeStyle;
        shadingStyle = source->shadingStyle;
    }
}

SxFunItem* SxChalkboardImageItem::createInstance()
{
    return new SxChalkboardImageItem();
}

namespace
{
SxLabelSlider* makeItemSlider(SxChalkboardImageItem& item, const char* name, const char* label, float& value,
                              const char* tooltip)
{
    auto* slider = new SxLabelSlider(name, nullptr, label, 0);
    // The slider is given the address of value, so value must be a field that lives as long as the
    // slider, not a local.
    slider->setValuePointer(&value);
    slider->slider->addListener(&item);
    slider->slider->setTooltip(tooltip);
    item.editorControls.push_back(slider);
    return slider;
}

SxLabelSegmentController* makeItemSegments(SxChalkboardImageItem& item, const char* name, const char* title,
                                           int& value, const juce::StringArray& segments, int width, const char* tip)
{
    auto* row = new SxLabelSegmentController(name, title, &value, 0, false);
    row->callback = &item;
    row->setSize(width, 50);
    for (const auto& segment : segments)
        row->addSegments(segment, 1);
    row->buildSegments();
    row->setSegmentsTooltip(tip);
    item.editorControls.push_back(row);
    return row;
}
}

void SxChalkboardImageItem::buildItemControls(juce::Component* parent)
{
    if (parent == nullptr)
        return;
    if (itemPanel != nullptr)
    {
        parent->addAndMakeVisible(itemPanel);
        updateEditPanel();
        return;
    }
    SxLayoutController* layout = buildBasePanel(parent, 2, "Chalk Shading");
    // Keeps the segment rows at least one pixel wide when the layout has no width yet.
    const int width = std::max(1, layout->getWidth());

    auto* shade = makeItemSlider(*this, "shadeStrengthSlider", "Shade Strength", shadeStrength,
                                 "Adjust how much shading shows up on the image.");
    layout->addControl(shade);
    layout->setSpaceBefore(shade, -5);
    auto* shadeStyle = makeItemSegments(*this, "shadeStyleSegmentController", "Shade Style", shadingStyle,
                                        { "Normal", "Reverse" }, width, "Choose a Shading Style.");
    layout->addControl(shadeStyle);
    layout->setSpaceBefore(shadeStyle, 3);
    layout->addControlPair(
        makeItemSlider(*this, "outlineDetailSlider", "Outline Detail", outlineDetail,
                       "Adjust how much detail can be seen in the outline."),
        makeItemSlider(*this, "outlineAccuracySlider", "More Detail", outlineAccuracy,
                       "Add a little extra punch to the outline. The combination of Outline Detail and More Detail "
                       "can be adjusted back and forth to get the perfect outline."),
        false);
    auto* edge = makeItemSegments(*this, "edgeSegmentController", "Edge Style", edgeStyle,
                                  { "None", "Round", "Square" }, width, "Controls the 'Edge' of the effect.");
    layout->addControl(edge);
    layout->setSpaceBefore(edge, 2);
    layout->layoutControls();
    updateEditPanel();
}

void SxChalkboardImageItem::randomizeItem()
{
    SxChalkboardFunItem::randomizeItem();
    outlineDetail = 0.25f + 0.35f * randomFloat();
    outlineAccuracy = 0.25f + 0.35f * randomFloat();
    shadeStrength = 0.25f + 0.35f * randomFloat();
    // Truncation picks the style: a draw of 0.5 gives 1.5, so 1, "Round".
    edgeStyle = (int) (3.0f * randomFloat());
    // Reverse needs a draw of two thirds or more, so Normal comes up more often.
    shadingStyle = 3.0f * randomFloat() >= 2.0f ? 1 : 0;
    if (itemPanel != nullptr)
        updateEditPanel();
}

void SxChalkboardImageItem::prepareChalk(LayerRenderContext* context)
{
    ensureChalkImages();
    // The hook still runs when there is nothing to draw, so subclasses are notified on both paths.
    if (image == nullptr || chalkMask->width <= 0 || chalkMask->height <= 0)
    {
        chalkPrepared(context);
        return;
    }
    const int w = chalkMask->width, h = chalkMask->height;
    // Scales the filter sizes to the mask, so the look holds across render sizes. A longer side of
    // 2048 gives 2, and the 1.5 blur becomes 3.
    const float m = (float) std::max(w, h) / 1024.0f;
    std::fill(chalkMask->data, chalkMask->data + chalkMask->byteCount(), (uint8_t) 0);

    SxImageAlphaByte shade(w, h);
    // Corners are inclusive, hence the minus one. The whole picture is stretched to the mask,
    // whatever its proportions.
    const float whole[4] = { 0.0f, 0.0f, (float) (w - 1), (float) (h - 1) };
    const float source[4] = { 0.0f, 0.0f, (float) (image->width - 1), (float) (image->height - 1) };
    resampleRgbaToAlphaImage(shade, *image, source, whole, 4);

    SxImageAlphaByte outline(w, h);
    // Taken before shade is inverted below, so the shading style has no effect on the outline.
    sharpenAlpha(outline, shade, 10.0 * m, 0.5);

    const size_t count = shade.byteCount();
    // Normal feeds the negative to the ink line step, where a grey of 200 enters as 55; Reverse
    // feeds the grey unchanged.
    if (shadingStyle == 0)
        for (size_t k = 0; k < count; ++k)
            shade.data[k] = (uint8_t) (255 - shade.data[k]);
    // Strength 0.5 at scale 1 gives a size of 15 + 5 + 1 = 21. The added 1 keeps the size from
    // shrinking towards zero on small masks.
    inkLinesFromAlpha(shade, shade, (shadeStrength * 30.0f + 5.0f) * m + 1.0f, 1.0f, 0.15f, 1.0f);
    blurAlpha(shade, shade, 1.5f * m);
    const float keep = shadingStyle == 1 ? 0.6f : 0.8f;
    // Inverts the ink result into chalk density and caps it, at 204 for Normal and 153 for
    // Reverse. A value of 55 becomes 160 or 120.
    for (size_t k = 0; k < count; ++k)
        shade.data[k] = (uint8_t) ((float) (255 - shade.data[k]) * keep);

    const float t = outlineDetail;
    // Above a detail of 0.75 the accuracy is eased back, down to three quarters at full detail.
    // The factor is 1 at the threshold itself, so the slider causes no jump there.
    const float f = t < 0.75f ? 1.0f : 1.0f - (t - 0.75f);
    buildOutlineMaskScaled(outline, t * 0.75f + 0.125f, (outlineAccuracy * 0.75f + 0.25f) * f, 2000.0f);
    for (size_t k = 0; k < count; ++k)
        outline.data[k] = (uint8_t) ((float) outline.data[k] * 0.9f);

    // Any style other than 1 or 2 leaves the masks without an edge shape.
    const char* edgeEntry = edgeStyle == 1 ? "edge-round" : edgeStyle == 2 ? "edge-01b" : nullptr;
    if (edgeEntry != nullptr)
        if (const SxRef<SxImageAlphaByte> edge { loadResourceAlphaImage("Chalkboard_Edges", edgeEntry) })
        {
            edge->resize(w, h, 4);
            // The loop indexes edge by the masks' byte count, so it runs only if the resize gave
            // exactly their size.
            if (edge->width == w && edge->height == h)
                for (size_t k = 0; k < count; ++k)
                {
                    // Shading and outline fade by the same factor, so they end together at the
                    // border. An edge value of 128 takes 200 down to 100.
                    const float e = (float) edge->data[k] / 255.0f;
                    outline.data[k] = (uint8_t) (e * (float) outline.data[k]);
                    shade.data[k] = (uint8_t) (e * (float) shade.data[k]);
                }
        }

    // Both masks must be filled before chalkPrepared runs, since that hook may read them. The
    // outline mask needs room for as many bytes as the chalk mask.
    std::copy(outline.data, outline.data + count, outlineMask->data);
    std::copy(shade.data, shade.data + count, chalkMask->data);
    chalkPrepared(context);
}

void SxChalkboardImageItem::load(const SxPropertySet& set)
{
    SxChalkboardFunItem::load(set);
    // A missing key gives zero, not the constructor's random value, so a loaded item never depends
    // on chance.
    outlineDetail = set.getFloatValue("outlineDetail", 0.0f);
    outlineAccuracy = set.getFloatValue("outlineAccuracy", 0.0f);
    shadeStrength = set.getFloatValue("shadeStrength", 0.0f);
    edgeStyle = set.getIntValue("edgeStyle", 0);
    shadingStyle = set.getIntValue("shadingStyle", 0);
}

void SxChalkboardImageItem::save(SxPropertySet& set)
{
    SxChalkboardFunItem::save(set);
    // The keys must match those in load, or the setting comes back as zero.
    set.setFloat("outlineDetail", outlineDetail);
    set.setFloat("outlineAccuracy", outlineAccuracy);
    set.setFloat("shadeStrength", shadeStrength);
    set.setInt("edgeStyle", edgeStyle);
    set.setInt("shadingStyle", shadingStyle);
}
