/*
 * Checks the colour swatch rows and the composites that join a slider with swatches, buttons or a
 * round offset control. The swatch composites get raw pointers to the test's colours:
 * updateFromModel() reads them into the controls, while colorPickerChanged() writes a reported
 * colour through the pointer and tells the owner. The tests call these handlers directly, then
 * look at the variables, the swatches and the recorded reports. Layouts depend on the parent's
 * width, so it is set before a composite is added.
 */
#include "ui/PackedColour.h"
#include "ui/controls/SxBlackAndWhiteButtonSlider.h"
#include "ui/controls/SxColorButton.h"
#include "ui/controls/SxColorChipDualSelectionSlider.h"
#include "ui/controls/SxColorChipSelectionSlider.h"
#include "ui/controls/SxColorPicker.h"
#include "ui/controls/SxHueSelectionSlider.h"
#include "ui/controls/SxLabelColorPicker.h"
#include "ui/controls/SxLabelFiveColorPickers.h"
#include "ui/controls/SxLabelSixColorPickers.h"
#include "ui/controls/SxLabelSliderDualColorPickerRoundSlider.h"
#include "ui/controls/SxOffsetControl.h"
#include "ui/controls/SxSliderBase.h"
#include "ui/controls/SxTwoColorChipSelectionSlider.h"

#include "PopupTestServices.h"
#include "UiTestHelpers.h"
#include "common/TestSupport.h"

#include <gtest/gtest.h>

using popuptest::Reports;

namespace
{
// Packed colours hold blue, green, red and alpha from the top byte down, so this is red 0x87,
// green 0xce, blue 0xfa, opaque. A swatch shows it until its bound colour has been read.
constexpr juce::uint32 kSkyBlue = 0xface87ffu;

// The panel the composites lie in; it deletes them.
struct Host
{
    juce::Component parent;
    explicit Host(int width = 300) { parent.setSize(width, 200); }
    // A juce::Component does not delete its children, so the composites created with new are freed
    // here. The tests declare the bound colours before the Host, which keeps them alive until the
    // composites are gone.
    ~Host() { parent.deleteAllChildren(); }
    template <typename T>
    T* add(T* child)
    {
        parent.addAndMakeVisible(child);
        return child;
    }
};

// Looks at direct children only and keeps the order they were added in, so index i is the i-th
// swatch from the left. The row's label fails the cast and is skipped.
juce::Array<SxColorPicker*> pickersOf(juce::Component& c)
{
    juce::Array<SxColorPicker*> found;
    for (auto* child : c.getChildren())
        if (auto* picker = dynamic_cast<SxColorPicker*>(child))
            found.add(picker);
    return found;
}
}

