// The near-infrared styles: random channel mixes and colour pairs, the two
// random buttons, saved keys and grain names, the control page, the screen
// mix and the renders.

#include "WoodblockTestSupport.h"

#include "core/ResourceArchive.h"
#include "core/SxPropertySet.h"
#include "effects/infrared/Infrared.h"
#include "effects/infrared/NIR.h"
#include "layers/EffectStyleFactory.h"
#include "ui/PackedColour.h"
#include "ui/SxTabSegmentButton.h"
#include "ui/controls/SxLabelImageListSlider.h"
#include "ui/controls/SxSliderBase.h"
#include "ui/controls/SxThreeImageButton.h"
#include "ui/lists/GenericImageList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <thread>

using namespace woodblocktest;

namespace
{
// Each pair of the colour table as R, G, B, typed from the style's table.
const int kPairs[11][6] = {
    { 255, 5, 5, 5, 155, 5 },       { 250, 125, 0, 5, 5, 255 },     { 250, 250, 5, 160, 0, 160 },
    { 255, 5, 5, 0, 255, 215 },     { 255, 125, 5, 0, 220, 255 },   { 250, 250, 0, 170, 150, 255 },
    { 0, 255, 5, 255, 155, 230 },   { 0, 0, 255, 255, 255, 125 },   { 255, 5, 5, 5, 155, 5 },
    { 240, 165, 20, 155, 155, 155 }, { 225, 210, 115, 155, 155, 155 },
};

// The dominant weight of a mix: the negative one when there is one (the two
// others then share more than 1), otherwise the largest.
int dominantOf(const float (&w)[3])
{
    // Ties keep the lower index because the comparison below is strict. { 0.2, 0.1, 0.7 } gives 2.
    int largest = 0;
    for (int k = 0; k < 3; ++k)
    {
        // The sign is tested before size, so { -0.9, 1.75, 0.15 } gives 0 although 1.75 is larger.
        // A negative weight in a later place still wins, since the scan runs on to the last
        // channel.
        if (w[k] < 0.0f)
            return k;
        if (w[k] > w[largest])
            largest = k;
    }
    return largest;
}

// Accepts a pair in either order, because the style may swap main and secondary after picking a
// row. Two colours taken from different rows are refused, even if each is in the table.
bool isPairColour(uint32_t main, uint32_t secondary)
{
    for (const auto& pair : kPairs)
    {
        // Table colours are packed as opaque, so a matching RGB with an alpha other than 255 does
        // not count.
        const uint32_t a = packedFromChannels(pair[0], pair[1], pair[2], 255);
        const uint32_t b = packedFromChannels(pair[3], pair[4], pair[5], 255);
        if ((main == a && secondary == b) || (main == b && secondary == a))
            return true;
    }
    return false;
}

// A fixed, repeatable look for the saving and render tests. It leaves infraredStyle,
// brightnessStrength and vignetteStrength as the style had them, so a test that needs those must
// set them itself.
void setUpLook(NIR& style)
{
    style.grainFileName = "Grain-03";
    style.grainStrength = 0.3f;
    style.preSaturateStrength = 0.45f;
    // Each mix is chosen to sum to 1, as the random mixes do: 0.1 + 0.8 + 0.1 here and 0.2 + 0.1 +
    // 0.7 for the second.
    style.redColorOutsideStrength = 0.1f;
    style.greenColorOutsideStrength = 0.8f;
    style.blueColorOutsideStrength = 0.1f;
    style.red2 = 0.2f;
    style.green2 = 0.1f;
    style.blue2 = 0.7f;
    style.contrastOutsideStrength = 0.3f;
    style.details = 0.6f;
    style.dreamy = 0.25f;
    // The two tone colours come from different rows of kPairs, so isPairColour would refuse this
    // look.
    style.toneColor = packedFromChannels(0, 220, 255, 255);
    style.toneColor2 = packedFromChannels(250, 125, 0, 255);
    style.toneColorStrength = 0.8f;
    style.tone2ColorStrength = 0.7f;
}
}

TEST(InfraredStyles, NamesAndFolders)
{
    struct Case
    {
        const char* className;
        const char* name;
    };
    for (const Case& c : { Case { "NIR", "Glowchrome" }, Case { "Infrared", "Extreme NIR" } })
    {
        std::unique_ptr<Layer> style(EffectStyleFactory::create(c.className));
        // An assertion rather than an expectation, because the lines below dereference the
        // pointer.
        ASSERT_NE(style, nullptr) << c.className;
        EXPECT_EQ(style->getClassName(), c.className);
        EXPECT_EQ(style->getStyleName(), c.name);
        // The preset folder follows the display name, not the class name, so renaming a style also
        // changes where its presets are looked up.
        EXPECT_EQ(Layer::getEffectPresetFolder(*style).getFileName(), c.name);
        std::unique_ptr<Layer> another(style->newInstance());
        EXPECT_EQ(another->getClassName(), c.className);
        EXPECT_TRUE(style->usesScrollingTabPages());
        EXPECT_EQ(style->getMainTabCount(), 0);
        // The cast serves both cases because Infrared derives from NIR.
        EXPECT_EQ(dynamic_cast<NIR*>(style.get())->infraredStyle, 1) << "fresh layers have positive mixes";
    }
}

