// The cartoon styles' model: names, random settings, saved keys, the bracket
// keys, the control page, the brush tool panel and the palette.

#include "CartoonTestSupport.h"

#include "core/SxPropertySet.h"
#include "effects/cartoon/Cartoon.h"
#include "effects/cartoon/GreyStepped.h"
#include "effects/cartoon/VevUror.h"
#include "imaging/ColorSpaces.h"
#include "imaging/Palette.h"
#include "layers/FactoryPresets.h"
#include "layers/LayerSaveOptions.h"
#include "tools/SxBrushTool.h"
#include "ui/SxMainTabComponent.h"
#include "ui/controls/SxColorChipSelectionSlider.h"
#include "ui/controls/SxImageButton.h"
#include "ui/controls/SxLabelColorPicker.h"
#include "ui/controls/SxLabelFiveColorPickers.h"
#include "ui/controls/SxSlider.h"
#include "ui/controls/SxSliderBase.h"
#include "ui/controls/SxThreeImageButton.h"
#include "ui/lists/SegmentController.h"
#include "ui/lists/SxLabelSegmentController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace cartoontest;
using namespace styletest;

namespace
{
// A colour is packed with alpha in the low byte, then red, green and blue upwards. 0x0A141E99
// therefore splits into red 30, green 20, blue 10 and alpha 153. Blue needs no mask, because
// shifting an unsigned 32-bit value right by 24 leaves nothing but the top byte.
int red(uint32_t c) { return (int) ((c >> 8) & 0xFF); }
int green(uint32_t c) { return (int) ((c >> 16) & 0xFF); }
int blue(uint32_t c) { return (int) (c >> 24); }
int alpha(uint32_t c) { return (int) (c & 0xFF); }

// Makes a String of the name so that == compares the text. Comparing a const char* with a literal
// would compare two addresses.
juce::String className(const char* name)
{
    return name;
}

// The family's brush state back at its start after a test.
struct FamilyBrush
{
    // The brush state is shared by all styles of the family and outlives the style under test, so
    // a changed size would leak into the next test. A destructor does the reset even when an
    // ASSERT leaves the test early. Tests declare this object first, so it is destroyed last,
    // after the style and its panel.
    ~FamilyBrush()
    {
        Vectorize::brushState().brushSize = 50.0f;
        Vectorize::brushState().brushStrength = 1.0f;
        Vectorize::brushState().brushOnWasActive = true;
        Vectorize::brushState().brushOffWasActive = false;
    }
};

// The keys come back in the order the set holds them, and StringArray compares entry by entry, so
// an equality check on the result also checks the saving order.
juce::StringArray keysOf(SxPropertySet& set)
{
    return set.getAllProperties().getAllKeys();
}

// A colour is saved as four separate channel keys in the order red, green, blue, alpha, which
// differs from the packed order, where alpha is lowest.
juce::StringArray colourKeys(const juce::String& name)
{
    return { name + ".red", name + ".green", name + ".blue", name + ".alpha" };
}

juce::String segmentText(SxLabelSegmentController& row, int index)
{
    return row.getSegmentController()->getSegmentNames()[index];
}
}

// Walks the class names and the display names side by side. The display name also names the preset
// folder, so renaming a style would move where its presets are looked for.
TEST(CartoonStyles, NamesFoldersAndPages)
{
    // Matched to styleClasses by index: a change of order in one list needs the same change in the
    // other.
    const char* const names[] = { "Redarez", "Cartoon", "Vevuror", "Revuridu" };
    for (int i = 0; i < 4; ++i)
    {
        auto style = makeStyle(styleClasses[i]);
        ASSERT_NE(style, nullptr) << styleClasses[i];
        EXPECT_EQ(style->getClassName(), styleClasses[i]);
        EXPECT_EQ(style->getStyleName(), names[i]);
        EXPECT_EQ(Layer::getEffectPresetFolder(*style).getFileName(), names[i]);
        EXPECT_EQ(style->getMainTabCount(), 0);
        EXPECT_FALSE(style->usesScrollingTabPages());
        EXPECT_EQ(style->getBandOverlap(), 140.0f);
        // newInstance hands over a raw pointer that the caller owns. The class name shows that the
        // new object has the same concrete class as the style it came from.
        std::unique_ptr<Layer> another(style->newInstance());
        EXPECT_EQ(another->getClassName(), styleClasses[i]);
    }
}