TEST(ColorPickerRows, SwatchPositions)
{
    struct Case
    {
        bool six;
        int width;
        std::vector<int> xs;
    };
    // The numbers follow b = (width - 125) / 4 and a = (width - 148) / 5, truncated toward zero.
    // Five swatches step by b + 22: width 100 gives -25 / 4 = -6 and steps of 16. Six step by a +
    // 23, the last step being 2 shorter: width 140 gives -8 / 5 = -1, steps of 22 and a last one
    // of 20.
    const Case cases[] = {
        { false, 445, { 11, 113, 215, 317, 419 } },     // b = 80
        { false, 125, { 11, 33, 55, 77, 99 } },         // b = 0
        { false, 100, { 11, 27, 43, 59, 75 } },         // b = -6: swatches overlap
        { true, 398, { 11, 84, 157, 230, 303, 374 } },  // a = 50
        { true, 148, { 11, 34, 57, 80, 103, 124 } },    // a = 0
        { true, 140, { 11, 33, 55, 77, 99, 119 } },     // a = -1
    };
    for (const auto& c : cases)
    {
        juce::uint32 colours[6] = {};
        // A row takes its width from the parent less a margin, 6 for six swatches and 10 for five,
        // so the parent is made that much wider to arrive at c.width.
        Host host(c.width + (c.six ? 6 : 10));
        juce::Component* row;
        if (c.six)
            row = host.add(new SxLabelSixColorPickers("tone", "Tones", &colours[0], &colours[1], &colours[2], &colours[3],
                                                      &colours[4], &colours[5], false));
        else
            row = host.add(new SxLabelFiveColorPickers("tone", "Tones", &colours[0], &colours[1], &colours[2],
                                                       &colours[3], &colours[4], false));
        EXPECT_EQ(row->getBounds(), juce::Rectangle<int>(0, 0, c.width, 50));
        EXPECT_EQ(row->getName(), "");
        const auto pickers = pickersOf(*row);
        ASSERT_EQ((size_t) pickers.size(), c.xs.size());
        for (size_t i = 0; i < c.xs.size(); ++i)
        {
            EXPECT_EQ(pickers[(int) i]->getBounds(), juce::Rectangle<int>(c.xs[i], 25, 23, 23)) << c.width << " " << i;
            EXPECT_EQ(pickers[(int) i]->getName(), "toneColor");
            // The bound colours are 0, yet the swatches still show the default: a row does not
            // read its pointers until updateFromModel() or a report makes it.
            EXPECT_EQ(packedFromColour(pickers[(int) i]->getSwatchColour()), kSkyBlue);
        }
        auto* label = popuptest::findNamed<juce::Label>(*row, "SxLabelFiveColorPickersLabel");
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getBounds(), juce::Rectangle<int>(0, 0, 190, 23));
    }
}

TEST(ColorPickerRows, ReportsWriteTheirOwnColourAndSkipRepeats)
{
    juce::uint32 colours[5] = { 1, 2, 3, 4, 5 };
    Host host(455);
    auto* row = host.add(new SxLabelFiveColorPickers("p", "P", &colours[0], &colours[1], &colours[2], &colours[3],
                                                     &colours[4], false));
    Reports owner;
    row->listener = &owner;
    row->updateFromModel();
    EXPECT_EQ(packedFromColour(row->pickers[2]->getSwatchColour()), 3u);

    // Only the colour bound to the reporting picker changes, its neighbour keeps 2, and the owner
    // is told of the row rather than the picker.
    row->colorPickerChanged(row->pickers[2], 0x112233ffu);
    EXPECT_EQ(colours[2], 0x112233ffu);
    EXPECT_EQ(colours[1], 2u);
    ASSERT_EQ(owner.reports.size(), 1);
    EXPECT_EQ(owner.reports[0], row);
    EXPECT_EQ(packedFromColour(row->pickers[2]->getSwatchColour()), 0x112233ffu);

    row->colorPickerChanged(row->pickers[2], 0x112233ffu); // the colour it already has
    EXPECT_EQ(owner.reports.size(), 1);
    // A picker that is not one of the row's writes nothing, but the owner is
    // still told and the swatches re-read their bound colours.
    juce::Component stranger;
    // Changed behind the row's back: if swatch 4 shows this value afterwards, the foreign report
    // did cause a re-read.
    colours[4] = 0x0a0b0cffu;
    row->colorPickerChanged(&stranger, 0x445566ffu);
    for (int i = 0; i < 4; ++i)
        EXPECT_NE(colours[i], 0x445566ffu);
    EXPECT_EQ(colours[4], 0x0a0b0cffu);
    EXPECT_EQ(owner.reports.size(), 2);
    EXPECT_EQ(packedFromColour(row->pickers[4]->getSwatchColour()), 0x0a0b0cffu);
}

