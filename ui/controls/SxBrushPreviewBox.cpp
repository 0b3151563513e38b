/*
 * Paints a white disc scaled to the brush size, in a box that lets mouse clicks through.
 */
#include "ui/controls/SxBrushPreviewBox.h"

#include "ui/SxMainComponentServices.h"

SxBrushPreviewBox::SxBrushPreviewBox(int size) : SxComponent(), brushSize(size)
{
    setBounds(0, 0, 0, 0);
    setInterceptsMouseClicks(false, false);
    if (auto* main = SxMainComponentServices::get().getMainComponent())
        sxAddAndMakeVisible(*main, this);
}

SxBrushPreviewBox::~SxBrushPreviewBox()
{
    deleteAllChildren();
}

void SxBrushPreviewBox::paint(juce::Graphics& g)
{
    // Size 100 gives a disc 88 across; size 2 gives -0.2, so sizes of 2 or less draw nothing.
    const float d = (float) brushSize * 0.9f - 2.0f;
    if (d <= 0.0f)
        return;
    g.setColour(juce::Colours::white);
    g.fillEllipse((float) (getWidth() / 2) - d / 2.0f, (float) (getHeight() / 2) - d / 2.0f, d, d);
}
