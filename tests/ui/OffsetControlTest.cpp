/*
 * Exercises a round control that edits an angle and a distance through pointers into the caller's
 * own floats. The Fixture wires it to two such floats, a recorder for its reports and a parent for
 * the pop-up bubble, and the tests feed it made-up mouse events. A press or drag changes the
 * floats at once, while the owner is told on release, when the bubble goes too. Angles are in
 * radians with y pointing down, so pi / 2 lies below the centre; distance is a fraction of the rim
 * radius.
 */
#include "ui/controls/OffsetControlPopupDisplayComponent.h"
#include "ui/controls/SxOffsetControl.h"

#include "PopupTestServices.h"
#include "UiTestHelpers.h"
#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using uitest::mouseEvent;

namespace
{
constexpr float kPi = 3.14159265358979f;

struct Fixture
{
    juce::Component parent;
    SxOffsetControl* control;
    float angle = 0.0f;
    float distance = 0.5f;
    popuptest::Reports owner;

    explicit Fixture(bool angleOnly)
    {
        parent.setSize(200, 200);
        control = new SxOffsetControl("offset");
        parent.addAndMakeVisible(control);
        control->setBounds(10, 10, 54, 54);
        control->angleOnly = angleOnly;
        control->setAnglePointer(&angle);
        control->setDistancePointer(&distance);
        control->controlCallback = &owner;
        control->popupEnabled = true;
        control->popupParent = &parent;
    }
    // The parent deletes the control here, in the destructor body, while the floats and the owner
    // it points to still exist.
    ~Fixture() { parent.deleteAllChildren(); }

    void click(juce::Point<int> p)
    {
        control->mouseDown(mouseEvent(control, p, 0, p));
        control->mouseUp(mouseEvent(control, p, 10, p, false));
    }
};
}

TEST(SxOffsetControl, DegreeTexts)
{
    struct Case
    {
        float angle;
        const char* text;
    };
    // Zero is straight up and degrees grow clockwise, so 0 radians reads 90. Directions left of
    // straight up read one higher than a plain wrap: -3 pi / 4 is -45 degrees and gives 316, and
    // -0.02 past the top gives 0. Just under a full turn, 359.9 rounds to 360 and stays so.
    const Case cases[] = { { -kPi / 2, "0" },        { 0.0f, "90" },          { kPi / 2, "180" },
                           { kPi, "270" },           { -3.1f, "273" },        { -kPi / 2 - 0.02f, "0" },
                           { -kPi / 2 + 0.02f, "1" }, { -kPi * 3 / 4, "316" }, { kPi * 3 / 2 - 0.001f, "360" } };
    for (const auto& c : cases)
        EXPECT_EQ(SxOffsetControl::degreeText(c.angle), c.text) << c.angle;
}

TEST(SxOffsetControl, GeometryAndKnobPlacement)
{
    Fixture f(false);
    EXPECT_EQ(f.control->getName(), "");
    EXPECT_EQ(f.control->knobImage.getWidth(), 38);
    EXPECT_FLOAT_EQ(f.control->getKnobSize(), 19.0f);
    // Half the control less half the knob: 27 - 9.5 = 17.5, which keeps the whole knob inside when
    // it sits on the rim.
    EXPECT_FLOAT_EQ(f.control->getRimRadius(), 17.5f);

    f.control->setAngleAndDistance(0.0f, 1.0f);
    // knobX and knobY are the top left corner of the knob, hence the 9.5 taken off the centre: 27
    // + 17.5 - 9.5 = 35.
    EXPECT_FLOAT_EQ(f.control->knobX, 27.0f + 17.5f - 9.5f);
    EXPECT_FLOAT_EQ(f.control->knobY, 27.0f - 9.5f);
    f.control->setAngleAndDistance(kPi / 2, 0.5f);
    EXPECT_NEAR(f.control->knobX, 17.5f, 1e-4f);
    // Half the distance is 8.75 downwards, so y is 26.25 and x stays at the middle, 17.5.
    EXPECT_NEAR(f.control->knobY, 27.0f + 8.75f - 9.5f, 1e-4f);
    EXPECT_NEAR(f.control->getAngle(), kPi / 2, 1e-5f);

    // Resizing leaves the knob where it is until the next model update.
    f.control->setSize(80, 80);
    EXPECT_NEAR(f.control->knobY, 26.25f, 1e-4f);
    f.angle = 0.0f;
    f.distance = 1.0f;
    f.control->updateFromModel();
    // The new size of 80 gives a centre of 40 and a rim of 40 - 9.5 = 30.5, so the corner lands at
    // 61.
    EXPECT_FLOAT_EQ(f.control->knobX, 40.0f + 30.5f - 9.5f);
}