TEST(InfraredStyles, RandomMixesAndColoursForBothShapes)
{
    struct Band
    {
        float lo, hi;
    };
    struct Case
    {
        int infraredStyle;
        Band first[2], second[2];
    };
    // Allowed ranges for the dominant weight, two per mix. Shape 1 has a single range, so it is
    // written twice. For shape 0 the first mix halves a negative weight, which turns -1.0 to -0.75
    // into -0.5 to -0.375, while the second mix keeps -1.0 to -0.875.
    const Case cases[] = {
        { 1, { { 0.75f, 1.0f }, { 0.75f, 1.0f } }, { { 0.75f, 1.0f }, { 0.75f, 1.0f } } },
        { 0, { { -0.5f, -0.375f }, { 0.75f, 1.0f } }, { { -1.0f, -0.875f }, { 0.875f, 1.0f } } },
    };
    for (const auto& c : cases)
    {
        NIR style;
        style.infraredStyle = c.infraredStyle;
        std::set<int> dominants, rows;
        int negative = 0;
        // Many rounds are needed because the checks after the loop expect each channel to have led
        // each mix at least once, and a negative weight to have turned up for shape 0.
        for (int round = 0; round < 400; ++round)
        {
            style.randomizeParameters();
            const float first[3] = { style.redColorOutsideStrength, style.greenColorOutsideStrength,
                                     style.blueColorOutsideStrength };
            const float second[3] = { style.red2, style.green2, style.blue2 };
            // Iterating over pointers to the arrays keeps their length of 3, which dominantOf and
            // the inner range loop rely on, and lets the address tell which mix is in hand.
            for (const auto* mix : { &first, &second })
            {
                const bool isFirst = mix == &first;
                EXPECT_NEAR((*mix)[0] + (*mix)[1] + (*mix)[2], 1.0f, 1e-5f);
                const int k = dominantOf(*mix);
                ASSERT_GE(k, 0) << "a dominant weight";
                // Codes 0 to 2 stand for the first mix and 3 to 5 for the second, so a full set
                // has six entries.
                dominants.insert(k + (isFirst ? 0 : 3));
                const float d = (*mix)[k];
                const Band* bands = isFirst ? c.first : c.second;
                EXPECT_TRUE((d >= bands[0].lo && d <= bands[0].hi) || (d >= bands[1].lo && d <= bands[1].hi))
                    << d << " for shape " << c.infraredStyle;
                negative += d < 0.0f ? 1 : 0;
                // Only the positive shape keeps weights within 0 to 1. With a negative dominant
                // such as -0.9 the other two share 1.9, so one of them can exceed 1.
                if (c.infraredStyle != 0)
                {
                    for (float w : *mix)
                        EXPECT_TRUE(w >= 0.0f && w <= 1.0f) << w;
                }
            }
            // The upper bounds are exclusive because the generator's floats stay below 1: r * 0.6
            // + 0.2 runs from 0.2 up to, but not including, 0.8.
            EXPECT_TRUE(style.preSaturateStrength >= 0.2f && style.preSaturateStrength < 0.8f);
            EXPECT_TRUE(style.details >= 0.2f && style.details < 0.8f);
            EXPECT_TRUE(isPairColour(style.toneColor, style.toneColor2));
            EXPECT_TRUE(style.toneColorStrength >= 0.5f && style.toneColorStrength < 0.85f);
            EXPECT_TRUE(style.tone2ColorStrength >= 0.5f && style.tone2ColorStrength < 0.85f);
            EXPECT_TRUE(style.grainStrength >= 0.0f && style.grainStrength < 0.35f);
            EXPECT_TRUE(style.dreamy >= 0.0f && style.dreamy < 0.75f);
            // Brightness is not randomized, so it must still have its starting value after any
            // number of rounds.
            EXPECT_EQ(style.brightnessStrength, 0.0f);
            // Stops at the first bad round, so one fault does not fill the log with hundreds of
            // repeats.
            if (HasFailure())
                return;
        }
        EXPECT_EQ(dominants.size(), 6u) << "every channel leads both mixes";
        // Both directions are checked: shape 0 must produce some negative weights and shape 1 must
        // produce none.
        EXPECT_EQ(negative > 0, c.infraredStyle == 0);
    }
}