// Replays the draws of randomizeParameters on a copy of the shared generator and expects the same
// values. The order of the draws is therefore part of what is tested: one extra, missing or
// swapped draw shifts every value after it.
TEST(CartoonStyles, RandomSettingsAreDrawnInTableOrder)
{
    for (const char* name : styleClasses)
    {
        auto style = makeStyle(name);
        // The copy has to be taken after makeStyle and before randomizeParameters, so that it
        // starts from the same state as the draws being checked.
        SharedGeneratorCopy random;
        ASSERT_TRUE(random.found);
        style->randomizeParameters();
        // Captures the copy by reference, so each call moves the same generator one step on.
        const auto r = [&random] { return random.nextFloat(); };

        uint32_t shade = 0;
        float threshold = 0, shades = 0, edge = 0, brightness = 0;
        if (className(name) == "GreyStepped")
        {
            // Declarators in one declaration are evaluated from left to right, so red, green and
            // blue take their draws in that order. As arguments of a single call their order would
            // be unspecified. The cast truncates, giving whole channel values of at most 74.
            const int sr = (int) (75.0f * r()), sg = (int) (75.0f * r()), sb = (int) (75.0f * r());
            // Opaque, with alpha 255 in the low byte. Blue is at most 74, so shifting it by 24
            // bits still fits a signed int.
            shade = (uint32_t) (255 | sr << 8 | sg << 16 | sb << 24);
            threshold = 0.15f + 0.55f * r();
            shades = 0.2f + 0.8f * r();
        }
        // The settings of a subclass are drawn before those of the family, so this block and the
        // GreyStepped one must stay above the shared draws.
        if (className(name) == "VevUror")
        {
            edge = 0.125f + 0.5f * r(); // no working image: no palette draws
            brightness = 0.125f + 0.5f * r();
        }
        const float smoothing = 0.125f + 0.45f * r();
        const float width = 0.1f + 0.5f * r();
        const float detail = 0.125f + 0.375f * r();
        const float strength = 0.25f + 0.75f * r();
        // Truncated to at most 44 in each channel, so a random outline colour is always dark.
        const int cr = (int) (45.0f * r()), cg = (int) (45.0f * r()), cb = (int) (45.0f * r());
        // Truncation makes this 0 for draws below 0.5 and 1 from there on. Mode 2 is out of reach.
        const int mode = (int) (2.0f * r());
        // Drawn for every class, including VevUror, which replaces the value below. Skipping the
        // draw there would shift the outline style that follows.
        float saturation = 0.15f + 0.55f * r();
        const int outlineStyle = (int) (2.0f * r());
        // VevUror draws its saturation a second time after all the shared settings, from the
        // higher range of 0.5 to 1.
        if (className(name) == "VevUror")
            saturation = 0.5f + 0.5f * r();

        SCOPED_TRACE(name);
        // Exact equality holds for these floats because both sides apply the same arithmetic to
        // the same draws.
        EXPECT_EQ(style->colorSmoothing, smoothing);
        EXPECT_EQ(style->outlineWidth, width);
        EXPECT_EQ(style->outlineDetail, detail);
        EXPECT_EQ(style->outlineStrength, strength);
        EXPECT_EQ(red(style->outlineColor), cr);
        EXPECT_EQ(green(style->outlineColor), cg);
        EXPECT_EQ(blue(style->outlineColor), cb);
        EXPECT_EQ(alpha(style->outlineColor), 255);
        EXPECT_EQ(style->outlineMode, mode);
        EXPECT_EQ(style->saturation, saturation);
        EXPECT_EQ(style->outlineStyle, outlineStyle);
        if (auto* grey = dynamic_cast<GreyStepped*>(style.get()))
        {
            EXPECT_EQ(grey->monoColor, shade);
            EXPECT_EQ(grey->threshold, threshold);
            EXPECT_EQ(grey->numberShades, shades);
        }
        if (auto* palette = dynamic_cast<VevUror*>(style.get()))
        {
            EXPECT_EQ(palette->edgeSmoothing, edge);
            EXPECT_EQ(palette->brightness, brightness);
        }
    }

    // Whatever is drawn, the third colour mode and a transparent outline never come up.
    for (int round = 0; round < 300; ++round)
    {
        // Cycles through the four classes, 75 rounds each. The values are checked straight after
        // construction, and the mode once more after resetParameters.
        auto style = makeStyle(styleClasses[round % 4]);
        ASSERT_TRUE(style->outlineMode == 0 || style->outlineMode == 1);
        ASSERT_TRUE(style->outlineStyle == 0 || style->outlineStyle == 1);
        ASSERT_EQ(alpha(style->outlineColor), 255);
        style->resetParameters();
        ASSERT_LT(style->outlineMode, 2);
    }
}

