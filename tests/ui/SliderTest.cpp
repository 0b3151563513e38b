/*
 * Checks slider controls from their value text up to whole labelled rows. A control is given a
 * pointer to a float and shows that value only after updateFromModel; a user's drag goes the other
 * way, into the float on release and then to the listeners through the message loop. Checks that
 * nothing was reported therefore run the pending messages first. Layout tests put controls into a
 * Host, while the drag test sends mouse events through a window and is skipped without a display.
 */
#include "ui/controls/SxLabelSlider.h"
#include "ui/controls/SxLabelThreeSliders.h"
#include "ui/controls/SxLabelTwoSliders.h"
#include "ui/controls/SxNegativeToOneLabelSlider.h"
#include "ui/controls/SxRGBSlider.h"
#include "ui/controls/SxSlider.h"
#include "ui/controls/SxSliderBase.h"
#include "ui/SxLabel.h"

#include "UiTestHelpers.h"
#include "common/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
// Records each announcement with the bound value seen at that moment.
struct RecordingListener : juce::Slider::Listener
{
    // Points at the float the slider writes. While it is null, each report is recorded as -1,
    // which no 0 to 1 slider can hold.
    const float* bound = nullptr;
    std::vector<float> seen;
    void sliderValueChanged(juce::Slider*) override { seen.push_back(bound != nullptr ? *bound : -1.0f); }
};

// A parent of known width for layout checks. It deletes what add receives, so controls are made
// with new and must not be deleted by the test.
struct Host
{
    juce::Component parent;
    Host(int width = 300) { parent.setSize(width, 200); }
    ~Host() { parent.deleteAllChildren(); }
    template <typename T>
    T* add(T* child)
    {
        parent.addAndMakeVisible(child);
        return child;
    }
};

juce::Component* childNamed(juce::Component& c, const juce::String& name)
{
    for (auto* child : c.getChildren())
        if (child->getName() == name)
            return child;
    return nullptr;
}
}

TEST(SxSliderBase, TextOfValuesAndTypedText)
{
    SxSliderBase slider("s");
    struct Case
    {
        double min, max, value;
        const char* text;
    };
    // Ranges that end at 1 show percent, the others the plain number: 2.4 on 0..3 gives 2. Halves
    // go to the even neighbour: 0.125 is 12.5 percent and shows 12, 0.135 is 13.5 and shows 14.
    const Case shown[] = {
        { 0, 1, 0.5, "50" },   { 0, 1, 0.07, "7" },     { 0, 1, 0.125, "12" }, { 0, 1, 0.135, "14" },
        { 0, 255, 127.6, "128" }, { -1, 1, -0.35, "-35" }, { 0, 3, 2.4, "2" },   { 0, 255, 2.5, "2" },
    };
    for (const auto& c : shown)
    {
        slider.setRange(c.min, c.max, 0.0);
        EXPECT_EQ(slider.getTextFromValue(c.value), c.text) << c.value << " on " << c.min << ".." << c.max;
    }

    struct Typed
    {
        double min, max;
        const char* suffix;
        const char* text;
        double value;
    };
    // Reading reverses this: suffix, blanks and leading plus signs are dropped, then percent
    // ranges divide by 100. So "+ +12.5" on 0..1 gives 0.125, while "7 px" on 0..10 stays 7. Text
    // without a number gives 0.
    const Typed typed[] = {
        { 0, 255, "", "128", 128.0 },  { -1, 1, "", "-35", -0.35 }, { 0, 1, "%", " + 50%", 0.5 },
        { 0, 1, "%", "abc", 0.0 },     { 0, 1, "", "+ +12.5", 0.125 }, { 0, 10, " px", "7 px", 7.0 },
    };
    for (const auto& t : typed)
    {
        slider.setRange(t.min, t.max, 0.0);
        slider.setTextValueSuffix(t.suffix);
        EXPECT_NEAR(slider.getValueFromText(t.text), t.value, 1e-9) << t.text;
    }
    slider.setRange(0, 1, 0.01);
    slider.setTextValueSuffix("%");
    EXPECT_EQ(slider.getTextFromValue(0.5), "50%");
}

