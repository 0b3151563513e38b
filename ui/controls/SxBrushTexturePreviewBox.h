#pragma once

#include "ui/controls/SxBrushPreviewSource.h"
#include "ui/controls/SxBrushPreviewBox.h"

class SxBrushPreviewSource;

// A brush preview drawn by a preview source; the white disc when the source
// draws nothing.
class SxBrushTexturePreviewBox : public SxBrushPreviewBox
{
public:
    explicit SxBrushTexturePreviewBox(int size);
    ~SxBrushTexturePreviewBox() override;

    void paint(juce::Graphics& g) override;

    SxBrushPreviewSource* previewSource = nullptr;
    bool previewOption1 = false;
    bool previewOption2 = false;
};