// Checks three things for each class: the exact list and order of the saved keys, a save and load
// round trip, and the values a setting takes when its key is missing.
TEST(CartoonStyles, KeysAreSavedInOrderAndLoadWithTheirDefaults)
{
    const juce::StringArray layerKeys { "layerName", "subLayersShown", "layerOpacity", "visible", "compositeMode" };
    juce::StringArray family { "colorSmoothing", "outlineWidth", "outlineDetail", "outlineStrength" };
    family.addArray(colourKeys("outlineColor"));
    family.addArray({ "outlineMode", "saturation", "outlineStyle" });

    for (const char* name : styleClasses)
    {
        SCOPED_TRACE(name);
        auto style = makeStyle(name);
        style->outlineColor = 0x0A141E99u; // R 30, G 20, B 10, A 153
        // Random settings never choose mode 2, so it is set by hand to show that it survives
        // saving and loading too.
        style->outlineMode = 2;
        SxPropertySet set;
        const LayerSaveOptions preset(0, 0, 0, 1);
        style->saveParameters(set, &preset);

        // The expected order is the layer's own keys, then the family's, then those of the
        // subclass.
        juce::StringArray expected(layerKeys);
        expected.addArray(family);
        if (className(name) == "VevUror")
        {
            expected.add("edgeSmoothing");
            // The five colours sit between edgeSmoothing and brightness, with four keys each, from
            // color1.red to color5.alpha.
            for (int i = 1; i <= 5; ++i)
                expected.addArray(colourKeys("color" + juce::String(i)));
            expected.add("brightness");
        }
        if (className(name) == "GreyStepped")
        {
            expected.add("threshold");
            expected.addArray(colourKeys("monoColor"));
            expected.add("numberShades");
        }
        EXPECT_EQ(keysOf(set), expected);
        EXPECT_EQ(set.getValue("outlineColor.red", {}), "30");
        EXPECT_EQ(set.getValue("outlineColor.alpha", {}), "153");

        // The same settings back in another object of the class.
        auto loaded = makeStyle(name);
        loaded->loadParameters(set, &preset);
        SxPropertySet again;
        loaded->saveParameters(again, &preset);
        // Comparing the two saved sets covers the subclass settings as well, without naming each
        // field.
        EXPECT_EQ(again.getAllProperties(), set.getAllProperties());
        EXPECT_TRUE(loaded->needsRender());

        // A stored list without the detail, with keys no style reads.
        SxPropertySet stored;
        stored.setString("backGroundFileName", "paper-03.jpg");
        stored.setString("colorFileName", "color-05.jpg");
        stored.setString("colorStrength", "0.5");
        stored.setString("textureStrength", "0.25");
        stored.setString("colorSmoothing", "0.6");
        stored.setString("outlineColor.green", "300"); // low byte: 44
        // Loads into an object that already holds the settings from above. A missing key must put
        // the default in place and not leave the old value: the outline mode goes from 2 back to
        // 0.
        loaded->loadParameters(stored, &preset);
        // The detail is the one family setting checked here whose default is not zero. A list
        // saved without it loads as 0.125, while the missing width, mode and style load as 0.
        EXPECT_FLOAT_EQ(loaded->outlineDetail, 0.125f);
        EXPECT_FLOAT_EQ(loaded->colorSmoothing, 0.6f);
        EXPECT_EQ(loaded->outlineWidth, 0.0f);
        // 300 is 0x12C, whose low byte 0x2C is 44. Green occupies bits 16 to 23, and the channels
        // without keys are 0, alpha included, so nothing but the shifted 44 remains.
        EXPECT_EQ(loaded->outlineColor, (uint32_t) 44 << 16);
        EXPECT_EQ(loaded->outlineMode, 0);
        EXPECT_EQ(loaded->outlineStyle, 0);
        if (auto* palette = dynamic_cast<VevUror*>(loaded.get()))
        {
            EXPECT_EQ(palette->brightness, 0.0f);
            EXPECT_EQ(palette->color1, 0u);
        }
        if (auto* grey = dynamic_cast<GreyStepped*>(loaded.get()))
        {
            EXPECT_EQ(alpha(grey->monoColor), 0) << "no shade keys: a shade that screens nothing";
        }
    }
}

// Runs single key presses from chosen sizes. A press that changes the size is handled, takes one
// snapshot and reaches both tools and the slider. A press that changes nothing is reported as
// unhandled and takes no snapshot.
TEST(CartoonStyles, BracketKeysStepTheFamilyBrushSize)
{
    FamilyBrush restore;
    ToolSwitch tools;
    Owner owner;
    Cartoon style;
    style.ownerCallback = &owner;
    // The panel creates the tools and the size slider that the handled cases look at, so it has to
    // exist before the first key press.
    std::unique_ptr<juce::Component> panel(style.buildToolPanel());

    struct Case
    {
        float size;
        juce::KeyPress key;
        bool handled;
        float after;
    };
    // A step is 16 and the result is held between 5 and 160. From 50 the keys lead to 34 and 66.
    // From 150 the sum 166 is cut to 160, and from 20 the difference 4 is raised to 5. At a limit
    // the size cannot change, so the key is not handled.
    const Case cases[] = {
        { 150.0f, juce::KeyPress(']'), true, 160.0f }, { 160.0f, juce::KeyPress(']'), false, 160.0f },
        { 20.0f, juce::KeyPress('['), true, 5.0f },    { 5.0f, juce::KeyPress('['), false, 5.0f },
        { 50.0f, juce::KeyPress('['), true, 34.0f },   { 50.0f, juce::KeyPress(']'), true, 66.0f },
        { 50.0f, juce::KeyPress('a'), false, 50.0f },
    };
    for (const auto& c : cases)
    {
        // Writes the shared state alone and leaves the tools and the slider at their old size, so
        // their match afterwards must come from the key handler.
        Vectorize::brushState().brushSize = c.size;
        const int snapshots = owner.snapshots;
        EXPECT_EQ(style.handleKeyPress(c.key), c.handled) << c.size;
        EXPECT_EQ(Vectorize::brushState().brushSize, c.after) << c.size;
        EXPECT_EQ(owner.snapshots, snapshots + (c.handled ? 1 : 0));
        if (c.handled)
        {
            EXPECT_EQ(style.brushOnTool->brushSize, c.after);
            EXPECT_EQ(style.brushOffTool->brushSize, c.after);
            EXPECT_EQ(style.brushSizeSlider->slider->getValue(), (double) c.after);
        }
    }
    style.releaseControls();
}