TEST(SxOffsetControl, OffsetModeClicks)
{
    Fixture f(false);
    f.click({ 27, 27 });
    EXPECT_FLOAT_EQ(f.distance, 0.0f);
    f.click({ 0, 0 }); // the corner: clamped to the rim
    // The corner is about 38 pixels from the centre, far beyond the rim of 17.5, so the distance
    // stops at 1 while the direction, up and left, is kept.
    EXPECT_FLOAT_EQ(f.distance, 1.0f);
    EXPECT_NEAR(f.angle, -kPi * 3 / 4, 1e-5f);
    f.click({ 27, 36 }); // 9 below the centre
    EXPECT_NEAR(f.distance, 9.0f / 17.5f, 1e-5f);
    EXPECT_NEAR(f.angle, kPi / 2, 1e-5f);
    // One report for each of the three clicks, sent even where the press was clamped.
    EXPECT_EQ(f.owner.reports.size(), 3);
    EXPECT_EQ(f.owner.reports[0], f.control);
    EXPECT_EQ(f.control->popup, nullptr);
}

TEST(SxOffsetControl, AngleOnlyKeepsTheKnobOnTheRimAndShowsDegrees)
{
    Fixture f(true);
    // Three pixels right of the centre would be a distance of about 0.17 in offset mode; here only
    // the direction counts and the distance becomes 1.
    const juce::Point<int> nearCentre(30, 27);
    f.control->mouseDown(mouseEvent(f.control, nearCentre, 0, nearCentre));
    ASSERT_NE(f.control->popup, nullptr);
    EXPECT_EQ(f.control->popup->getParentComponent(), &f.parent);
    // The press creates the bubble, but its text is first filled in by a drag.
    EXPECT_EQ(f.control->popup->getText(), "");
    EXPECT_FLOAT_EQ(f.distance, 1.0f);
    EXPECT_NEAR(f.angle, 0.0f, 1e-6f);
    EXPECT_TRUE(f.owner.reports.isEmpty());

    const juce::Point<int> up(27, 2);
    f.control->mouseDrag(mouseEvent(f.control, up, 5, nearCentre));
    EXPECT_NEAR(f.angle, -kPi / 2, 1e-5f);
    EXPECT_EQ(f.control->popup->getText(), "0");
    EXPECT_GT(f.control->popup->getWidth(), 0);
    EXPECT_TRUE(f.owner.reports.isEmpty()); // told on release only

    const juce::Point<int> left(20, 27);
    f.control->mouseDrag(mouseEvent(f.control, left, 8, nearCentre));
    EXPECT_EQ(f.control->popup->getText(), "270");
    f.control->mouseUp(mouseEvent(f.control, left, 10, nearCentre, false));
    EXPECT_EQ(f.owner.reports.size(), 1);
    EXPECT_EQ(f.control->popup, nullptr);
    // Only the control is left, so the bubble has been taken out of the parent and not just
    // hidden.
    EXPECT_EQ(f.parent.getNumChildComponents(), 1);
    const auto centre = f.control->getKnobCentre();
    EXPECT_NEAR(centre.getDistanceFrom({ 27.0f, 27.0f }), 17.5f, 1e-4f);

    // A press right on the centre keeps the last direction.
    f.click({ 27, 27 });
    // The centre has no direction, so the angle from the last drag stays. The absolute value is
    // compared because pi and -pi both point left.
    EXPECT_NEAR(std::abs(f.angle), kPi, 1e-5f);
    EXPECT_FLOAT_EQ(f.distance, 1.0f);
}

TEST(SxOffsetControl, OffsetModeBubbleStaysEmpty)
{
    Fixture f(false);
    f.control->mouseDown(mouseEvent(f.control, { 30, 30 }, 0, { 30, 30 }));
    f.control->mouseDrag(mouseEvent(f.control, { 40, 30 }, 5, { 30, 30 }));
    ASSERT_NE(f.control->popup, nullptr);
    EXPECT_EQ(f.control->popup->getText(), "");
    // The bubble is created in this mode too, but without text it has no width and so shows
    // nothing.
    EXPECT_EQ(f.control->popup->getWidth(), 0);
    f.control->mouseUp(mouseEvent(f.control, { 40, 30 }, 9, { 30, 30 }, false));
    EXPECT_EQ(f.control->popup, nullptr);
}

TEST(SxOffsetControl, PaintsRimAndKnob)
{
    Fixture f(true);
    f.angle = 0.0f;
    f.control->updateFromModel();
    juce::Image image(juce::Image::ARGB, 54, 54, true);
    {
        juce::Graphics g(image);
        g.fillAll(juce::Colour(52, 52, 52));
        f.control->paintEntireComponent(g, true);
    }
    juce::PNGImageFormat png;
    juce::FileOutputStream out(testsupport::makeScratchFolder("offsetcontrol").getChildFile("knob.png"));
    png.writeImageToStream(image, out);
    // The rim (radius 17.5 around the centre) at the left, grey 0.7.
    const int rim = juce::jmax(image.getPixelAt(9, 27).getRed(), image.getPixelAt(10, 27).getRed());
    EXPECT_NEAR(rim, 178, 25);
    // The stored distance of 0.5 would put the knob's left edge at 26.25, over this pixel. On the
    // rim it starts at 35 and the centre keeps the background.
    EXPECT_EQ(image.getPixelAt(27, 27), juce::Colour(52, 52, 52));
    // The knob sits at the right end of the rim.
    const auto dot = image.getPixelAt(44, 27);
    EXPECT_GT(dot.getGreen(), 150);
    EXPECT_GT(image.getPixelAt(40, 27).getRed(), 180);
}