TEST(InfraredStyles, RandomSettingsAreDrawnInOrder)
{
    const juce::StringArray grains = resourceEntryNames(NIR::grainGroup, false);
    ASSERT_FALSE(grains.isEmpty());
    for (int shape : { 1, 0 })
    {
        NIR style;
        style.infraredStyle = shape;
        // The copy has to be made before randomizeParameters runs, since that call moves the
        // shared generator on. Replaying the same draws from the copy then predicts the value of
        // each field.
        styletest::SharedGeneratorCopy random;
        ASSERT_TRUE(random.found);
        style.randomizeParameters();
        // Each call uses up one draw, so the order of the statements below is itself the thing
        // under test. One round takes 19 draws: five settings, four for each mix, blowout and
        // details, then the row, the swap and two strengths. Moving, adding or dropping a call
        // shifts the values that follow it.
        const auto r = [&random] { return random.nextFloat(); };
        EXPECT_EQ(style.grainFileName, grains[(int) (r() * (float) grains.size())]);
        EXPECT_FLOAT_EQ(style.contrastOutsideStrength, r() * 0.35f);
        EXPECT_FLOAT_EQ(style.grainStrength, r() * 0.35f);
        EXPECT_FLOAT_EQ(style.vignetteStrength, r() * 0.35f);
        EXPECT_FLOAT_EQ(style.dreamy, r() * 0.75f);
        for (int mix = 0; mix < 2; ++mix)
        {
            // The factor just under 3 keeps the truncated index within 0 to 2; a draw of 0.5 gives
            // 1.499995 and so channel 1.
            const int k = (int) (r() * 2.99999f);
            // The sign is drawn for shape 1 as well, where it has no effect. Skipping it there
            // would put the later draws out of step.
            const double sign = r() <= 0.5f ? -1.0 : 1.0;
            double d, g;
            if (shape != 0)
            {
                d = r() * 0.25f + 0.75f;
                g = r();
            }
            else if (mix == 0)
            {
                // A draw of 0.2 with a negative sign gives -0.8, halved to -0.4. The other
                // channels then share 1.4; a further draw of 0.2 makes g 0.36, so they get 0.504
                // and 0.896, and the three still sum to 1.
                d = sign * ((double) r() * 0.25 + 0.75);
                d = d < 0.0 ? d * 0.5 : d;
                g = r() * 0.55f + 0.25f;
            }
            else
            {
                // The second mix has a narrower range and no halving: a draw of 0.8 gives 0.975 or
                // -0.975. Its split g is the plain draw, so one of the other channels may get
                // almost nothing.
                d = sign * ((double) r() * 0.125 + 0.875);
                g = r();
            }
            const float weights[3] = { mix == 0 ? style.redColorOutsideStrength : style.red2,
                                       mix == 0 ? style.greenColorOutsideStrength : style.green2,
                                       mix == 0 ? style.blueColorOutsideStrength : style.blue2 };
            // The two remaining channels in ascending order: 1 and 2 for k = 0, 0 and 2 for k = 1,
            // 0 and 1 for k = 2. The first takes the share g, so exchanging them would fail the
            // checks below.
            const int o1 = k == 0 ? 1 : 0, o2 = k == 2 ? 1 : 2;
            EXPECT_FLOAT_EQ(weights[k], (float) d);
            // A tolerance is used because this is worked out in double, while the style's fields
            // are floats.
            EXPECT_NEAR(weights[o1], (1.0 - d) * g, 1e-5);
            EXPECT_NEAR(weights[o2], (1.0 - d) * (1.0 - g), 1e-5);
        }
        EXPECT_FLOAT_EQ(style.preSaturateStrength, r() * 0.6f + 0.2f);
        EXPECT_FLOAT_EQ(style.details, r() * 0.6f + 0.2f);
        // Truncation gives rows 0 to 10; a draw of 0.5 gives 5.4999995 and so row 5.
        const int row = (int) ((double) r() * 10.999999);
        uint32_t main = packedFromChannels(kPairs[row][0], kPairs[row][1], kPairs[row][2], 255);
        uint32_t secondary = packedFromChannels(kPairs[row][3], kPairs[row][4], kPairs[row][5], 255);
        // The swap has a draw of its own, taken after the row, and a draw of exactly 0.5 leaves
        // the row's order alone.
        if (r() > 0.5f)
            std::swap(main, secondary);
        EXPECT_EQ(style.toneColor, main);
        EXPECT_EQ(style.toneColor2, secondary);
        // These are the last draws of the sequence, so they also show that the style took no extra
        // draw earlier on.
        EXPECT_FLOAT_EQ(style.toneColorStrength, r() * 0.35f + 0.5f);
        EXPECT_FLOAT_EQ(style.tone2ColorStrength, r() * 0.35f + 0.5f);
    }
}

