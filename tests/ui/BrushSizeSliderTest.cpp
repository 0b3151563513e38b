/*
 * Checks the brush size controls in two ways: by painting the preview box and measuring its disc,
 * and by moving a slider and following its pop-up. Host supplies the main component in which both
 * the slider and its pop-up live. A value change opens the pop-up or updates the open one and
 * restarts a one-second timer; the timer closes it and clears the slider's three preview pointers.
 * The last test covers only the layout of the labelled variant.
 */
#include "ui/SxColorComponent.h"
#include "ui/SxLabel.h"
#include "ui/controls/SxBrushPreviewBox.h"
#include "ui/controls/SxBrushPreviewSource.h"
#include "ui/controls/SxBrushSizeLabelSlider.h"
#include "ui/controls/SxBrushSizeSlider.h"
#include "ui/controls/SxBrushTexturePreviewBox.h"
#include "ui/controls/SxSliderBase.h"
#include "ui/lists/SxHorizontalCallOutBox.h"

#include "PopupTestServices.h"
#include "UiTestHelpers.h"
#include "common/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
// The preview in its black 150 x 150 square.
juce::Image renderPreview(SxBrushPreviewBox& box)
{
    SxColorComponent square;
    square.setBounds(0, 0, 150, 150);
    square.setFillColour(255u);
    square.addAndMakeVisible(box);
    box.setBounds(0, 0, 150, 150);
    auto image = uitest::snapshot(square);
    // The caller owns the box, so it is taken out before the local square is destroyed.
    square.removeChildComponent(&box);
    return image;
}

// Width of the white run along the middle row.
int whiteRun(const juce::Image& image)
{
    // Counts all bright pixels on row 75, the middle of 150, without checking that they touch.
    // Only red is read, so an edge pixel counts when it is more than about half covered.
    int run = 0;
    for (int x = 0; x < image.getWidth(); ++x)
        if (image.getPixelAt(x, 75).getRed() > 127)
            ++run;
    return run;
}

struct Host
{
    juce::Component main;
    // Declared after main, so it is destroyed first and never outlives the component it points to.
    popuptest::MainServices services { &main, nullptr };
    Host() { main.setBounds(0, 0, 1024, 660); }
    // Sliders that a test adds to main and does not delete itself are freed here.
    ~Host() { main.deleteAllChildren(); }
};
}

TEST(SxBrushPreviewBox, DiscDiameterIsNineTenthsOfTheSizeLessTwo)
{
    struct Case
    {
        int size;
        int run;
    };
    // d = 0.9 size - 2; 200 gives 178, wider than nothing but clipped to the square's 150.
    const Case cases[] = { { 100, 88 }, { 50, 43 }, { 10, 7 }, { 2, 0 }, { 1, 0 }, { 200, 150 } };
    for (const auto& c : cases)
    {
        SxBrushPreviewBox box(c.size);
        const auto image = renderPreview(box);
        // The one-pixel tolerance covers the smoothed edge. Size 50 gives 45 - 2 = 43, while size
        // 2 gives 1.8 - 2, below zero, so no disc appears.
        EXPECT_NEAR(whiteRun(image), c.run, 1) << c.size;
        // This corner stays black even at size 200: it lies about 103 pixels from the centre, and
        // the disc's radius is 89.
        EXPECT_EQ(image.getPixelAt(2, 2), juce::Colours::black) << c.size;
    }
    SxBrushPreviewBox box(100);
    const auto image = renderPreview(box);
    // The disc is centred: x 31 to 119 on the middle row, y 31 to 119 in the middle column.
    EXPECT_EQ(image.getPixelAt(32, 75), juce::Colours::white);
    // The edge is at (150 - 88) / 2 = 31. The probes at 29 and 32 stand on either side of it and
    // avoid the blended pixels.
    EXPECT_EQ(image.getPixelAt(29, 75), juce::Colours::black);
    EXPECT_EQ(image.getPixelAt(117, 75), juce::Colours::white);
    EXPECT_EQ(image.getPixelAt(121, 75), juce::Colours::black);
    EXPECT_EQ(image.getPixelAt(75, 32), juce::Colours::white);
    EXPECT_EQ(image.getPixelAt(75, 29), juce::Colours::black);
    juce::PNGImageFormat png;
    juce::FileOutputStream out(testsupport::makeScratchFolder("brushpreview").getChildFile("disc100.png"));
    png.writeImageToStream(image, out);
}