TEST(ColorPickerRows, SingleLabelPickerLayouts)
{
    juce::uint32 colour = 0x10203040u;
    Host host(300);
    auto* flat = host.add(new SxLabelColorPicker("edge", "Edge Color", &colour, false, false));
    EXPECT_EQ(flat->getHeight(), 35);
    // Both layouts end one pixel inside the parent's 300: 276 + 23 and 249 + 50 are 299. The flat
    // label ends at 83 + 190 = 273, 3 before its swatch; the tall one at 90 + 150 = 240, 9 before.
    EXPECT_EQ(flat->picker->getBounds(), juce::Rectangle<int>(276, 0, 23, 23));
    EXPECT_EQ(flat->picker->getName(), "edgeColor");
    EXPECT_EQ(flat->label->getBounds(), juce::Rectangle<int>(83, 0, 190, 23));
    EXPECT_EQ(flat->label->getJustificationType(), juce::Justification(juce::Justification::right));
    // Unlike the rows, this one shows its bound colour without a call to updateFromModel().
    EXPECT_EQ(packedFromColour(flat->picker->getSwatchColour()), colour);

    auto* tall = host.add(new SxLabelColorPicker("big", "Big", &colour, true, false));
    EXPECT_EQ(tall->getHeight(), 60);
    EXPECT_EQ(tall->picker->getBounds(), juce::Rectangle<int>(249, 10, 50, 50));
    EXPECT_EQ(tall->label->getBounds(), juce::Rectangle<int>(90, 25, 150, 23));

    Reports owner;
    flat->listener = &owner;
    flat->colorPickerChanged(flat->picker, colour);
    EXPECT_TRUE(owner.reports.isEmpty());
    flat->colorPickerChanged(flat->picker, 0xff0000ffu);
    EXPECT_EQ(colour, 0xff0000ffu);
    EXPECT_EQ(owner.reports.size(), 1);
}

TEST(ColorSliders, LayoutsOfTheComposites)
{
    juce::uint32 a = 0, b = 0;
    Host host(300);
    auto* chip = host.add(new SxColorChipSelectionSlider("tint", nullptr, "Tint", &a, false, false));
    EXPECT_EQ(chip->getHeight(), 44);
    EXPECT_EQ(chip->slider->getBounds(), juce::Rectangle<int>(5, 10, 245, 34));
    EXPECT_EQ(chip->colourPicker->getBounds(), juce::Rectangle<int>(255, 16, 44, 23));
    EXPECT_EQ(chip->colourPicker->getName(), "tintColor");
    EXPECT_EQ(chip->label->getName(), "SxLabelSliderLabel");

    // Inlined, the label stands beside the slider, which moves up to y 0 and right to x 60. The
    // swatch keeps its top 6 below the slider's in both forms: 16 - 10 and 6 - 0.
    auto* inlined = host.add(new SxColorChipSelectionSlider("tint", nullptr, "Tint", &a, false, true));
    EXPECT_EQ(inlined->label->getPosition(), juce::Point<int>(0, 5));
    EXPECT_EQ(inlined->slider->getBounds(), juce::Rectangle<int>(60, 0, 180, 34));
    EXPECT_EQ(inlined->colourPicker->getBounds(), juce::Rectangle<int>(255, 6, 44, 23));
    EXPECT_EQ(inlined->colourPicker->getX() - inlined->slider->getRight(), 15);

    auto* dual = host.add(new SxColorChipDualSelectionSlider("d", nullptr, "One", "Two", &a, false));
    EXPECT_EQ(dual->slider->getBounds(), juce::Rectangle<int>(5, 10, 120, 34));
    EXPECT_EQ(dual->secondSlider->getBounds(), juce::Rectangle<int>(130, 10, 115, 34));
    EXPECT_EQ(dual->secondaryLabel->getBounds(), juce::Rectangle<int>(125, 0, 190, 23));
    EXPECT_EQ(dual->colourPicker->getBounds(), juce::Rectangle<int>(250, 16, 44, 23));

    auto* two = host.add(new SxTwoColorChipSelectionSlider("t", nullptr, "Two", &a, &b, false));
    EXPECT_EQ(two->getWidth(), 295);
    EXPECT_EQ(two->slider->getBounds(), juce::Rectangle<int>(5, 10, 180, 34));
    EXPECT_EQ(two->colourPicker->getBounds(), juce::Rectangle<int>(192, 12, 44, 23));
    EXPECT_EQ(two->secondColourPicker->getBounds(), juce::Rectangle<int>(246, 12, 44, 23));
    EXPECT_EQ(two->secondColourPicker->getName(), "tColor2");

    auto* round = host.add(new SxLabelSliderDualColorPickerRoundSlider("r", nullptr, "Light", &a, &b, false));
    EXPECT_EQ(round->getBounds(), juce::Rectangle<int>(0, 0, 295, 51));
    // Left to right the parts are 5 apart: slider 5 + 132 = 137, offset control 142 + 54 = 196,
    // swatches 201 + 44 = 245 and 250 + 44 = 294, one short of the width 295.
    EXPECT_EQ(round->slider->getBounds(), juce::Rectangle<int>(5, 21, 132, 20));
    EXPECT_EQ(round->offsetControl->getBounds(), juce::Rectangle<int>(142, 0, 54, 54));
    EXPECT_EQ(round->colourPicker->getBounds(), juce::Rectangle<int>(201, 17, 44, 23));
    EXPECT_EQ(round->secondColourPicker->getBounds(), juce::Rectangle<int>(250, 17, 44, 23));
    EXPECT_TRUE(round->offsetControl->popupEnabled);

    auto* bw = host.add(new SxBlackAndWhiteButtonSlider("bw", nullptr, "Base"));
    EXPECT_EQ(bw->slider->getBounds(), juce::Rectangle<int>(5, 10, 196, 34));
    EXPECT_EQ(bw->whiteButton->getBounds(), juce::Rectangle<int>(206, 12, 44, 23));
    EXPECT_EQ(bw->blackButton->getBounds(), juce::Rectangle<int>(255, 12, 44, 23));
    EXPECT_EQ(bw->whiteButton->getName(), "bwwhite");
    EXPECT_EQ(bw->blackButton->colour, juce::Colours::black);

    // An empty label text leaves out the label and both buttons, so whiteButton is null here and
    // must be tested before use.
    auto* bare = host.add(new SxBlackAndWhiteButtonSlider("bare", nullptr, ""));
    EXPECT_EQ(bare->getNumChildComponents(), 1);
    EXPECT_EQ(bare->whiteButton, nullptr);
    EXPECT_EQ(bare->slider->getHeight(), 20);

    auto* hue = host.add(new SxHueSelectionSlider("hue", nullptr, "Hue"));
    EXPECT_EQ(hue->getBounds(), juce::Rectangle<int>(10, 0, 300, 67));
    EXPECT_EQ(hue->slider->getBounds(), juce::Rectangle<int>(0, 19, 300, 48));
    EXPECT_NE(popuptest::findNamed<juce::Label>(*hue, "SxHueSelectionSliderLabel"), nullptr);
    EXPECT_EQ(hue->slider->getTextFromValue(0.5), "50");
    EXPECT_EQ(hue->slider->getTextFromValue(1.0), "100");
}