// Builds the control page of each class and checks which rows it has, their order from top to
// bottom, their texts and what they are bound to.
TEST(CartoonStyles, AdjustPageRows)
{
    struct Row
    {
        const char* name;
        const char* label;
    };
    const Row base[] = { { "colorSmoothingSlider", "Color Smoothing" },
                         { "saturationSlider", "Color Vibrancy" },
                         { "outlineStyleSegmentControl", "Outline Style" },
                         { "outlineModeSegmentControl", "Outline Color Mode" },
                         { "outlineColorSlider", "Outline Color Strength" },
                         { "outlineWidthSlider", "Outline Width" },
                         { "outlineDetailSlider", "Outline Detail" } };
    for (const char* name : styleClasses)
    {
        SCOPED_TRACE(name);
        auto style = makeStyle(name);
        style->buildControls();
        ASSERT_EQ(style->mainTabs.size(), 1);
        auto* page = dynamic_cast<SxMainTabComponent*>(style->mainTabs[0]);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->getName(), "Adjust");
        ASSERT_NE(page->getTabButton(), nullptr);
        EXPECT_EQ(page->getTabButton()->getWidth(), 24);

        const bool grey = className(name) == "GreyStepped", palette = className(name) == "VevUror";
        juce::StringArray rows;
        // GreyStepped has no saturation row. The other two lists below add the rows that belong to
        // a single class, under the shared ones.
        for (const auto& row : base)
            if (!grey || juce::String(row.name) != "saturationSlider")
                rows.add(row.name);
        if (palette)
            rows.addArray({ "randomButton", "colorPickersComponent", "brightnessSlider" });
        if (grey)
            rows.add("monoColorPicker");
        // The rows need their final positions before their heights on the page are compared.
        page->layoutControls();
        // Starts below zero so that a first row at the very top still passes the strict
        // comparison.
        int lastY = -1;
        for (const auto& row : rows)
        {
            auto* component = findByName(*page, row);
            ASSERT_NE(component, nullptr) << row;
            // Converts the row's corner to page coordinates, since a position relative to its own
            // parent could not be compared between rows with different parents.
            const int y = page->getLocalPoint(component, juce::Point<int>()).y;
            EXPECT_GT(y, lastY) << row << " lies below the row before it";
            lastY = y;
        }
        // Comparing two booleans checks both directions: the row is missing for GreyStepped and
        // present for the others.
        EXPECT_EQ(findByName(*page, "saturationSlider") == nullptr, grey);
        for (const auto& row : base)
            if (auto* component = findByName(*page, row.name))
            {
                bool labelled = false;
                // The lambda calls itself to search nested children for the label. It needs a
                // std::function with a written type, because an auto variable cannot be used in
                // its own initialiser.
                std::function<void(juce::Component&)> look = [&](juce::Component& c)
                {
                    if (auto* label = dynamic_cast<juce::Label*>(&c))
                        labelled = labelled || label->getText() == row.label;
                    for (auto* child : c.getChildren())
                        look(*child);
                };
                look(*component);
                EXPECT_TRUE(labelled) << row.name;
            }

        auto* outlineStyle = style->outlineStyleSegmentControl;
        ASSERT_NE(outlineStyle, nullptr);
        EXPECT_EQ(segmentText(*outlineStyle, 0), "Smooth");
        EXPECT_EQ(segmentText(*outlineStyle, 1), "Cartoon");
        EXPECT_EQ(outlineStyle->getSegmentController()->getSegmentButton(0)->getTooltip(),
                  "Smoother outline for a more 'cartoonish' look.");
        EXPECT_EQ(outlineStyle->getSegmentController()->getSegmentButton(1)->getTooltip(),
                  "Detailed outline that resembles a technical pen.");
        EXPECT_EQ(outlineStyle->getSegmentController()->sharedTooltip, "Color Style of outline.");
        auto* modes = style->outlineModeSegmentControl->getSegmentController();
        // GreyStepped offers no third mode, which would take the outline from the image's colours,
        // so segment 2 may only be asked for in the other classes.
        ASSERT_EQ(modes->getNumSegments(), grey ? 2 : 3);
        EXPECT_EQ(modes->getSegmentButton(0)->getTooltip(), "Uses the color chosen below as the Outline Color.");
        EXPECT_EQ(modes->getSegmentButton(1)->getTooltip(),
                  "Uses a transparent version of the chosen color as the Outline Color.");
        if (!grey)
        {
            EXPECT_EQ(modes->getSegmentButton(2)->getTooltip(),
                      "Uses the original colors in the image as the Outline Color.");
        }
        auto* colour = dynamic_cast<SxColorChipSelectionSlider*>(findByName(*page, "outlineColorSlider"));
        ASSERT_NE(colour, nullptr);
        // The cast picks the callback base of the style, so the comparison is between pointers of
        // the same type even if that base sits at another address within the object.
        EXPECT_EQ(colour->controlCallback, static_cast<SxControlChangedCallback*>(style.get()));

        // Bindings: the rows show what they are bound to.
        style->outlineWidth = 0.37f;
        style->outlineMode = 1;
        // The fields were written directly, which no control notices. syncControls brings the new
        // values into the rows.
        style->syncControls();
        // The field is a float, and 0.37f widened to double is about 0.370000005, so an exact
        // comparison with 0.37 would fail.
        EXPECT_NEAR(dynamic_cast<SxSlider*>(findByName(*page, "outlineWidthSlider"))->slider->getValue(), 0.37, 1e-6);
        EXPECT_EQ(style->outlineModeSegmentControl->getCurrentValue(), 1);

        if (palette)
        {
            auto* button = dynamic_cast<SxThreeImageButton*>(findByName(*page, "randomButton"));
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->text, "Randomize Colors");
            EXPECT_EQ(button->getTooltip(), "Randomizes the five Color Palette colors. Color Palette works best when "
                                            "the colors go from dark to light.");
            EXPECT_EQ(button->getHeight(), 27);
            EXPECT_EQ(button->getX(), 5);
            auto* pickers = dynamic_cast<SxLabelFiveColorPickers*>(findByName(*page, "colorPickersComponent"));
            ASSERT_NE(pickers, nullptr);
            EXPECT_EQ(pickers->pickers[2]->getTooltip(), "Change color 3.");
            // The row keeps the address of the style's own field. Indices start at 0, so entry 4
            // belongs to color5, just as picker 2 above carries the tooltip for color 3.
            EXPECT_EQ(pickers->boundColours[4], &dynamic_cast<VevUror&>(*style).color5);
            auto* enhance = dynamic_cast<SxSlider*>(findByName(*page, "brightnessSlider"));
            ASSERT_NE(enhance, nullptr);
            EXPECT_EQ(enhance->slider->getTooltip(), "Adjust the vibrancy of the image in the darker areas.");
        }
        if (grey)
        {
            auto* picker = dynamic_cast<SxLabelColorPicker*>(findByName(*page, "monoColorPicker"));
            ASSERT_NE(picker, nullptr);
            EXPECT_EQ(picker->label->getText(), "Toon Shade");
            EXPECT_EQ(picker->picker->getTooltip(), "Change the mood or add depth to your image by adding a color tone.");
            EXPECT_EQ(picker->boundColour, &dynamic_cast<GreyStepped&>(*style).monoColor);
        }
        EXPECT_TRUE(saveSnapshot(*page, 520, juce::String(name) + "-adjust.png"));
        // Releasing the controls must also clear the style's pointers to them, so that no later
        // call reaches a deleted row.
        style->releaseControls();
        EXPECT_EQ(style->saturationSlider, nullptr);
        EXPECT_EQ(style->outlineModeSegmentControl, nullptr);
    }
}