TEST(InfraredStyles, TheTwoRandomButtonsChangeOnlyTheirOwnFields)
{
    NIR style;
    Owner owner;
    // The style holds a plain pointer to a local object. The style is declared first and so
    // destroyed last, which is why the pointer is cleared at the end of the test.
    style.ownerCallback = &owner;
    style.buildControls();
    auto* page = dynamic_cast<SxMainTabComponent*>(style.mainTabs[0]);
    ASSERT_NE(page, nullptr);
    // Both buttons have one name; the style tells them apart by identity.
    juce::Array<juce::Component*> buttons;
    // A std::function is needed because the lambda calls itself. A button is added before its own
    // children are searched, so the array follows the order of the component tree.
    std::function<void(juce::Component&)> collect = [&](juce::Component& parent)
    {
        for (auto* child : parent.getChildren())
        {
            if (child->getName() == "TwoToneRandomButton")
                buttons.add(child);
            collect(*child);
        }
    };
    collect(*page);
    ASSERT_EQ(buttons.size(), 2);
    // The filter button comes first on the page. Identity is compared because the shared name
    // cannot show which of the two was found.
    EXPECT_EQ(buttons[0], static_cast<juce::Component*>(style.randomizeFilterButton));
    EXPECT_EQ(buttons[1], static_cast<juce::Component*>(style.randomizeColorsButton));

    // Fields are grouped by who may change them: the mixes, blowout and details belong to the
    // filter button, the colours and their strengths to the colour button, and the rest to
    // neither.
    struct Snapshot
    {
        float mix[6], blowout, details, strengths[2], others[4];
        uint32_t colours[2];
        juce::String grain;
    };
    const auto take = [&style]
    {
        // The values are matched to the members by position, so this list must keep the
        // declaration order of Snapshot.
        return Snapshot { { style.redColorOutsideStrength, style.greenColorOutsideStrength,
                            style.blueColorOutsideStrength, style.red2, style.green2, style.blue2 },
                          style.preSaturateStrength, style.details,
                          { style.toneColorStrength, style.tone2ColorStrength },
                          { style.contrastOutsideStrength, style.dreamy, style.grainStrength, style.vignetteStrength },
                          { style.toneColor, style.toneColor2 }, style.grainFileName };
    };
    // Exact float comparison is right here, because a field the button does not own must not be
    // rewritten at all.
    const auto sameMix = [](const Snapshot& a, const Snapshot& b)
    { return std::equal(a.mix, a.mix + 6, b.mix) && a.blowout == b.blowout && a.details == b.details; };
    const auto sameColours = [](const Snapshot& a, const Snapshot& b)
    {
        return a.colours[0] == b.colours[0] && a.colours[1] == b.colours[1] && a.strengths[0] == b.strengths[0]
               && a.strengths[1] == b.strengths[1];
    };
    const auto sameOthers = [](const Snapshot& a, const Snapshot& b)
    { return std::equal(a.others, a.others + 4, b.others) && a.grain == b.grain; };

    const Snapshot start = take();
    // The handler is called directly with the button's pointer, which is what it uses to choose
    // between the two groups of fields.
    style.controlChanged(style.randomizeFilterButton);
    const Snapshot filtered = take();
    // A single changed value among the mixes, blowout and details is enough to pass; the ranges
    // are covered by the random mix test.
    EXPECT_FALSE(sameMix(start, filtered));
    EXPECT_TRUE(sameColours(start, filtered));
    EXPECT_TRUE(sameOthers(start, filtered));
    // Colours may repeat a pair, but not also both strengths.
    style.controlChanged(style.randomizeColorsButton);
    const Snapshot coloured = take();
    EXPECT_TRUE(sameMix(filtered, coloured));
    EXPECT_FALSE(sameColours(filtered, coloured));
    EXPECT_TRUE(sameOthers(filtered, coloured));
    // Each of the two presses must ask the owner for exactly one snapshot, and building the
    // controls must ask for none.
    EXPECT_EQ(owner.snapshots, 2);

    // Page rows, their labels and the texts as the style has them.
    const juce::StringArray rows { "TwoToneRandomButton",   "preSaturateSlider",        "detailsSlider",
                                   "TwoToneRandomButton",   "toneStrengthColorSlider",  "tone2StrengthColorSlider",
                                   "dreamySlider",          "contrastOutsideSlider",    "grainSlider" };
    // Joined into one string so that a failure prints the whole row order instead of a single
    // entry.
    EXPECT_EQ(rowNames(*page).joinIntoString(", "), rows.joinIntoString(", "));
    EXPECT_EQ(page->getName(), "Adjust");
    EXPECT_EQ(page->getTabButton()->getWidth(), 24);
    EXPECT_EQ(style.randomizeColorsButton->getTooltip(),
              "This automatically creates a duel color palette by choosing a Main and Secondary Color then "
              "randomizes the combination for a surreal and unnatural appearance.");
    EXPECT_EQ(innerSlider(styletest::findByName(*page, "tone2StrengthColorSlider"))->getTooltip(),
              "Second color in the duel color palette. Move slider right to increase the strength of this color.");
    EXPECT_TRUE(labelTexts(*styletest::findByName(*page, "preSaturateSlider")).contains("Blowout"));
    EXPECT_EQ(style.grainList->imageList->getToggleButton()->getTooltip(), "Choose a darkroom style grain.");

    // A grain choice takes the group's entry and releases the loaded grain.
    const juce::StringArray grains = resourceEntryNames(NIR::grainGroup, false);
    // The list is picked from by index, so thumbnails and grains must have the same names in the
    // same order; otherwise a click on one picture would choose another grain.
    ASSERT_EQ(grains, resourceEntryNames(NIR::grainThumbnailGroup, false));
    EXPECT_EQ(grains[0], "Grain-01");
    // The grain is loaded first so that its release by the choice below can be seen. If the old
    // image stayed, a later render could go on using it under the new name.
    style.loadGrainTexture();
    ASSERT_NE(style.grainImage.get(), nullptr);
    style.imageListItemChosen(style.grainList->imageList, 3);
    EXPECT_EQ(style.grainFileName, grains[3]);
    EXPECT_EQ(style.grainImage.get(), nullptr);

    page->layoutControls();
    EXPECT_TRUE(styletest::saveSnapshot(*page, 620, "NIR-adjust.png"));
    // After this the control pointers must be null, so code that runs without a page has to allow
    // for that.
    style.releaseControls();
    EXPECT_EQ(style.randomizeFilterButton, nullptr);
    EXPECT_EQ(style.grainList, nullptr);
    style.ownerCallback = nullptr;
}