TEST(ColorSliders, SwatchReportsWriteTheBoundColour)
{
    juce::uint32 first = 0x01020304u, second = 0x05060708u;
    float strength = 0.25f;
    Host host(300);
    Reports owner;

    auto* chip = host.add(new SxColorChipSelectionSlider("tint", nullptr, "Tint", &first, false, false));
    chip->setValuePointer(&strength);
    // Binding alone leaves the default swatch; updateFromModel() brings in both the colour and the
    // float.
    EXPECT_EQ(packedFromColour(chip->colourPicker->getSwatchColour()), kSkyBlue);
    chip->updateFromModel();
    EXPECT_EQ(packedFromColour(chip->colourPicker->getSwatchColour()), first);
    EXPECT_DOUBLE_EQ(chip->slider->getValue(), 0.25);
    chip->controlCallback = &owner;
    chip->colorPickerChanged(chip->colourPicker, 0xaabbccffu);
    EXPECT_EQ(first, 0xaabbccffu);
    EXPECT_EQ(owner.reports.getLast(), chip);
    EXPECT_FLOAT_EQ(strength, 0.25f); // a swatch never writes the bound float

    auto* two = host.add(new SxTwoColorChipSelectionSlider("t", nullptr, "Two", &first, &second, false));
    // No callback is set on this composite, so the write and the swatch refresh must work without
    // an owner to tell.
    two->colorPickerChanged(two->secondColourPicker, 0x11111111u);
    EXPECT_EQ(second, 0x11111111u);
    EXPECT_EQ(first, 0xaabbccffu);
    EXPECT_EQ(packedFromColour(two->secondColourPicker->getSwatchColour()), 0x11111111u);

    float angle = 0.0f;
    auto* round = host.add(new SxLabelSliderDualColorPickerRoundSlider("r", nullptr, "Light", &first, &second, false));
    round->offsetControl->setAnglePointer(&angle);
    round->controlCallback = &owner;
    round->colorPickerChanged(round->secondColourPicker, 0x22222222u);
    EXPECT_EQ(second, 0x22222222u);
    EXPECT_EQ(owner.reports.getLast(), round->secondColourPicker); // the swatch itself
    round->colorPickerChanged(round->colourPicker, 0x33333333u);
    EXPECT_EQ(first, 0x33333333u);

    // A composite whose own name holds "color2" gives both swatches that name part.
    auto* odd = host.add(new SxLabelSliderDualColorPickerRoundSlider("shadowCOLOR2", nullptr, "S", &first, &second, false));
    odd->offsetControl->setAnglePointer(&angle);
    // The colour to write is chosen by searching for "color2" in the swatch's name, ignoring case,
    // not by which picker reported. This name contains COLOR2, so the first swatch writes second,
    // and first keeps 0x33333333. Renaming a swatch can therefore redirect its writes.
    odd->colorPickerChanged(odd->colourPicker, 0x44444444u);
    EXPECT_EQ(second, 0x44444444u);
    EXPECT_EQ(first, 0x33333333u);
}