// Follows the panel through its life: layout and starting values, slider changes, then release and
// rebuilding in a different style of the family, which has to pick up the same brush state.
TEST(CartoonStyles, BrushToolPanel)
{
    FamilyBrush restore;
    ToolSwitch tools;
    RegionRenders app;
    Vectorize style;
    std::unique_ptr<juce::Component> panel(style.buildToolPanel());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getWidth(), 700);
    EXPECT_EQ(panel->getHeight(), 28);

    struct Piece
    {
        const char* name;
        juce::Rectangle<int> bounds;
        const char* tooltip;
    };
    // Bounds are x, y, width and height within the panel. The three buttons overlap by 2 pixels:
    // the first covers 0 to 50 and the second starts at 48. A null tooltip marks a plain label,
    // whose tooltip is not checked.
    const Piece pieces[] = {
        { "brushOnTool", { 0, 0, 50, 27 }, "Remove the effect on specific parts of the image." },
        { "brushOffTool", { 48, 0, 50, 27 }, "Add back the effect that was removed." },
        { "brushRestoreButton", { 96, 0, 50, 27 }, "Resets the image to before. Removes all brushing." },
        { "brushSize", { 154, 3, 190, 23 }, nullptr },
        { "testStrengthSlider", { 219, 5, 200, 21 }, "Changes the diameter of the brush curser." },
        { "brushOpacityLabel", { 444, 3, 190, 23 }, nullptr },
        { "brushOpacitySlider", { 494, 5, 200, 21 }, "Changes the strength of the brush." },
    };
    juce::StringArray order;
    for (auto* child : panel->getChildren())
        order.add(child->getName());
    for (const auto& piece : pieces)
    {
        auto* component = findByName(*panel, piece.name);
        ASSERT_NE(component, nullptr) << piece.name;
        EXPECT_EQ(component->getParentComponent(), panel.get()) << piece.name;
        EXPECT_EQ(component->getBounds(), piece.bounds) << piece.name;
        if (piece.tooltip == nullptr)
            continue;
        auto* slider = dynamic_cast<SxSlider*>(component);
        // On a slider row the tooltip belongs to the inner slider, while a button carries its own.
        auto* tip = slider != nullptr ? dynamic_cast<juce::SettableTooltipClient*>(slider->slider)
                                      : dynamic_cast<juce::SettableTooltipClient*>(component);
        EXPECT_EQ(tip->getTooltip(), piece.tooltip) << piece.name;
    }
    // The order of children is also their drawing order in JUCE, so it decides which button lies
    // on top where two overlap.
    EXPECT_LT(order.indexOf("brushOnTool"), order.indexOf("brushOffTool"));
    EXPECT_LT(order.indexOf("brushOffTool"), order.indexOf("brushRestoreButton"));
    EXPECT_EQ(dynamic_cast<juce::Label*>(findByName(*panel, "brushSize"))->getText(), "Brush Size:");
    EXPECT_EQ(dynamic_cast<juce::Label*>(findByName(*panel, "brushOpacityLabel"))->getText(), "Opacity:");

    SxBrushTool* on = style.brushOnTool;
    SxBrushTool* off = style.brushOffTool;
    ASSERT_TRUE(on != nullptr && off != nullptr);
    EXPECT_EQ(on->mode, 0);
    EXPECT_EQ(off->mode, 1);
    for (auto* tool : { on, off })
    {
        EXPECT_EQ(tool->callback, static_cast<SxBrushToolCallback*>(&style));
        EXPECT_EQ(tool->brushSize, 50.0f);
        EXPECT_EQ(tool->strength, 1.0f);
        // Both tools are linked to the same two sliders, size first and opacity second.
        EXPECT_EQ(tool->linkedControls[0], style.brushSizeSlider.getComponent());
        EXPECT_EQ(tool->linkedControls[1], style.brushOpacitySlider.getComponent());
    }
    auto* size = style.brushSizeSlider->slider;
    auto* opacity = style.brushOpacitySlider->slider;
    EXPECT_EQ(size->getMinimum(), 5.0);
    EXPECT_EQ(size->getMaximum(), 160.0);
    EXPECT_EQ(size->getInterval(), 1.0);
    EXPECT_EQ(size->getValue(), 50.0);
    // The slider counts in percent while the tools hold a fraction: 100 corresponds to strength
    // 1.0 and 40 to 0.4.
    EXPECT_EQ(opacity->getMinimum(), 25.0);
    EXPECT_EQ(opacity->getMaximum(), 100.0);
    EXPECT_EQ(opacity->getInterval(), 0.01);
    EXPECT_EQ(opacity->getValue(), 100.0);
    EXPECT_TRUE(style.updateComponents.contains(style.brushSizeSlider.getComponent()));

    // The brush-on tool comes back on, and its sliders with it.
    EXPECT_EQ(tools.active, on);
    EXPECT_TRUE(size->isEnabled());
    EXPECT_TRUE(opacity->isEnabled());

    // The sliders steer both tools and nothing else.
    size->setValue(80.0, juce::sendNotificationSync);
    opacity->setValue(40.0, juce::sendNotificationSync);
    EXPECT_EQ(Vectorize::brushState().brushSize, 80.0f);
    EXPECT_FLOAT_EQ(Vectorize::brushState().brushStrength, 0.4f);
    for (auto* tool : { on, off })
    {
        EXPECT_EQ(tool->brushSize, 80.0f);
        EXPECT_FLOAT_EQ(tool->strength, 0.4f);
    }
    // Changing the brush must not ask for any region to be rendered, because it affects later
    // strokes and not the present image.
    EXPECT_TRUE(app.regions.empty());

    // The tool that was on when the panel went is on again in the next one,
    // in any style of the family.
    tools.setActiveTool(off);
    // Releasing records which tool was active in the shared state and then leaves no tool active.
    // The switch to the brush-off tool has to come first, or the brush-on tool would be
    // remembered.
    style.releaseControls();
    EXPECT_EQ(style.brushOnTool, nullptr);
    EXPECT_EQ(tools.active, nullptr);
    EXPECT_FALSE(Vectorize::brushState().brushOnWasActive);
    EXPECT_TRUE(Vectorize::brushState().brushOffWasActive);
    panel.reset();
    // A different class on purpose: the size, the opacity and the active tool can reach it through
    // the shared state alone.
    GreyStepped other;
    std::unique_ptr<juce::Component> next(other.buildToolPanel());
    ASSERT_NE(other.brushOffTool, nullptr);
    EXPECT_EQ(tools.active, other.brushOffTool.getComponent());
    EXPECT_EQ(other.brushOffTool->brushSize, 80.0f);
    EXPECT_EQ(other.brushSizeSlider->slider->getValue(), 80.0);
    EXPECT_EQ(other.brushOpacitySlider->slider->getValue(), 40.0);
    other.releaseControls();
}

