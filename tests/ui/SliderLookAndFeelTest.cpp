/*
 * Paints sliders into images and checks single pixels for colour and opacity. TrackProbe holds a
 * 300 x 20 slider, and its trackAt paints afresh at each call, so a test sets the value first and
 * samples afterwards. The sample points follow from the thumb radius, 9 pixels in the shared look
 * and 10 in the hue look, which the last test attaches to a plain JUCE slider.
 */
#include "ui/controls/SxHueSelectSliderLookAndFeel.h"
#include "ui/controls/SxSliderBase.h"
#include "ui/controls/SxSliderLookAndFeel.h"

#include "UiTestHelpers.h"

#include <juce_gui_extra/juce_gui_extra.h>

#include <gtest/gtest.h>

namespace
{
struct TrackProbe
{
    SxSliderBase slider { "probe" };
    TrackProbe()
    {
        slider.setRange(0.0, 1.0, 0.01);
        // Without a text box the whole width is left to the track, as the sample positions
        // require.
        slider.setTextBoxStyle(juce::Slider::NoTextBox, false, 0, 0);
        slider.setSize(300, 20);
    }
    // The colour on the track's row at x (the track sits 2 pixels above the middle).
    juce::Colour trackAt(int x)
    {
        return uitest::snapshot(slider).getPixelAt(x, 8);
    }
};
}

TEST(SliderLookAndFeel, OneSharedInstance)
{
    SxSliderBase a("a"), b("b");
    a.setSize(300, 20);
    EXPECT_EQ(&a.getLookAndFeel(), getSharedSliderLookAndFeel());
    EXPECT_EQ(&b.getLookAndFeel(), getSharedSliderLookAndFeel());
    EXPECT_EQ(getSharedSliderLookAndFeel()->findColour(0), juce::Colour(32, 32, 32));
    EXPECT_EQ(getSharedSliderLookAndFeel()->findColour(juce::ColourSelector::labelTextColourId), juce::Colours::white);
    EXPECT_EQ(getSharedSliderLookAndFeel()->getSliderThumbRadius(a), 9);
}

TEST(SliderLookAndFeel, TrackColoursLeftAndRightOfTheThumb)
{
    TrackProbe probe;
    // The track runs from x 9 to 291, so 0.5 puts the thumb's centre at 9 + 141 = 150: x 100 is on
    // the filled side, x 200 on the light one.
    probe.slider.setValue(0.5, juce::dontSendNotification);
    EXPECT_EQ(probe.trackAt(100).getARGB(), juce::Colour(79, 195, 212).getARGB());
    EXPECT_EQ(probe.trackAt(200).getARGB(), juce::Colour(168, 173, 176).getARGB());
    EXPECT_EQ(uitest::snapshot(probe.slider).getPixelAt(100, 3).getAlpha(), 0);
    // The thumb sits over the track at the value.
    EXPECT_GT(uitest::snapshot(probe.slider).getPixelAt(150, 3).getAlpha(), 200);

    // At the maximum the filled colour runs up to the thumb.
    probe.slider.setValue(1.0, juce::dontSendNotification);
    EXPECT_EQ(probe.trackAt(270).getARGB(), juce::Colour(79, 195, 212).getARGB());
    // At the minimum the light colour starts right of the thumb.
    probe.slider.setValue(0.0, juce::dontSendNotification);
    EXPECT_EQ(probe.trackAt(30).getARGB(), juce::Colour(168, 173, 176).getARGB());

    // Disabled: the dark pair and a half-transparent thumb.
    probe.slider.setValue(0.5, juce::dontSendNotification);
    probe.slider.setSliderEnabled(false);
    EXPECT_EQ(probe.trackAt(100).getARGB(), juce::Colour(28, 112, 131).getARGB());
    EXPECT_EQ(probe.trackAt(200).getARGB(), juce::Colour(115, 120, 122).getARGB());
    const auto thumb = uitest::snapshot(probe.slider).getPixelAt(150, 3);
    // Half of 255 is about 128; the limits leave some room around it.
    EXPECT_GT(thumb.getAlpha(), 90);
    EXPECT_LT(thumb.getAlpha(), 140);
}

TEST(SliderLookAndFeel, BarStyleDrawsOnlyTheBar)
{
    TrackProbe probe;
    probe.slider.setSliderStyle(juce::Slider::LinearBar);
    probe.slider.setValue(0.5, juce::dontSendNotification);
    const auto image = uitest::snapshot(probe.slider);
    EXPECT_GT(image.getPixelAt(20, 3).getAlpha(), 200);
    EXPECT_EQ(image.getPixelAt(250, 3).getAlpha(), 0);
    // The bar ends at 150. An ordinary track would show on row 8 here.
    EXPECT_EQ(image.getPixelAt(250, 8).getAlpha(), 0);
}

TEST(SliderLookAndFeel, HueBar)
{
    const auto gradient = SxHueSelectSliderLookAndFeel::makeHueGradient(200, 40);
    ASSERT_EQ(gradient.getNumColours(), 51);
    EXPECT_EQ(gradient.getColour(0), juce::Colour(255, 0, 0));
    // The last stop lies just short of 1: exactly 1.0 would be 4e-7 away and fail the 1e-7 margin.
    EXPECT_NEAR(gradient.getColourPosition(50), 0.9999996, 1e-7);
    EXPECT_EQ(gradient.getColour(50).getRed(), 255);
    EXPECT_LT(gradient.getColour(50).getGreen(), 2);

    SxHueSelectSliderLookAndFeel hue;
    juce::Slider slider;
    slider.setLookAndFeel(&hue);
    slider.setSliderStyle(juce::Slider::LinearHorizontal);
    slider.setTextBoxStyle(juce::Slider::NoTextBox, false, 0, 0);
    slider.setRange(0.0, 1.0);
    slider.setSize(200, 40);
    EXPECT_EQ(hue.getSliderThumbRadius(slider), 10);
    slider.setValue(0.5, juce::dontSendNotification);
    const auto image = uitest::snapshot(slider);
    // Bar inside a 10-pixel margin; a white marker pointing down at the value.
    EXPECT_EQ(image.getPixelAt(5, 20).getAlpha(), 0);
    EXPECT_TRUE(image.getPixelAt(40, 20).isOpaque());
    // The margins leave 180 pixels, so 0.5 lies at 10 + 90 = 100. High brightness with low
    // saturation tells white from the hues of the bar.
    const auto marker = image.getPixelAt(100, 2);
    EXPECT_GT(marker.getBrightness(), 0.6f);
    EXPECT_LT(marker.getSaturation(), 0.1f);
    // The slider does not own its look and feel, so the link is cut before the locals are
    // destroyed.
    slider.setLookAndFeel(nullptr);
}