TEST(InfraredStyles, KeysRoundTripAndGrainNames)
{
    // Saved from one class and loaded into the other, which shows that both use the same keys.
    Infrared saved;
    setUpLook(saved);
    saved.infraredStyle = 0;
    // A mix with a negative weight and one above 1, summing to 1. It would not survive if saving
    // or loading clamped weights to 0 to 1.
    saved.red2 = -0.9f;
    saved.green2 = 1.75f;
    saved.blue2 = 0.15f;
    saved.vignetteStrength = 0.125f;
    // An alpha other than 255 shows that the fourth channel is stored too, rather than assumed to
    // be opaque.
    saved.toneColor = packedFromChannels(1, 2, 3, 44);
    SxPropertySet set;
    saved.saveParameters(set, nullptr);
    const juce::StringArray expected { "grainFileName", "grainStrength", "preSaturateStrength",
                                       "redColorOutsideStrength", "greenColorOutsideStrength",
                                       "blueColorOutsideStrength", "red2", "green2", "blue2",
                                       "contrastOutsideStrength", "brightnessStrength", "details", "dreamy",
                                       "toneColorStrength", "tone2ColorStrength", "toneColorRed", "toneColorGreen",
                                       "toneColorBlue", "toneColorAlpha", "toneColor2Red", "toneColor2Green",
                                       "toneColor2Blue", "toneColor2Alpha", "infraredStyle", "vignetteStrength" };
    const juce::StringArray keys = set.getAllProperties().getAllKeys();
    // Without this check a short set would make the loop below start at a negative index.
    ASSERT_GE(keys.size(), expected.size());
    juce::StringArray tail;
    // Only the last 25 keys are compared, in order; whatever is stored ahead of them is left open.
    // A new key in the style has to be added to the expected list at its place.
    for (int i = keys.size() - expected.size(); i < keys.size(); ++i)
        tail.add(keys[i]);
    EXPECT_EQ(tail.joinIntoString(", "), expected.joinIntoString(", "));
    EXPECT_EQ(set.getValue("infraredStyle", {}), "0");
    EXPECT_EQ(set.getValue("toneColorAlpha", {}), "44");

    NIR loaded;
    loaded.loadParameters(set, nullptr);
    EXPECT_EQ(loaded.grainFileName, "Grain-03");
    // Exact equality is intended: the stored form of a float must be precise enough to give back
    // the same value.
    EXPECT_EQ(loaded.grainStrength, 0.3f);
    EXPECT_EQ(loaded.red2, -0.9f);
    EXPECT_EQ(loaded.green2, 1.75f);
    EXPECT_EQ(loaded.details, 0.6f);
    EXPECT_EQ(loaded.dreamy, 0.25f);
    EXPECT_EQ(loaded.toneColor, saved.toneColor);
    EXPECT_EQ(loaded.toneColor2, saved.toneColor2);
    EXPECT_EQ(loaded.infraredStyle, 0);
    EXPECT_EQ(loaded.vignetteStrength, 0.125f);

    struct Case
    {
        const char* stored; // null: no key
        const char* name;
        float strength;
    };
    // An image extension is dropped whatever its case. A name of "a-none" or a missing key falls
    // back to the first grain with strength 0, so such a preset still renders without grain.
    const Case cases[] = { { "Grain-05.jpg", "Grain-05", 0.3f }, { "Grain-05.JPG", "Grain-05", 0.3f },
                           { "Grain-06.Png", "Grain-06", 0.3f }, { "a-none", "Grain-01", 0.0f },
                           { "", "Grain-01", 0.0f },             { nullptr, "Grain-01", 0.0f } };
    for (const auto& c : cases)
    {
        SxPropertySet grainSet;
        // A strength above 0 is stored in each case, so a result of 0 can only come from the
        // loading code resetting it.
        grainSet.setFloat("grainStrength", 0.3f);
        if (c.stored != nullptr)
            grainSet.setString("grainFileName", c.stored);
        NIR style;
        style.loadParameters(grainSet, nullptr);
        EXPECT_EQ(style.grainFileName, c.name) << (c.stored != nullptr ? c.stored : "(none)");
        EXPECT_EQ(style.grainStrength, c.strength) << (c.stored != nullptr ? c.stored : "(none)");
    }
}