TEST(SxBrushPreviewBox, TextureSourceAndFallback)
{
    struct Source : SxBrushPreviewSource
    {
        bool answer = true;
        // Both start as the opposite of what the test expects, so the checks fail if the options
        // are not passed on.
        bool seenOption1 = false, seenOption2 = true;
        bool renderBrushPreview(juce::Image& out, int w, int h, bool o1, bool o2) override
        {
            seenOption1 = o1;
            seenOption2 = o2;
            if (! answer)
                return false;
            out = juce::Image(juce::Image::ARGB, w, h, true);
            out.clear(out.getBounds(), juce::Colours::red);
            return true;
        }
    } source;

    SxBrushSizeSlider slider("brush");
    slider.previewSource = &source;
    slider.previewOption1 = true;
    slider.previewOption2 = false;
    // createPreviewBox hands over ownership of a new box.
    std::unique_ptr<SxBrushPreviewBox> box(slider.createPreviewBox(100));
    ASSERT_NE(dynamic_cast<SxBrushTexturePreviewBox*>(box.get()), nullptr);
    EXPECT_EQ(renderPreview(*box).getPixelAt(75, 75), juce::Colours::red);
    EXPECT_TRUE(source.seenOption1);
    EXPECT_FALSE(source.seenOption2);
    // With no texture from the source, the box falls back to the plain white disc, 88 wide for
    // size 100.
    source.answer = false;
    EXPECT_EQ(whiteRun(renderPreview(*box)), 88);

    slider.previewSource = nullptr;
    std::unique_ptr<SxBrushPreviewBox> plain(slider.createPreviewBox(20));
    EXPECT_EQ(dynamic_cast<SxBrushTexturePreviewBox*>(plain.get()), nullptr);
    EXPECT_EQ(plain->brushSize, 20);
}

TEST(SxBrushSizeSlider, OnePopUpPerBurstClosedByTheTimer)
{
    Host host;
    auto* slider = new SxBrushSizeSlider("brush");
    host.main.addAndMakeVisible(slider);
    slider->setBounds(800, 300, 200, 34);
    slider->slider->setRange(10.0, 200.0, 1.0);
    float bound = 0.0f;
    slider->setValuePointer(&bound);
    // Stores the bound float rather than the slider's value, which shows that the float is written
    // before listeners are told.
    struct Listener : juce::Slider::Listener
    {
        float* bound;
        std::vector<float> seen;
        void sliderValueChanged(juce::Slider*) override { seen.push_back(*bound); }
    } listener;
    listener.bound = &bound;
    slider->addSliderListener(&listener);
    // Includes the slider itself, which matters for the last count.
    const int childrenBefore = host.main.getNumChildComponents();

    // The synchronous notification opens the pop-up before setValue returns, so no message loop is
    // needed.
    slider->slider->setValue(100.0, juce::sendNotificationSync);
    auto* box = slider->previewCallOut;
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getArrowSize(), 0.0f);
    EXPECT_EQ(box->getParentComponent(), &host.main);
    EXPECT_EQ(&box->getContent(), slider->previewContent);
    // The content sits 20 pixels inside the box, the same 20 by which the box's right edge passes
    // the slider's left edge at 800.
    EXPECT_EQ(slider->previewContent->getBounds(), juce::Rectangle<int>(20, 20, 150, 150));
    EXPECT_EQ(slider->previewBox->getParentComponent(), slider->previewContent);
    EXPECT_EQ(slider->previewBox->brushSize, 100);
    // To the left of the slider: there is no room on its right.
    EXPECT_EQ(box->getRight(), 800 + 20);
    EXPECT_TRUE(slider->isTimerRunning(SxBrushSizeSlider::previewTimerId));
    EXPECT_EQ(slider->getTimerInterval(SxBrushSizeSlider::previewTimerId), 1000);

    slider->slider->setValue(150.0, juce::sendNotificationSync);
    // The range has a step of 1, so 120.4 snaps to 120 for the preview, the float and the
    // listeners.
    slider->slider->setValue(120.4, juce::sendNotificationSync);
    EXPECT_EQ(slider->previewCallOut, box);
    EXPECT_EQ(slider->previewBox->brushSize, 120);
    // Every change reaches the listeners at once, with the bound float written.
    ASSERT_EQ(listener.seen.size(), 3u);
    EXPECT_FLOAT_EQ(listener.seen[0], 100.0f);
    EXPECT_FLOAT_EQ(listener.seen[2], 120.0f);

    // A drag reports while it moves, not only on release.
    auto* inner = slider->slider;
    const int y = inner->getHeight() / 2;
    inner->mouseDown(uitest::mouseEvent(inner, { 20, y }, 0, { 20, y }));
    inner->mouseDrag(uitest::mouseEvent(inner, { 120, y }, 20, { 20, y }));
    // Three changes were recorded before the drag, so a fourth must come from it while the button
    // is still down.
    ASSERT_GE(listener.seen.size(), 4u);
    EXPECT_FLOAT_EQ(bound, (float) inner->getValue());
    EXPECT_GT(bound, 100.0f);
    EXPECT_EQ(slider->previewCallOut, box);
    EXPECT_EQ(slider->previewBox->brushSize, (int) inner->getValue());
    inner->mouseUp(uitest::mouseEvent(inner, { 120, y }, 30, { 20, y }, false));

    // Called directly to stand in for the one-second wait; the next test lets the real timer run.
    slider->timerCallback(SxBrushSizeSlider::previewTimerId);
    EXPECT_EQ(slider->previewCallOut, nullptr);
    EXPECT_EQ(slider->previewContent, nullptr);
    EXPECT_EQ(slider->previewBox, nullptr);
    EXPECT_FALSE(slider->isTimerRunning(SxBrushSizeSlider::previewTimerId));
    // Nothing of the pop-up is left behind in the main component.
    EXPECT_EQ(host.main.getNumChildComponents(), childrenBefore);

    // The next change opens a new pop-up; destroying the slider while it is open cleans it up.
    slider->slider->setValue(60.0, juce::sendNotificationSync);
    EXPECT_NE(slider->previewCallOut, nullptr);
    EXPECT_EQ(host.main.getNumChildComponents(), childrenBefore + 1);
    delete slider;
    // One fewer than at the start, because the slider was in that count; the open pop-up has gone
    // with it.
    EXPECT_EQ(host.main.getNumChildComponents(), childrenBefore - 1);
}

