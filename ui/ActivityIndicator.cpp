/*
 * Animates a picture by turning the whole component on each timer tick; pausing leaves the timer
 * running but holds the step.
 */
#include "ui/ActivityIndicator.h"

#include "ui/BuiltInArtwork.h"

ActivityIndicator::ActivityIndicator()
    : runningImage(BuiltInArtwork::getImage("activitySpinner")),
      pausedImage(BuiltInArtwork::getImage("activitySpinnerPaused"))
{
    setInterceptsMouseClicks(false, false);
}

void ActivityIndicator::paint(juce::Graphics& g)
{
    g.drawImage(paused ? pausedImage : runningImage, getLocalBounds().toFloat());
}

void ActivityIndicator::timerCallback()
{
    if (paused)
        return;
    const float cx = (float) getX() + (float) getWidth() * 0.5f;
    const float cy = (float) getY() + (float) getHeight() * 0.5f;
    // The centre is in the parent's coordinates, where a component's transform applies. Step 4
    // gives 90 degrees.
    setTransform(juce::AffineTransform::translation(-cx, -cy)
                     .rotated((float) step * 0.3926991f)
                     .translated(cx, cy));
    // Sixteen steps of 22.5 degrees make a full turn, so 15 wraps to 0 without a jump.
    step = step < 15 ? step + 1 : 0;
}

void ActivityIndicator::start()
{
    step = 0;
    startTimer(50);
}

void ActivityIndicator::stop()
{
    stopTimer();
}

void ActivityIndicator::setPaused(bool shouldBePaused)
{
    paused = shouldBePaused;
    repaint();
}