TEST(InfraredRender, ScreenMixFollowsItsFormula)
{
    // Destination, first and second of different sizes: the first bounds the
    // loop, a pixel outside the second reads as 0.
    SxImageRgbaBytes first(3, 2), second(2, 2), destination(3, 2);
    const uint32_t p[6] = { packedFromChannels(10, 128, 250, 255), packedFromChannels(0, 0, 0, 0),
                            packedFromChannels(255, 1, 77, 128),  packedFromChannels(200, 100, 50, 60),
                            packedFromChannels(33, 66, 99, 255),  packedFromChannels(240, 10, 5, 90) };
    const uint32_t q[4] = { packedFromChannels(100, 50, 200, 255), packedFromChannels(255, 255, 255, 255),
                            packedFromChannels(17, 180, 3, 200), packedFromChannels(90, 90, 90, 1) };
    const uint32_t d[6] = { packedFromChannels(5, 6, 7, 8),       packedFromChannels(50, 60, 70, 80),
                            packedFromChannels(255, 0, 128, 255), packedFromChannels(1, 2, 3, 4),
                            packedFromChannels(100, 110, 120, 130), packedFromChannels(9, 9, 9, 9) };
    for (int i = 0; i < 6; ++i)
    {
        // Index i runs row by row: in the 3 by 2 images i = 4 is x = 1, y = 1. The second image is
        // 2 wide and needs its own divisor below.
        first.setPixel(p[i], i % 3, i / 3);
        destination.setPixel(d[i], i % 3, i / 3);
    }
    for (int i = 0; i < 4; ++i)
        second.setPixel(q[i], i % 2, i / 2);
    NIR style;
    for (float amount : { 1.0f, 0.35f })
    {
        // A fresh copy for each amount, because the mix writes into its destination and the second
        // pass must start from the same pixels.
        SxImageRgbaBytes out(destination);
        style.screenMix(out, first, second, amount);
        for (int i = 0; i < 6; ++i)
        {
            const int x = i % 3, y = i / 3;
            // The second image ends at x = 2, so b is 0 there. Its alpha then makes f 0, and
            // pixels 2 and 5 must keep their old value.
            const uint32_t a = p[i], b = x < 2 ? q[y * 2 + x] : 0u, old = d[i];
            // Screening 10 with 100 gives 255 - 245 * 155 / 255 = 106.08, truncated to 106.
            const auto screen = [](int u, int v) { return (int) std::trunc(255.0 - (255.0 - u) * (255.0 - v) / 255.0); };
            const int m[4] = { alpha(b), screen(red(a), red(b)), screen(green(a), green(b)), screen(blue(a), blue(b)) };
            // Coverage comes from the second image's alpha alone; the first image's alpha has no
            // part in the expected result. Red of pixel 0 at amount 0.35 is 5 * 0.65 + 106 * 0.35
            // = 40.35, stored as 40.
            const double f = alpha(b) / 255.0 * amount;
            const int o[4] = { alpha(old), red(old), green(old), blue(old) };
            int v[4];
            // The blend is truncated a second time, after the screen value was. Rounding at either
            // step would be off by one for some bytes.
            for (int k = 0; k < 4; ++k)
                v[k] = std::clamp((int) std::trunc(o[k] * (1.0 - f) + m[k] * f), 0, 255);
            const uint32_t got = out.getPixel(x, y);
            const int g[4] = { alpha(got), red(got), green(got), blue(got) };
            for (int k = 0; k < 4; ++k)
                EXPECT_EQ(g[k], v[k]) << "pixel " << i << " byte " << k << " at " << amount;
        }
    }
    // One image as all three brightens it.
    SxImageRgbaBytes self(first);
    // The mix must also work in place, where source and destination are one buffer. Red 10
    // screened with itself is 255 - 245 * 245 / 255, which truncates to 19.
    style.screenMix(self, self, self, 1.0f);
    EXPECT_GE(red(self.getPixel(0, 0)), red(first.getPixel(0, 0)));
}