TEST(SxBrushSizeSlider, PopUpClosesOneSecondAfterTheLastChange)
{
    Host host;
    auto* slider = new SxBrushSizeSlider("brush");
    host.main.addAndMakeVisible(slider);
    slider->setBounds(100, 300, 200, 34);
    slider->slider->setRange(10.0, 200.0, 1.0);
    slider->slider->setValue(40.0, juce::sendNotificationSync);
    // A second change 600 ms after the first restarts the one-second count.
    double changed = 0.0;
    // The lambda refers to locals of this test, so the test has to wait for it to run. changed
    // stays 0 until then and serves as the signal.
    juce::Timer::callAfterDelay(600, [&] {
        slider->slider->setValue(50.0, juce::sendNotificationSync);
        changed = juce::Time::getMillisecondCounterHiRes();
    });
    ASSERT_TRUE(testsupport::runUntil([&] { return changed > 0.0; }));
    EXPECT_NE(slider->previewCallOut, nullptr);
    // If the second change did not restart the count, the pop-up would close about 400 ms after
    // it, far below the 900 required.
    ASSERT_TRUE(testsupport::runUntil([&] { return slider->previewCallOut == nullptr; }));
    // The framework's timers may fire up to a wake-up of its timer thread early.
    EXPECT_GE(juce::Time::getMillisecondCounterHiRes() - changed, 1000.0 - 100.0);
}

TEST(SxBrushSizeLabelSlider, LaidOutAsALabelledSlider)
{
    juce::Component panel;
    panel.setSize(300, 100);
    auto* above = new SxBrushSizeLabelSlider("size", nullptr, "Brush Size", 0);
    panel.addAndMakeVisible(above);
    EXPECT_EQ(above->getBounds(), juce::Rectangle<int>(0, 0, 300, 44));
    EXPECT_EQ(above->label->getName(), "SxLabelSliderLabel");
    // The slider begins at (5, 10) and fills the remaining width, 300 - 5 = 295; 10 + 34 gives the
    // height of 44.
    EXPECT_EQ(above->slider->getBounds(), juce::Rectangle<int>(5, 10, 295, 34));

    auto* inlined = new SxBrushSizeLabelSlider("size", nullptr, "Size", 1);
    panel.addAndMakeVisible(inlined);
    EXPECT_EQ(inlined->getHeight(), 34);
    EXPECT_EQ(inlined->label->getPosition(), juce::Point<int>(0, 5));
    // The text width depends on the font, so it is asked for instead of written as a number.
    const int textEnd = inlined->label->getTextWidth();
    EXPECT_EQ(inlined->slider->getBounds(), juce::Rectangle<int>(textEnd, 2, 300 - textEnd, 34));
    inlined->setLabelInline(0);
    EXPECT_EQ(inlined->slider->getBounds(), juce::Rectangle<int>(5, 10, 295, 34));
    // Switching the label mode moves the slider but keeps the height of 34; only a control built
    // with the label above gets 44.
    EXPECT_EQ(inlined->getHeight(), 34);
    panel.deleteAllChildren();
}
