/*
 * Drives a button's colours from a step counter. The constructor records the button's colours
 * once, start rewinds the counter, and each timer tick blends afresh from the recorded colours, so
 * rounding does not build up from step to step. The same recorded colours are put back at the end,
 * which means a colour given to the button after construction is overwritten.
 */
#include "app/SxGlobalRandomizeHintGlow.h"

#include "ui/PackedColour.h"
#include "ui/controls/SxRoundRectangleButton.h"

namespace
{
const juce::Colour labelColour(250, 250, 250);

juce::Colour blend(juce::Colour from, juce::Colour to, float amount)
{
    return from.interpolatedWith(to, amount);
}

void setLabelColour(juce::Button& button, juce::Colour colour)
{
    // A button of another type, or one without a label, is left as it is.
    if (auto* textButton = dynamic_cast<SxRoundRectangleButton*>(&button); textButton != nullptr
                                                                           && textButton->label != nullptr)
        textButton->label->setColour(juce::Label::textColourId, colour);
}
}

SxGlobalRandomizeHintGlow::SxGlobalRandomizeHintGlow(juce::Button& randomizeButton) : button(randomizeButton)
{
    setName("globalRandomizeHintGlow");
    setInterceptsMouseClicks(false, false);
    if (auto* textButton = dynamic_cast<SxRoundRectangleButton*>(&button))
    {
        cornerSize = (float) textButton->cornerSize;
        savedOutline = textButton->outlineColour;
        savedFill = textButton->fillColour;
    }
}

float SxGlobalRandomizeHintGlow::amountAt(int t)
{
    // Step 10 gives wave 10/25 = 0.4 and envelope 10/20 = 0.5, so 0.2. Step 225 is at phase 25,
    // the peak: wave 1, envelope 15/40, so 0.375.
    const int phase = t % 50;
    const float wave = (float) (phase < 26 ? phase : 50 - phase) / 25.0f;
    float envelope = 1.0f;
    if (t <= 19)
        envelope = (float) t / 20.0f;
    else if (t > 200)
        envelope = (float) (240 - t) / 40.0f;
    return wave * envelope;
}

void SxGlobalRandomizeHintGlow::start()
{
    step = 0;
    startTimer(50);
}

void SxGlobalRandomizeHintGlow::timerCallback()
{
    // Steps 0 to 238 are drawn; the tick that reads 239 ends the pulse, about 12 seconds after
    // start.
    const int t = step++;
    if (t < 239)
    {
        applyStep(t);
        repaint();
        return;
    }
    stopTimer();
    restoreButton();
    setVisible(false);
}

void SxGlobalRandomizeHintGlow::applyStep(int t)
{
    const float a = amountAt(t);
    const juce::var fill = button.getProperties()["randomizeHintFillColour"];
    if (! fill.isVoid())
    {
        // Going through 64 bits keeps a packed colour whose top bit is set from being cut or
        // turned negative.
        const auto target = colourFromPacked((juce::uint32) (juce::int64) fill);
        if (auto* textButton = dynamic_cast<SxRoundRectangleButton*>(&button))
        {
            textButton->outlineColour = packedFromColour(blend(colourFromPacked(savedOutline), target, a));
            textButton->fillColour = packedFromColour(blend(colourFromPacked(savedFill), target, a));
        }
        setLabelColour(button, blend(labelColour, juce::Colours::black, a));
    }
    else
    {
        setLabelColour(button, blend(labelColour, juce::Colour(255, 20, 20), a));
    }
    button.repaint();
}

void SxGlobalRandomizeHintGlow::restoreButton()
{
    if (auto* textButton = dynamic_cast<SxRoundRectangleButton*>(&button))
    {
        textButton->outlineColour = savedOutline;
        textButton->fillColour = savedFill;
    }
    setLabelColour(button, labelColour);
    button.repaint();
}