// Checks the fixed palette of a style without an owner, then the five colours picked from a
// photograph. The test repeats the extraction itself, so that the picks can be compared with its
// result.
TEST(CartoonStyles, PaletteOfAFreshStyleAndFromTheWorkingImage)
{
    VevUror fresh;
    const auto defaults = VevUror::defaultPalette();
    // Blue, magenta, green, orange, purple, all opaque.
    const uint32_t expected[5] = { 0xFF0000FFu, 0xF800FFFFu, 0x00FF00FFu, 0x007FFFFFu, 0x7F007FFFu };
    // Read with the packing used above, 0x007FFFFF has blue 0, green 127, red 255 and alpha 255,
    // which is orange.
    const uint32_t shown[5] = { fresh.color1, fresh.color2, fresh.color3, fresh.color4, fresh.color5 };
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(shown[i], expected[i]) << i;
        EXPECT_EQ(defaults[(size_t) i], expected[i]) << i;
    }

    SxRef<SxImageRgbaBytes> photo(loadTestPhoto("coffee.png"));
    Owner owner;
    owner.working = photo.get();
    VevUror style;
    style.ownerCallback = &owner;

    // The extraction the style works from: the working image at 200 x 200
    // (nearest), twice more saturated, with the count of the first draw.
    SxImageRgbaBytes small(200, 200);
    // Both regions are given by their first and last pixel, hence width - 1 in the photograph and
    // 199 in the 200-pixel copy.
    const float from[4] = { 0.0f, 0.0f, (float) (photo->width - 1), (float) (photo->height - 1) };
    const float to[4] = { 0.0f, 0.0f, 199.0f, 199.0f };
    small.copyScaledRegion(*photo, from, to, 0);
    adjustSaturation(small, small, 1.0f);
    adjustSaturation(small, small, 1.0f);
    // Taken after the style exists and just before paletteFromImage, whose first draw then equals
    // the one used for the count.
    SharedGeneratorCopy random;
    ASSERT_TRUE(random.found);
    // Truncation gives whole numbers from 5 to 19: a draw of 0.5 gives 12.5 and so 12.
    const int count = (int) (15.0f * random.nextFloat() + 5.0f);
    EXPECT_TRUE(count >= 5 && count <= 19);
    std::vector<uint32_t> extracted;
    extractPalette(extracted, small, count, false, 3);
    // With fewer than five entries the style would fill up with default colours, and the
    // membership check below would no longer hold.
    ASSERT_GE(extracted.size(), 5u);

    style.paletteFromImage();
    const uint32_t picked[5] = { style.color1, style.color2, style.color3, style.color4, style.color5 };
    for (int i = 0; i < 5; ++i)
    {
        // Which entries are picked depends on further draws, so the test checks what must hold for
        // any pick: each colour comes from the extraction, they run from dark to light, and none
        // appears twice.
        EXPECT_NE(std::find(extracted.begin(), extracted.end(), picked[i]), extracted.end()) << i;
        if (i > 0)
        {
            EXPECT_LE(VevUror::luminance(picked[i - 1]), VevUror::luminance(picked[i])) << i;
        }
        for (int j = 0; j < i; ++j)
            EXPECT_NE(picked[i], picked[j]) << "picked without replacement";
    }

    // A new photograph brings a palette drawn from it.
    VevUror opened;
    opened.ownerCallback = &owner;
    // Handing over a new photograph is enough to replace the default palette. No call to
    // paletteFromImage is needed, and the first colour is no longer the default blue.
    opened.releaseRenderCaches(photo.get(), false);
    EXPECT_NE(opened.color1, 0xFF0000FFu);
    EXPECT_LE(VevUror::luminance(opened.color1), VevUror::luminance(opened.color5));
    opened.releaseRenderCaches(nullptr, false);
}