TEST(SxSlider, FreshSliderAndRefreshWithoutReporting)
{
    float p = 0.25f;
    RecordingListener listener;
    SxSlider control("amount", nullptr);
    control.addSliderListener(&listener);
    EXPECT_DOUBLE_EQ(control.slider->getValue(), 0.5);
    EXPECT_EQ(control.slider->getTextFromValue(control.slider->getValue()), "50");
    EXPECT_DOUBLE_EQ(control.slider->getInterval(), 0.01);
    EXPECT_FALSE(control.slider->isScrollWheelEnabled());
    EXPECT_EQ(control.slider->getTextBoxPosition(), juce::Slider::NoTextBox);

    control.setValuePointer(&p);
    // Binding alone does not move the slider; it keeps its starting 0.5 until the refresh.
    EXPECT_DOUBLE_EQ(control.slider->getValue(), 0.5);
    control.updateFromModel();
    // A report posted by the refresh would arrive here, so the empty list below means that none
    // was sent.
    testsupport::runPendingMessages();
    EXPECT_DOUBLE_EQ(control.slider->getValue(), 0.25);
    EXPECT_EQ(p, 0.25f);
    EXPECT_TRUE(listener.seen.empty());

    // A value set from code with a notification writes first, then reports.
    listener.bound = &p;
    control.slider->setValue(0.6, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ(p, 0.6f);
    ASSERT_EQ(listener.seen.size(), 1u);
    EXPECT_FLOAT_EQ(listener.seen[0], 0.6f);

    // The wheel is off.
    juce::MouseWheelDetails wheel {};
    wheel.deltaY = 1.0f;
    control.slider->mouseWheelMove(uitest::mouseEvent(control.slider, { 5, 5 }, 0, { 5, 5 }, false), wheel);
    EXPECT_DOUBLE_EQ(control.slider->getValue(), 0.6);
}

TEST(SxSlider, WritesAndReportsOnlyOnRelease)
{
    if (! testsupport::hasDisplay())
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    uitest::TestMainServices services;
    uitest::TestWindow window(305, 40);
    float p = 0.25f;
    RecordingListener listener;
    listener.bound = &p;
    auto* control = new SxSlider("amount", nullptr);
    window.addAndMakeVisible(control);
    control->setBounds(0, 0, 305, 20);
    control->setValuePointer(&p);
    control->updateFromModel();
    control->addSliderListener(&listener);
    ASSERT_EQ(control->slider->getWidth(), 300);

    // Track from x 9 to 291.
    auto xOf = [](double v) { return 9 + juce::roundToInt(v * 282.0); };
    uitest::PeerMouse mouse(window);
    mouse.move({ xOf(0.25), 10 });
    mouse.press({ xOf(0.25), 10 });
    mouse.drag({ xOf(0.5), 10 });
    mouse.drag({ xOf(0.8), 10 });
    EXPECT_NEAR(control->slider->getValue(), 0.8, 0.011);
    // The value bubble opens in the main component.
    EXPECT_GT(services.main.getNumChildComponents(), 1);
    // Returning to the start before letting go leaves no net change, so nothing is written or
    // reported although the thumb passed 0.5 and 0.8.
    mouse.drag({ xOf(0.25), 10 });
    mouse.release({ xOf(0.25), 10 });
    testsupport::runPendingMessages();
    EXPECT_EQ(p, 0.25f);
    EXPECT_TRUE(listener.seen.empty());

    mouse.press({ xOf(0.25), 10 });
    mouse.drag({ xOf(0.6), 10 });
    mouse.drag({ xOf(0.8), 10 });
    // The float keeps its old value during the drag; code that reads it sees the new one only
    // after the release.
    EXPECT_EQ(p, 0.25f);
    mouse.release({ xOf(0.8), 10 });
    EXPECT_NEAR(p, 0.8f, 0.011f);
    EXPECT_TRUE(listener.seen.empty()); // listeners hear of it from the message loop
    testsupport::runPendingMessages();
    ASSERT_EQ(listener.seen.size(), 1u);
    EXPECT_EQ(listener.seen[0], p);
}

TEST(LabelledSliders, LabelSliderPlacement)
{
    Host host;
    // The last argument picks the layout: 0 puts the label above the slider, 1 on its line.
    auto* above = host.add(new SxLabelSlider("size", nullptr, "Brush Size", 0));
    EXPECT_EQ(above->getBounds(), juce::Rectangle<int>(0, 0, 300, 44));
    EXPECT_EQ(above->slider->getBounds(), juce::Rectangle<int>(5, 10, 295, 34));
    EXPECT_EQ(above->label->getBounds(), juce::Rectangle<int>(0, 0, 190, 23));
    EXPECT_EQ(above->label->getName(), "SxLabelSliderLabel");
    EXPECT_EQ(above->label->findColour(juce::Label::textColourId), juce::Colour(250, 250, 250));

    auto* inlined = host.add(new SxLabelSlider("size", nullptr, "Size", 1));
    EXPECT_EQ(inlined->getHeight(), 34);
    EXPECT_EQ(inlined->label->getPosition(), juce::Point<int>(0, 5));
    // The text width depends on the font, so it is measured here. The slider starts where the text
    // ends and takes the rest of the 300.
    const int textWidth = inlined->label->getTextWidth();
    EXPECT_EQ(inlined->slider->getBounds(), juce::Rectangle<int>(textWidth, 2, 300 - textWidth, 34));

    above->setLabelInline(1);
    EXPECT_EQ(above->slider->getX(), above->label->getTextWidth());
    // Switching later moves the slider but keeps the height of 44, unlike a control built inline
    // with 34.
    EXPECT_EQ(above->getHeight(), 44);
}

TEST(LabelledSliders, NegativeToOneSlider)
{
    Host host;
    auto* single = host.add(new SxNegativeToOneLabelSlider("tint", nullptr, "Tint", {}));
    auto* both = host.add(new SxNegativeToOneLabelSlider("tint", nullptr, "Cool", "Warm"));
    EXPECT_EQ(single->getBounds(), juce::Rectangle<int>(0, 0, 295, 44));
    EXPECT_EQ(childNamed(*single, "SxNegativeToOneLabelSliderLabel2"), nullptr);
    auto* right = childNamed(*both, "SxNegativeToOneLabelSliderLabel2");
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(right->getX(), 295 - 53);

    auto* s = single->slider;
    EXPECT_EQ(s->getComponentID(), "sliderControlComponent");
    EXPECT_EQ(s->getTextFromValue(s->getValue()), "0");
    EXPECT_EQ(s->getTextFromValue(s->getMinimum()), "-100");
    EXPECT_EQ(s->getTextFromValue(s->getMaximum()), "100");

    // The tick sits behind the slider, 2 x 18 at y 26 near the middle.
    juce::Component* tick = nullptr;
    // The tick has no name, so it is found as the unnamed child that is not the slider.
    for (auto* child : single->getChildren())
        if (child->getName().isEmpty() && child != s)
            tick = child;
    ASSERT_NE(tick, nullptr);
    EXPECT_EQ(tick->getBounds(), juce::Rectangle<int>(149, 26, 2, 18));
    // A lower child index is painted earlier, which puts the tick behind the slider.
    EXPECT_LT(single->getIndexOfChildComponent(tick), single->getIndexOfChildComponent(s));
}

TEST(LabelledSliders, TwoAndThreeSliderRows)
{
    Host host;
    float first = 0.1f, second = 0.2f, third = 0.3f;
    auto* three = host.add(new SxLabelThreeSliders("rgb", nullptr, "A", "B", "C"));
    EXPECT_EQ(three->slider->getX(), 5);
    EXPECT_EQ(three->secondSlider->getX(), 105);
    EXPECT_EQ(three->thirdSlider->getX(), 200);
    EXPECT_EQ(three->label->getX(), 0);
    EXPECT_EQ(three->secondaryLabel->getX(), 100);
    EXPECT_EQ(three->thirdLabel->getX(), 195);
    three->setValuePointer(&first);
    three->setSecondValuePointer(&second);
    three->setThirdValuePointer(&third);
    three->updateFromModel();
    // As a double 0.3f is about 0.300000012, further from 0.3 than the 1e-9 margin; the check
    // holds because the slider snaps to its step.
    EXPECT_NEAR(three->thirdSlider->getValue(), 0.3, 1e-9);
    three->setSliderEnabled(false);
    EXPECT_FALSE(three->slider->isEnabled());
    EXPECT_FALSE(three->secondSlider->isEnabled());
    EXPECT_FALSE(three->thirdSlider->isEnabled());

    float a = 0.5f, b = 0.5f;
    auto* two = host.add(new SxLabelTwoSliders("pair", nullptr, "Left", "Right"));
    EXPECT_EQ(two->slider->getBounds(), juce::Rectangle<int>(5, 10, 145, 34));
    EXPECT_EQ(two->secondSlider->getBounds(), juce::Rectangle<int>(150, 10, 150, 34));
    EXPECT_EQ(two->secondaryLabel->getX(), 145);
    two->setValuePointer(&a);
    two->setSecondValuePointer(&b);
    two->secondSlider->setValue(0.3, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ(b, 0.3f);
    // Each slider writes through its own pointer, so moving the second leaves the first float
    // untouched.
    EXPECT_EQ(a, 0.5f);
}

TEST(LabelledSliders, RgbSlider)
{
    uitest::TestMainServices services;
    Host host;
    auto* rgb = host.add(new SxRGBSlider("filter", nullptr, "unused", false));
    rgb->setBounds(0, 0, 300, 44);
    // From left to right the order is slider, thirdSlider, secondSlider: green is the third member
    // but stands in the middle, and blue, the second, stands last.
    EXPECT_EQ(rgb->slider->getX(), 5);
    EXPECT_EQ(rgb->thirdSlider->getX(), 105);
    EXPECT_EQ(rgb->secondSlider->getX(), 200);
    EXPECT_EQ(rgb->thirdSlider->getName(), "filterGreen");
    EXPECT_EQ(rgb->secondSlider->getName(), "filterBlue");
    EXPECT_EQ(rgb->thirdSlider->getTooltip(), "Green Filter Strength.");
    auto* green = childNamed(*rgb, "SxRGBSliderGreenLabel");
    ASSERT_NE(green, nullptr);
    EXPECT_NEAR(green->getBounds().getCentreX(), rgb->thirdSlider->getBounds().getCentreX(), 1);
    rgb->setSliderEnabled(false);
    EXPECT_FALSE(rgb->slider->isEnabled());
    // Unlike the three-slider row above, this call leaves secondSlider enabled.
    EXPECT_TRUE(rgb->secondSlider->isEnabled());

    auto* compact = host.add(new SxRGBSlider("filter", nullptr, "unused", true));
    compact->setBounds(0, 50, 300, 34);
    // In the compact form the sliders start 105 pixels apart, at 15, 120 and 225, and the blue
    // label starts 15 left of its slider.
    EXPECT_EQ(compact->slider->getBounds(), juce::Rectangle<int>(15, 0, 75, 34));
    EXPECT_EQ(compact->thirdSlider->getX(), 120);
    EXPECT_EQ(compact->secondSlider->getX(), 225);
    EXPECT_EQ(childNamed(*compact, "SxRGBSliderBlueLabel")->getBounds(), juce::Rectangle<int>(210, 5, 20, 23));
}