TEST(InfraredRender, RendersRepeatExactlyAndTurnGreyWithoutColours)
{
    SxRef<SxImageRgbaBytes> photo(styletest::loadTestPhoto("coffee.png"));
    ASSERT_TRUE(photo);
    // The scale follows the photo's width against 1024, so a photo 512 pixels wide is rendered at
    // 0.5.
    const float scale = (float) photo->width / 1024.0f;
    for (const char* className : { "NIR", "Infrared" })
    {
        std::unique_ptr<Layer> layer(EffectStyleFactory::create(className));
        auto* style = dynamic_cast<NIR*>(layer.get());
        setUpLook(*style);
        SxRef<SxImageRgbaBytes> first(styletest::renderAt(*style, *photo, scale, false));
        // Rendered with the same object on purpose: the grain kept from the first render, or any
        // other state left behind, must not alter the second.
        SxRef<SxImageRgbaBytes> second(styletest::renderAt(*style, *photo, scale, false));
        EXPECT_TRUE(styletest::sameBytes(*first, *second)) << className;
        styletest::keepForALook(*first, juce::String("infrared-") + className);

        // Without either colour both greys stay grey, grain and all.
        style->toneColorStrength = 0.0f;
        style->tone2ColorStrength = 0.0f;
        SxRef<SxImageRgbaBytes> grey(styletest::renderAt(*style, *photo, scale, false));
        for (int y = 0; y < grey->height; ++y)
            for (int x = 0; x < grey->width; ++x)
            {
                // Asserting on each pixel ends the test at the first coloured one, with its
                // position in the message.
                const uint32_t pixel = grey->getPixel(x, y);
                ASSERT_TRUE(red(pixel) == green(pixel) && green(pixel) == blue(pixel)) << className << " " << x
                                                                                         << ", " << y;
            }
    }
}

TEST(InfraredRender, FullSizeIsThePreviewRecipeAtItsScale)
{
    SxRef<SxImageRgbaBytes> photo(styletest::loadTestPhoto("chelsea.png"));
    ASSERT_TRUE(photo);
    for (const char* className : { "NIR", "Infrared" })
    {
        std::unique_ptr<Layer> layer(EffectStyleFactory::create(className));
        auto* style = dynamic_cast<NIR*>(layer.get());
        setUpLook(*style);
        // Only the grain is resampled differently for the full size.
        style->grainStrength = 0.0f;
        SxRef<SxImageRgbaBytes> preview(styletest::renderAt(*style, *photo, 1.0f, false));
        // The last argument switches from the preview path to the full-size one. At an equal scale
        // the two must agree byte for byte, so a step added to one path has to be added to the
        // other.
        SxRef<SxImageRgbaBytes> full(styletest::renderAt(*style, *photo, 1.0f, true));
        EXPECT_TRUE(styletest::sameBytes(*preview, *full)) << className;
    }
}