// An image of two flat greys yields two colours, which leaves three of the five places to the
// defaults.
TEST(CartoonStyles, AShortPaletteIsFilledWithTheDefaultColours)
{
    // Two colours only: the extraction has two entries to pick.
    SxImageRgbaBytes twoColours(120, 80);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 120; ++x)
            twoColours.setPixel(x < 60 ? 0x101010FFu : 0xE0E0E0FFu, x, y);
    Owner owner;
    owner.working = &twoColours;
    VevUror style;
    style.ownerCallback = &owner;
    style.paletteFromImage();
    const uint32_t picked[5] = { style.color1, style.color2, style.color3, style.color4, style.color5 };
    const auto defaults = VevUror::defaultPalette();
    int fromDefaults = 0;
    for (int i = 0; i < 5; ++i)
    {
        // The palette is sorted by luminance after filling, so a colour's place does not tell its
        // source. The test counts matches instead. It skips the first two defaults, because the
        // extracted colours take those two places. The comparison adds 1 when it is true.
        fromDefaults += std::find(defaults.begin() + 2, defaults.end(), picked[i]) != defaults.end();
        EXPECT_NE(picked[i], 0u) << i;
        if (i > 0)
        {
            EXPECT_LE(VevUror::luminance(picked[i - 1]), VevUror::luminance(picked[i])) << i;
        }
    }
    EXPECT_EQ(fromDefaults, 3) << "green, orange and purple fill the three places left";
}