TEST(ColorSliders, ButtonsReportThemselves)
{
    Host host(300);
    Reports owner;
    auto* bw = host.add(new SxBlackAndWhiteButtonSlider("bw", nullptr, "Base"));
    // With no callback set a click is dropped, not queued: the later count of 2 covers just the
    // clicks made after it was set.
    bw->buttonClicked(bw->blackButton);
    EXPECT_TRUE(owner.reports.isEmpty());
    bw->controlCallback = &owner;
    bw->buttonClicked(bw->blackButton);
    bw->buttonClicked(bw->whiteButton);
    ASSERT_EQ(owner.reports.size(), 2);
    EXPECT_EQ(owner.reports[0], bw->blackButton);
    EXPECT_EQ(owner.reports[1], bw->whiteButton);
}

TEST(ColorSliders, SnapshotOfTheRoundSlider)
{
    juce::uint32 first = 0x2040c0ffu, second = 0xc04020ffu;
    float angle = -1.0f, strength = 0.6f;
    juce::Component panel;
    panel.setSize(300, 60);
    auto* round = new SxLabelSliderDualColorPickerRoundSlider("r", nullptr, "Light Direction", &first, &second, false);
    panel.addAndMakeVisible(round);
    round->offsetControl->setAnglePointer(&angle);
    round->offsetControl->angleOnly = true;
    round->setValuePointer(&strength);
    round->updateFromModel();
    juce::Image image(juce::Image::ARGB, 300, 60, true);
    {
        // The block ends the Graphics object before the image is encoded and read, so all drawing
        // has reached the pixels by then.
        juce::Graphics g(image);
        g.fillAll(juce::Colour(52, 52, 52));
        panel.paintEntireComponent(g, true);
    }
    juce::PNGImageFormat png;
    juce::FileOutputStream out(testsupport::makeScratchFolder("colorsliders").getChildFile("round.png"));
    png.writeImageToStream(image, out);
    // The first swatch shows the bound colour (packed 0x2040c0ff: red 0xc0, green 0x40, blue 0x20).
    EXPECT_EQ(image.getPixelAt(round->colourPicker->getX() + 20, round->colourPicker->getY() + 10),
              juce::Colour(0xc0, 0x40, 0x20));
    // The panel does not own its child and there is no Host here, so round is deleted by hand
    // while the variables it points to still exist.
    panel.deleteAllChildren();
}
