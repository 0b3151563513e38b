#pragma once

#include "ui/SxComponent.h"

// The brush of the brush-size preview: a white disc 0.9 x size - 2 across in
// the middle of the box (the black comes from the box's parent).
class SxBrushPreviewBox : public SxComponent
{
public:
    // Adds itself to the main component until its creator moves it.
    explicit SxBrushPreviewBox(int size);
    ~SxBrushPreviewBox() override;

    void paint(juce::Graphics& g) override;
    // The caller repaints.
    virtual void setBrushSize(int size) { brushSize = size; }

    int brushSize;
};