// Checks the built-in preset tables: file names and counts, the keys stored in each preset, and
// that no two presets or thumbnails of a class are alike.
TEST(CartoonStyles, FactoryPresetsOfTheFourStyles)
{
    // Has to run before getTables, which reads the tables registered here.
    registerFactoryPresetTables();
    struct Case
    {
        const char* className;
        const char* first;
        int files;
    };
    // The count covers thumbnails and presets together, so 40 files are 20 pairs. GreyStepped has
    // one pair more, which comes first and has a name without a number.
    const Case cases[] = { { "Vectorize", "Redarez 01", 40 },
                           { "Cartoon", "Cartoon 01", 40 },
                           { "VevUror", "Vevuror 01", 40 },
                           { "GreyStepped", "__revuridu", 42 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.className);
        const auto tables = FactoryPresets::getTables(c.className);
        ASSERT_EQ(tables.count, c.files);
        EXPECT_STREQ(tables.fileNames[0], (juce::String(c.first) + ".jpg").toRawUTF8());
        EXPECT_STREQ(tables.fileNames[1], (juce::String(c.first) + ".pre").toRawUTF8());
        // Keeps the space, so "Redarez 01" becomes "Redarez " and the last file is "Redarez
        // 20.pre". The first GreyStepped name has no space to cut at, so its last file is written
        // out below.
        const juce::String prefix = juce::String(c.first).upToLastOccurrenceOf(" ", true, false);
        const juce::String last = c.files == 42 ? "Revuridu 20.pre" : prefix + "20.pre";
        EXPECT_STREQ(tables.fileNames[c.files - 1], last.toRawUTF8());

        std::set<juce::String> looks, thumbnails;
        int sourceColours = 0;
        // Each thumbnail is followed by its preset, so the odd entries are the presets and i - 1
        // is the matching image.
        for (int i = 1; i < tables.count; i += 2)
        {
            const juce::String text = juce::String::fromUTF8((const char*) tables.fileData[i], tables.fileSizes[i]);
            auto xml = juce::parseXML(text);
            ASSERT_NE(xml, nullptr) << tables.fileNames[i];
            auto* dict = xml->getChildByName("dict");
            ASSERT_NE(dict, nullptr);
            SxPropertySet set;
            set.fromXml(*xml);
            // Every value is stored as text. An element of another type, such as a number, would
            // fail here.
            for (auto* element : dict->getChildIterator())
                EXPECT_TRUE(element->hasTagName("key") || element->hasTagName("string")) << tables.fileNames[i];

            // The presets of these two classes have no outlineDetail, so they load with its
            // default of 0.125. They also carry four keys that the styles do not read.
            const bool flat = juce::String(c.className) == "Vectorize" || juce::String(c.className) == "Cartoon";
            EXPECT_EQ(set.containsKey("outlineDetail"), !flat);
            for (const char* unread : { "backGroundFileName", "colorFileName", "colorStrength", "textureStrength" })
                EXPECT_EQ(set.containsKey(unread), flat) << unread;
            if (juce::String(c.className) == "VevUror")
            {
                EXPECT_EQ(set.getValue("saturation", {}), "0.65");
                // Without this key the brightness of such a preset loads as 0.
                EXPECT_FALSE(set.containsKey("brightness"));
                EXPECT_TRUE(set.containsKey("color5.alpha"));
            }
            if (juce::String(c.className) == "GreyStepped")
            {
                EXPECT_TRUE(set.containsKey("monoColor.red") && set.containsKey("numberShades"));
            }
            // Counts the presets that take the outline from the image's colours, a mode that
            // random settings never reach. A missing key counts as mode 0.
            sourceColours += set.getIntValue("outlineMode", 0) == 2;
            looks.insert(text);
            // Image data can contain zero bytes, which would end a plain string early, so it is
            // compared as hex text. The first 4000 bytes are enough to tell the thumbnails apart,
            // and jmin keeps a shorter file from being read past its end.
            thumbnails.insert(juce::String::toHexString(tables.fileData[i - 1], juce::jmin(4000, tables.fileSizes[i - 1])));
        }
        // A set drops duplicates, so its size equals the number of pairs only when all entries
        // differ.
        EXPECT_EQ((int) looks.size(), c.files / 2) << "every preset differs";
        EXPECT_EQ((int) thumbnails.size(), c.files / 2);
        if (juce::String(c.className) == "GreyStepped")
        {
            EXPECT_GE(sourceColours, 2) << "some outlined in the photograph's colours";
        }
    }
}