TEST(InfraredRender, ExtremeStyleSaturatesAndScreensHarder)
{
    SxRef<SxImageRgbaBytes> photo(styletest::loadTestPhoto("coffee.png"));
    ASSERT_TRUE(photo);
    // A grey photo: the saturation steps do nothing, so without blowout the
    // two styles agree; with it the extreme one is brighter.
    SxImageRgbaBytes grey(*photo);
    for (size_t i = 0; i < grey.byteCount(); i += 4)
    {
        // The plain average in whole numbers: 10, 20 and 31 give 61 / 3 = 20. The first byte of
        // each group of four is not a colour and is left alone.
        const int v = (grey.data[i + 1] + grey.data[i + 2] + grey.data[i + 3]) / 3;
        grey.data[i + 1] = grey.data[i + 2] = grey.data[i + 3] = (uint8_t) v;
    }
    const auto meanOf = [](const SxImageRgbaBytes& image)
    {
        double sum = 0.0;
        for (size_t i = 0; i < image.byteCount(); i += 4)
            sum += image.data[i + 1] + image.data[i + 2] + image.data[i + 3];
        // Three colour bytes are summed but the divisor counts four bytes a pixel, so an image of
        // solid grey 100 gives 75. Results are fit for comparing images, not for reading as a
        // brightness level.
        return sum / (double) image.byteCount();
    };
    NIR plain;
    Infrared extreme;
    // The cast gives both list entries the same pointer type, which the braced list needs.
    for (NIR* style : { &plain, static_cast<NIR*>(&extreme) })
    {
        setUpLook(*style);
        style->grainStrength = 0.0f;
        style->preSaturateStrength = 0.0f;
        style->contrastOutsideStrength = 0.0f;
    }
    SxRef<SxImageRgbaBytes> a(styletest::renderAt(plain, grey, 0.5f, false));
    SxRef<SxImageRgbaBytes> b(styletest::renderAt(extreme, grey, 0.5f, false));
    // This equality is the baseline: with blowout at 0 the styles match on grey, so a difference
    // in the next pair of renders is due to blowout.
    EXPECT_TRUE(styletest::sameBytes(*a, *b));

    plain.preSaturateStrength = extreme.preSaturateStrength = 0.6f;
    SxRef<SxImageRgbaBytes> c(styletest::renderAt(plain, grey, 0.5f, false));
    SxRef<SxImageRgbaBytes> e(styletest::renderAt(extreme, grey, 0.5f, false));
    // The margin of 1.0 is in the units of meanOf, about 1.3 levels per colour byte, so a stray
    // rounding difference is not enough to pass.
    EXPECT_GT(meanOf(*e), meanOf(*c) + 1.0);

    // On the coloured photo the extreme saturation differs from the
    // channel-weighted one even without blowout.
    plain.preSaturateStrength = extreme.preSaturateStrength = 0.0f;
    // The settings are now those of the grey baseline again; only the photo differs, so it is the
    // colour in it that separates the styles.
    SxRef<SxImageRgbaBytes> f(styletest::renderAt(plain, *photo, 0.5f, false));
    SxRef<SxImageRgbaBytes> g(styletest::renderAt(extreme, *photo, 0.5f, false));
    EXPECT_FALSE(styletest::sameBytes(*f, *g));
}

TEST(InfraredRender, UnreadableGrainIsClearedAndSkipped)
{
    SxRef<SxImageRgbaBytes> photo(styletest::loadTestPhoto("chelsea.png"));
    ASSERT_TRUE(photo);
    NIR style;
    setUpLook(style);
    // A name with no matching grain. The render has to finish without it and clear the name, as
    // the checks below show.
    style.grainFileName = "Grain-99";
    SxRef<SxImageRgbaBytes> out(styletest::renderAt(style, *photo, 0.5f, false));
    EXPECT_EQ(style.grainFileName, "");
    EXPECT_EQ(style.grainImage.get(), nullptr);
    // A name must be set again because the failed load cleared it. At strength 0 the grain is
    // still loaded, which the last check relies on.
    style.grainFileName = "Grain-02";
    style.grainStrength = 0.0f;
    SxRef<SxImageRgbaBytes> none(styletest::renderAt(style, *photo, 0.5f, false));
    EXPECT_TRUE(styletest::sameBytes(*out, *none)) << "no grain and grain at strength 0 look alike";
    EXPECT_NE(style.grainImage.get(), nullptr) << "the grain is kept between renders";
}

// A render on another thread reads the settings as last published: a slider's
// write reaches it only once the control change is reported.
TEST(InfraredRender, RendersOnOtherThreadsReadThePublishedSettings)
{
    SxRef<SxImageRgbaBytes> photo(styletest::loadTestPhoto("chelsea.png"));
    ASSERT_TRUE(photo);
    NIR style;
    setUpLook(style);
    style.grainStrength = 0.0f;
    style.dreamy = 0.0f;
    // The settings were written straight to the fields, so this call publishes them. A null
    // control is enough, as no particular slider has changed.
    style.controlChanged(nullptr);
    SxRef<SxImageRgbaBytes> published(styletest::renderAt(style, *photo, 1.0f, false));
    // Changed without a report, so the field and the published settings now disagree; going from 0
    // to 1 makes that visible in the pixels.
    style.dreamy = 1.0f;
    SxRef<SxImageRgbaBytes> elsewhere;
    // Joined at once, so the render is finished before its result is read and the locals captured
    // by reference outlive the thread.
    std::thread([&] { elsewhere.reset(styletest::renderAt(style, *photo, 1.0f, false)); }).join();
    ASSERT_TRUE(published && elsewhere);
    EXPECT_TRUE(styletest::sameBytes(*published, *elsewhere));
    // Still no report has been made. The same call on this thread must give a different picture,
    // which also proves that the dreamy setting affects this photo and that the match above was
    // not empty.
    SxRef<SxImageRgbaBytes> here(styletest::renderAt(style, *photo, 1.0f, false));
    EXPECT_FALSE(styletest::sameBytes(*published, *here)) << "the owning thread reads the field";
}
